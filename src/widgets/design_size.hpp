#pragma once
// The game's design screen in design units: everything is laid out on it, and every platform maps
// it onto its window.
inline constexpr int kDesignWidth = 800, kDesignHeight = 480;
