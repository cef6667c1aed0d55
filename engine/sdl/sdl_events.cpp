/*
 * Routes each SDL event to one of two sides: the host for quitting, window changes and the two
 * display keys, the engine's input queues for the rest. The pointer and controller translators do
 * the queueing, and the tilt source also hears of controllers coming and going.
 */
#include "engine/sdl/sdl_events.hpp"
#include "engine/core/scene_manager.hpp"

namespace df {

// Controllers being plugged in or removed do not count, so a caller that drops input by this test
// can still pass those on to handle().
bool isPlayerInput(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
        return true;
    default:
        return false;
    }
}

void SdlEventDispatch::open() {
    m_tilt.open();
    m_controllers.open();
}

void SdlEventDispatch::close() {
    m_tilt.close();
    m_controllers.close();
}

void SdlEventDispatch::handle(const SDL_Event& e, SdlEventHost& host, SDL_Window* window, int outputWidth,
                              int outputHeight) {
    SceneManager& sm = engine();
    switch (e.type) {
    case SDL_QUIT:
        host.closeRequested();
        break;
    case SDL_WINDOWEVENT:
        host.windowEvent(e.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // A held key switches only once: its repeats fall through to m_controllers, which discards
        // them.
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F11)
            host.toggleFullscreen();
        else if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F10)
            host.nextScaleMode();
        else
            m_controllers.handle(e, sm); // Escape and AC_BACK reach the back key unless play takes them
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONUP:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        m_pointer.handle(e, sm, window, outputWidth, outputHeight);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // Here `which` is a device index; in the removal event below it is the joystick's instance
        // id.
        m_tilt.onDeviceAdded(e.cdevice.which);
        m_controllers.handle(e, sm);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        m_tilt.onDeviceRemoved(e.cdevice.which);
        m_controllers.handle(e, sm);
        break;
    default:
        m_controllers.handle(e, sm);
        break;
    }
}

} // namespace df
