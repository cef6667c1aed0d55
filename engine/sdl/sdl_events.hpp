#pragma once
// SDL's events as the game's input, written once for every launcher on SDL (the desktop on Linux
// and Windows, the web page): keys and the platform's back key, the mouse and each finger, game
// controllers and the tilt their sticks give, F10 for the next scale mode and F11 for fullscreen.
// What each platform does its own way (a window out of sight, a request to close, where the
// scale mode is kept, whether there is fullscreen) goes to its SdlEventHost.
#include "engine/sdl/sdl_input.hpp"
#include "engine/sdl/sdl_tilt_source.hpp"
#include <SDL.h>

namespace df {

class SdlEventHost {
  public:
    virtual ~SdlEventHost() = default;
    // SDL was asked to end (the desktop's window manager, a signal).
    virtual void closeRequested() {}
    // The window shown, hidden, focused, minimised or closed: what that means is the platform's.
    virtual void windowEvent(const SDL_WindowEvent& e) { (void)e; }
    // F10: the next scale mode, remembered where the platform keeps its display settings.
    virtual void nextScaleMode() = 0;
    // F11: fullscreen on and off, where the platform has it.
    virtual void toggleFullscreen() {}
};

// A press, touch or key, as a platform drops while the game cannot take input yet.
bool isPlayerInput(const SDL_Event& e);

class SdlEventDispatch {
  public:
    SdlEventDispatch() = default;
    SdlEventDispatch(const SdlEventDispatch&) = delete;
    SdlEventDispatch& operator=(const SdlEventDispatch&) = delete;

    // Opens the controllers plugged in and the tilt source (SDL's video and controllers running).
    void open();
    void close();
    // One event to the engine or the host. `outputWidth` x `outputHeight`: the renderer's pixels
    // in `window`, which may be more than its event coordinates.
    void handle(const SDL_Event& e, SdlEventHost& host, SDL_Window* window, int outputWidth,
                int outputHeight);
    // Tilt from the accelerometer, a controller's stick or the arrow keys.
    TiltSource& tilt() { return m_tilt; }

  private:
    TiltSource m_tilt;
    ControllerInput m_controllers;
    PointerInput m_pointer;
};

} // namespace df
