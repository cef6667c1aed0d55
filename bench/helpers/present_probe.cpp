// Preloaded into a program timed by bench_startup (LD_PRELOAD): after the program's first
// SDL_RenderPresent returns it writes "drawn" to the file descriptor named by
// DF_PRESENT_PROBE_FD, so the bench can tell the first frame from the exit that follows. Later
// presents pass straight through.
#include <SDL.h>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static bool told = false;
    if (real)
        real(renderer);
    if (told)
        return;
    told = true;
    if (const char* fd = std::getenv("DF_PRESENT_PROBE_FD")) {
        const char msg[] = "drawn\n";
        [[maybe_unused]] ssize_t n = write(std::atoi(fd), msg, sizeof msg - 1);
    }
}
