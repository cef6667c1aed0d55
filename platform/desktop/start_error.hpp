#pragma once
// A reason the launcher cannot start, told where the player looks: stderr always, and where a
// display exists, a message box too (a game started from the desktop's menu has no terminal).
#include <string>

namespace desktop {

// Writes `message` ("deepfeast: ..." lines) to stderr and, with DISPLAY or WAYLAND_DISPLAY set,
// shows it in SDL's message box until the player closes it.
void tellStartError(const std::string& message);

} // namespace desktop
