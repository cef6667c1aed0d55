#pragma once
// The program's icon: the title's emblem fish on a rounded square of sea.
#include <string>

namespace ag {

// The icon theme tree under dir: hicolor/NxN/apps/NAME.png for 16..256 and
// hicolor/scalable/apps/NAME.svg. False (with a message) on an I/O error.
bool writeDesktopIcons(const std::string& dir, const std::string& name);

} // namespace ag
