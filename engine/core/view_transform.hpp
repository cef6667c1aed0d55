#pragma once
// How the 800 x 480 design picture lands in a window of any shape: stretched to fill it (x and y
// separately), fitted whole with its aspect kept, or at the largest whole multiple of its size;
// auto stretches where that barely changes the picture's shape and fits everywhere else (a phone's
// tall screen, a 4:3 monitor). Fit and integer leave bars, which the scene manager fills with a
// colour of the screen's art.
#include "engine/core/geometry.hpp"
#include <string>

namespace df {

enum class ScaleMode { Stretch, Fit, Integer, Auto };

// "stretch", "fit", "integer", "auto".
const char* scaleModeName(ScaleMode mode);
// False (and `out` unchanged) for any other name.
bool scaleModeFromName(const std::string& name, ScaleMode& out);
// What the player is told the mode is: "Stretch", "Fit", "Whole pixels", "Auto".
const char* scaleModeLabel(ScaleMode mode);
// The mode F10 switches to: stretch, fit, integer, auto, then stretch again.
ScaleMode nextScaleMode(ScaleMode mode);
// How far (in per cent) a window's aspect may differ from the design's for auto to stretch.
inline constexpr int kAutoStretchPercent = 8;
// The mode a window of windowWidth x windowHeight pixels draws with: auto becomes stretch or fit,
// any other mode is itself.
ScaleMode effectiveScaleMode(ScaleMode mode, Size design, int windowWidth, int windowHeight);

// Where design units land in the window: window pixel x = x + design x * scaleX, window pixel
// y = y + (design height - design y) * scaleY (window pixels, origin top left).
struct Viewport {
    float x = 0, y = 0;
    float scaleX = 1, scaleY = 1;
    float width = 0, height = 0; // window pixels the design picture covers
    constexpr bool operator==(const Viewport&) const = default;
};

// The viewport of `mode` (auto through effectiveScaleMode) for a window of windowWidth x windowHeight pixels.
// Integer in a window smaller than the design size cannot use a whole multiple: it fits instead (a scale
// below 1). Bars are split evenly, the odd pixel to the right and bottom; integer keeps whole-pixel offsets.
Viewport viewportFor(ScaleMode mode, Size design, int windowWidth, int windowHeight);

// A window pixel (origin top left) to design units (origin bottom left) through `v`; a point on a
// bar maps outside 0..design.
Point windowToDesign(const Viewport& v, Size design, Point windowPixel);
Point designToWindow(const Viewport& v, Size design, Point designPoint);

} // namespace df
