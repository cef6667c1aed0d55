#pragma once
// The program's icon: the title's emblem fish on a rounded square of sea.
#include <string>

namespace ag {

// The icon theme tree under dir: hicolor/NxN/apps/NAME.png for 16..256 and
// hicolor/scalable/apps/NAME.svg. False (with a message) on an I/O error.
bool writeDesktopIcons(const std::string& dir, const std::string& name);

// What the web page shows outside the game's own screens, into dir: icon-192.png and
// icon-512.png for its manifest (the icon's drawing) and turn-phone.png, the picture that asks a
// player holding the phone upright to turn it. False (with a message) on an I/O error.
bool writeWebPictures(const std::string& dir);

} // namespace ag
