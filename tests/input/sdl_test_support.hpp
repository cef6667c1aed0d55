#pragma once
// What the input tests share: a hidden window of SDL's dummy video driver (exactly the size asked
// for, display or none) and SDL events made by hand.
#include <SDL.h>

namespace dftest {

class DummyWindow {
  public:
    // False (SDL_GetError() says why) when the driver or the window will not open.
    bool open(int width, int height) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        m_window = SDL_CreateWindow("input", 0, 0, width, height, SDL_WINDOW_HIDDEN);
        return m_window != nullptr;
    }
    void close() {
        if (m_window)
            SDL_DestroyWindow(m_window);
        m_window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    SDL_Window* get() const { return m_window; }

  private:
    SDL_Window* m_window = nullptr;
};

inline SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

} // namespace dftest
