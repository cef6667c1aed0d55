// The yardstick for start-up and memory: the least an SDL program showing a window does. It
// opens an 800 x 480 window (or one made full screen from the start, at the screen's size) with a
// renderer, clears and presents FRAMES frames (default 1), says "drawn" on standard output after
// the first and ends. The renderer is opened the way the launcher opens it: OpenGL on a window made
// for OpenGL, or SDL's software renderer presented through the window system's shared memory.
// Links SDL alone.
//
//   build/bench/bench_minimal_window [--renderer software|opengl] [--software] [--fullscreen] [FRAMES]
#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    bool software = false, fullscreen = false;
    long frames = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--software") == 0)
            software = true;
        else if (std::strcmp(argv[i], "--fullscreen") == 0)
            fullscreen = true;
        else if (std::strcmp(argv[i], "--renderer") == 0 && i + 1 < argc)
            software = std::strcmp(argv[++i], "software") == 0;
        else
            frames = std::max(1L, std::atol(argv[i]));
    }
    if (software)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "minimal_window: %s\n", SDL_GetError());
        return 1;
    }
    const Uint32 flags =
        (software ? 0 : SDL_WINDOW_OPENGL) | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_Window* window =
        SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 480, flags);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED)
               : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "minimal_window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    for (long f = 0; f < frames; ++f) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        if (f == 0) {
            std::puts("drawn");
            std::fflush(stdout);
        }
        if (frames > 1)
            SDL_Delay(16);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
