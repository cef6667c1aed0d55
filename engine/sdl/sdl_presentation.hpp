#pragma once
// The SDL side of showing frames: asking OpenGL what draws it without keeping its driver, opening
// the window and renderer a presentation choice names, and sleeping to a clock reading more
// precisely than SDL_Delay's milliseconds.
#include "engine/sdl/sdl_renderer.hpp"
#include <SDL.h>
#include <memory>
#include <optional>
#include <string>

namespace df {

// OpenGL's renderer string, asked in a child process: the child loads the GL driver (tens of
// megabytes and a few hundred milliseconds, llvmpipe's above all) and the launcher does not,
// while it goes on starting SDL. Where the system has no graphics device at all (Linux: nothing
// in /dev/dri, no NVIDIA device) OpenGL could only be drawn by the CPU, and nothing is asked.
// Start it before SDL_Init (the child starts SDL of its own).
class GlRendererProbe {
  public:
    GlRendererProbe() = default;
    ~GlRendererProbe();
    GlRendererProbe(const GlRendererProbe&) = delete;
    GlRendererProbe& operator=(const GlRendererProbe&) = delete;

    // `askWithoutDevice`: ask even where no graphics device shows (the bench times the asking).
    void start(bool askWithoutDevice = false);
    // The renderer string; empty where there is no graphics device, no OpenGL context opens, the
    // child fails, or it has not answered within `timeoutMs` (then it is ended); none where
    // OpenGL cannot be asked this way (no fork).
    std::optional<std::string> answer(int timeoutMs);

  private:
    enum class State { NotStarted, NoDevice, Asking, CannotAsk };
    State m_state = State::NotStarted;
    long m_pid = -1; // the child's process id
    int m_fd = -1;
};

// Whether the system shows a device a GPU driver draws through (true where it cannot tell).
bool graphicsDevicePresent();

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
