/*
 * Turns SDL input into tap, speed and leave calls on the Watch singleton while a replay is
 * watched. A true return makes Launcher::handle drop the event before its own dispatch.
 */
#include "platform/desktop/replay_controls.hpp"
#include "src/replay/replay_watch.hpp"

namespace desktop {

bool watchControls(const SDL_Event& e) {
    replay::Watch& w = replay::Watch::instance();
    if (!w.isWatching())
        return false;
    switch (e.type) {
    case SDL_KEYDOWN:
        // A held key acts once: its repeats are swallowed before the key is looked at, those of
        // F10 and F11 too.
        if (e.key.repeat)
            return true;
        switch (e.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_p:
        case SDLK_PAUSE:
        case SDLK_SPACE:
            w.tap();
            break;
        case SDLK_1:
        case SDLK_KP_1:
            w.setSpeed(1);
            break;
        case SDLK_2:
        case SDLK_KP_2:
            w.setSpeed(2);
            break;
        case SDLK_4:
        case SDLK_KP_4:
            w.setSpeed(4);
            break;
        case SDLK_q:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            w.leave();
            break;
        case SDLK_F10:
        case SDLK_F11:
            return false; // the window's own keys still work
        default:
            break;
        }
        return true;
    case SDL_KEYUP:
        // Releases match their presses: F10 and F11 pass, other keys stay here.
        return e.key.keysym.sym != SDLK_F10 && e.key.keysym.sym != SDLK_F11;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_FINGERDOWN:
        w.tap();
        return true;
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START || e.cbutton.button == SDL_CONTROLLER_BUTTON_A)
            w.tap();
        else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B ||
                 e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK)
            w.leave();
        return true;
    // Quit, window and controller-added events land here and pass on, so the launcher can still be
    // closed during a replay.
    default:
        return false;
    }
}

} // namespace desktop
