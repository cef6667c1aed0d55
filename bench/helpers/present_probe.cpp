// Preloaded into a program a bench times (LD_PRELOAD), reporting on the file descriptor named by
// DF_PRESENT_PROBE_FD:
//  - "drawn RENDERER" once the program's first SDL_RenderPresent has returned (RENDERER: SDL's
//    name for the render driver), so the bench can tell the first frame from the exit after it;
//  - "end presents N span S cpu C hwm M" as the program exits: past its first 30 presents (the
//    start and any burst of timed presents left behind), the presents, the seconds they took and
//    the processor seconds used meanwhile (all threads; 0 0 0 with fewer presents), then its peak
//    resident memory in MB, read the way every bench reads it.
#include "bench/peak_memory.hpp"
#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr Uint64 kSettle = 30; // presents before the steady part
Uint64 g_presents = 0, g_settled = 0, g_last = 0;
double g_settledCpu = 0;

double cpuSeconds() {
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    return double(self.ru_utime.tv_sec + self.ru_stime.tv_sec) +
           double(self.ru_utime.tv_usec + self.ru_stime.tv_usec) / 1e6;
}

void tell(const char* line) {
    const char* fd = std::getenv("DF_PRESENT_PROBE_FD");
    if (!fd)
        return;
    [[maybe_unused]] ssize_t n = write(std::atoi(fd), line, std::strlen(line));
}

// When the program ends by exit() (returning from main does).
__attribute__((destructor)) void atEnd() {
    const bool steady = g_presents > kSettle + 1;
    const double span = steady ? double(g_last - g_settled) / double(SDL_GetPerformanceFrequency()) : 0;
    const double cpu = steady ? cpuSeconds() - g_settledCpu : 0;
    char line[160];
    std::snprintf(line, sizeof line, "end presents %llu span %.4f cpu %.4f hwm %.1f\n",
                  static_cast<unsigned long long>(steady ? g_presents - kSettle - 1 : 0), span, cpu,
                  benchkit::peakResidentMb());
    tell(line);
}

} // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    if (real)
        real(renderer);
    g_last = SDL_GetPerformanceCounter();
    if (++g_presents == kSettle + 1) {
        g_settled = g_last;
        g_settledCpu = cpuSeconds();
    }
    if (g_presents > 1)
        return;
    SDL_RendererInfo info{};
    char line[96];
    std::snprintf(line, sizeof line, "drawn %s\n",
                  SDL_GetRendererInfo(renderer, &info) == 0 && info.name ? info.name : "unknown");
    tell(line);
}
