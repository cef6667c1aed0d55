#include "platform/desktop/start_error.hpp"
#include <SDL.h>
#include <cstdio>
#include <cstdlib>

namespace desktop {

namespace {

bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v)
            return true;
    return false;
}

} // namespace

void tellStartError(const std::string& message) {
    std::fputs(message.c_str(), stderr);
    if (!hasDisplay())
        return;
    // The box has a title of its own: the program's name at the start of the text says nothing.
    std::string text = message;
    const std::string prefix = "deepfeast: ";
    if (text.rfind(prefix, 0) == 0)
        text.erase(0, prefix.size());
    // Without a window manager or X server to talk to this fails; stderr has said it already.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "deepfeast cannot start", text.c_str(), nullptr);
}

} // namespace desktop
