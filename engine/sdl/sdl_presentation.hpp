#pragma once
// The SDL side of showing frames: asking OpenGL what draws it without keeping its driver, opening
// the window and renderer a presentation choice names, and sleeping to a clock reading more
// precisely than SDL_Delay's milliseconds.
#include "engine/sdl/sdl_renderer.hpp"
#include <SDL.h>
#include <memory>
#include <string>
#include <sys/types.h>

namespace df {

// OpenGL's renderer string, asked in a child process: the child loads the GL driver (tens of
// megabytes and milliseconds, llvmpipe's above all) and the launcher does not, while it goes on
// starting SDL. Start it before SDL_Init (the child starts SDL of its own).
class GlRendererProbe {
  public:
    GlRendererProbe() = default;
    ~GlRendererProbe();
    GlRendererProbe(const GlRendererProbe&) = delete;
    GlRendererProbe& operator=(const GlRendererProbe&) = delete;

    void start();
    // The renderer string; empty when no OpenGL context opens, the child fails, or it has not
    // answered within `timeoutMs` (then it is ended).
    std::string answer(int timeoutMs);

  private:
    pid_t m_pid = -1;
    int m_fd = -1;
};

struct SdlPresentation {
    SDL_Window* window = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    bool software = false;     // SDL's software renderer (chosen, or OpenGL would not open)
    bool vsyncClaimed = false; // the renderer reports that its presents wait for the display
};

// The window and its renderer. Fullscreen is set in the window's creation flags, so the window
// is first shown at the screen's size (no windowed size shown first). OpenGL that will not open
// falls back to the software renderer. False, with SDL_GetError() set, when nothing opens.
bool openPresentation(const char* title, int width, int height, bool fullscreen, bool software,
                      SdlPresentation& out);

// Sleeps until the performance counter reads `target`: the system's sleep to within a
// millisecond of it, then a spin of at most that millisecond.
void sleepUntilCounter(Uint64 target);

} // namespace df
