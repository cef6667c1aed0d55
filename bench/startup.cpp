// Cold start and memory of the real game on SDL's software renderer (the headless backend
// drawing into an 800 x 480 surface):
//  - cold start: from spawning a fresh process to its first drawn main-menu frame, so the
//    dynamic loader, engine set-up, the menu's atlases and the first draw all count;
//  - memory in play: the same process then walks the menus into level 1 as a player would and
//    plays ten seconds of it, pictures decoded when first drawn as the launcher does; its peak
//    resident memory (VmHWM), the figure every bench reports.
//
//  - the launcher against the least SDL program (bench_minimal_window), alternating, under SDL's
//    dummy video driver on the software renderer: the first drawn frame (from spawning to the
//    first SDL_RenderPresent, reported by a probe preloaded into both) and the exit (from that
//    present until the process is reaped), apart.
//
//   build/bench/bench_startup [RUNS]      (goals: start <= 150 ms, memory <= 80 MB; launcher's
//                                          first frame <= minimal + 15 ms, exit <= 10 ms)
#include "bench/child_bench.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/headless/headless_backend.hpp"
#include "src/app/game_app.hpp"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace benchkit;

constexpr double kStartGoalMs = 150;
constexpr double kMemoryGoalMb = 80;
constexpr double kFirstFrameOverMinimalGoalMs = 15;
constexpr double kExitGoalMs = 10;

// The measured process: tells the parent on stdout when the first menu frame is drawn.
int child(const std::string& store, bool play) {
    df::HeadlessBackend backend({.assetRoot = DF_DEFAULT_ASSETS_DIR, .storePath = store, .software = true});
    backend.start();
    df::engine().textures().setLazy(true);
    GameApp app;
    app.applicationDidFinishLaunching();
    backend.frames(1);
    std::printf("drawn %s\n", screen());
    std::fflush(stdout);
    if (!play)
        return 0;

    bool ok = false;
    const std::string where = walkIntoLevelOne(backend, ok);
    backend.frames(600);
    std::printf("play %s %s hwm %.1f\n", ok ? "ok" : "failed", where.c_str(), peakResidentMb());
    std::fflush(stdout);
    return where == "GameLayer" ? 0 : 1;
}

// Launcher and minimal program, alternating so both see the same machine; false on a failed run.
bool compareWithMinimal(int runs, const std::string& dir, bool& met) {
    std::vector<double> lf, le, mf, me;
    for (int i = 0; i < runs; ++i) {
        const std::string home = dir + "/home" + std::to_string(i);
        for (const char* sub : {"", "/data", "/config", "/cache"})
            mkdir((home + sub).c_str(), 0700);
        const std::vector<std::string> dummy{"SDL_VIDEODRIVER=dummy"};
        ProbedRun l = spawnProbed(DF_BENCH_PRESENT_PROBE, {DF_BENCH_LAUNCHER, "--software", "--frames", "1"},
                                  dummy, home);
        ProbedRun m =
            spawnProbed(DF_BENCH_PRESENT_PROBE, {DF_BENCH_MINIMAL_WINDOW, "--software"}, dummy, home);
        for (const ProbedRun* p : {&l, &m})
            if (p->firstFrameMs < 0 || !WIFEXITED(p->status) || WEXITSTATUS(p->status) != 0) {
                std::fprintf(stderr, "run %d: the %s did not draw and end cleanly (status %d)\n", i,
                             p == &l ? "launcher" : "minimal program", p->status);
                return false;
            }
        lf.push_back(l.firstFrameMs);
        le.push_back(l.exitMs);
        mf.push_back(m.firstFrameMs);
        me.push_back(m.exitMs);
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    const double lfm = median(lf), lem = median(le), mfm = median(mf), mem = median(me);
    std::printf(
        "launcher (--software --frames 1) against the minimal SDL program, dummy video driver, "
        "%d runs each, alternating, medians:\n"
        "  first drawn frame: launcher %.1f ms, minimal %.1f ms, %.1f ms above (goal <= %.0f ms above)\n"
        "  exit (first present to reaped): launcher %.2f ms, minimal %.2f ms (goal <= %.0f ms)\n",
        runs, lfm, mfm, lfm - mfm, kFirstFrameOverMinimalGoalMs, lem, mem, kExitGoalMs);
    met = lfm - mfm <= kFirstFrameOverMinimalGoalMs && lem <= kExitGoalMs;
    return true;
}
} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && (std::strcmp(argv[1], "--child") == 0 || std::strcmp(argv[1], "--child-play") == 0))
        return child(argv[2], std::strcmp(argv[1], "--child-play") == 0);

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    char dir[] = "/tmp/df-startup-XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    const std::string store = std::string(dir) + "/store.txt";

    std::vector<double> starts;
    for (int i = 0; i < runs; ++i) {
        std::remove(store.c_str());
        ChildRun r = spawnTimed({argv[0], "--child", store});
        if (r.firstFrameMs < 0 || r.output.find("drawn MainMenu") == std::string::npos) {
            std::fprintf(stderr, "run %d: no main-menu frame (%s)\n", i, r.output.c_str());
            return 1;
        }
        starts.push_back(r.firstFrameMs);
    }
    std::sort(starts.begin(), starts.end());
    const double startMedian = median(starts);
    std::printf("cold start to the first drawn main-menu frame (software renderer, %d runs): "
                "min %.1f ms, median %.1f ms, max %.1f ms (goal <= %.0f ms)\n",
                runs, starts.front(), startMedian, starts.back(), kStartGoalMs);

    std::remove(store.c_str());
    ChildRun p = spawnTimed({argv[0], "--child-play", store});
    char result[16] = {}, where[64] = {};
    double hwm = -1;
    const std::size_t at = p.output.find("play ");
    if (at == std::string::npos ||
        std::sscanf(p.output.c_str() + at, "play %15s %63s hwm %lf", result, where, &hwm) != 3) {
        std::fprintf(stderr, "the play run did not report (%s)\n", p.output.c_str());
        return 1;
    }
    std::printf("peak resident memory (VmHWM) over 10 s of level 1 reached through the menus (%s): "
                "%.1f MB (goal <= %.0f MB)\n",
                where, hwm, kMemoryGoalMb);
    bool launcherMet = false;
    if (!compareWithMinimal(runs, dir, launcherMet))
        return 1;
    const bool met =
        startMedian <= kStartGoalMs && hwm <= kMemoryGoalMb && std::strcmp(result, "ok") == 0 && launcherMet;
    std::printf("%s\n", met ? "all goals met" : "goal missed");
    std::remove(store.c_str());
    rmdir(dir);
    return met ? 0 : 2;
}
