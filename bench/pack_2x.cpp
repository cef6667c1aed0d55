// What the 2x pack costs against the 1x pack, each in a fresh process on SDL's software renderer:
//  - cold start: from spawning the process to its first drawn main-menu frame, pictures decoded
//    when first drawn as the desktop launcher does;
//  - memory in play: the process walks the menus into level 1 as a player would, plays ten
//    seconds, and reads its peak resident memory (VmHWM) and the decoded pictures it holds.
// Both packs draw into a 1600 x 960 surface (the window a 2x pack is chosen for), so the figures
// differ by the pack alone; the 1x pack on an 800 x 480 surface is shown for reference.
//
//   build/bench/bench_pack_2x [RUNS]   (goals: 2x start <= 1.5 x the 1x start, 2x memory <= 3 x)
#include "bench/child_bench.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/headless/headless_backend.hpp"
#include "src/app/game_app.hpp"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace benchkit;

constexpr double kStartGoal = 1.5;
constexpr double kMemoryGoal = 3.0;

struct Setup {
    const char* name;
    const char* pack;
    int width, height;
    float scale;
};
const Setup kSetups[] = {
    {"1x pack, 800 x 480", DF_DEFAULT_ASSETS_DIR, 800, 480, 1},
    {"1x pack, 1600 x 960", DF_DEFAULT_ASSETS_DIR, 1600, 960, 1},
    {"2x pack, 1600 x 960", DF_DEFAULT_ASSETS_2X_DIR, 1600, 960, 2},
};

int child(const Setup& s, const std::string& store, bool play) {
    df::HeadlessBackend backend({.assetRoot = s.pack,
                                 .storePath = store,
                                 .software = true,
                                 .width = s.width,
                                 .height = s.height,
                                 .contentScale = s.scale});
    backend.start();
    // As the desktop launcher loads them: each picture decoded when first drawn.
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
    std::printf("play %s %s hwm %.1f pictures %.1f missing %zu\n", ok ? "ok" : "failed", where.c_str(),
                peakResidentMb(), double(df::engine().textures().decodedBytes()) / (1024.0 * 1024.0),
                df::engine().missingAssets().size());
    std::fflush(stdout);
    return where == "GameLayer" ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    constexpr int kSetupCount = int(sizeof kSetups / sizeof kSetups[0]);
    if (argc == 4 && (std::strcmp(argv[1], "--child") == 0 || std::strcmp(argv[1], "--child-play") == 0)) {
        const int s = std::atoi(argv[2]);
        if (s < 0 || s >= kSetupCount)
            return 2;
        return child(kSetups[s], argv[3], std::strcmp(argv[1], "--child-play") == 0);
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    char dir[] = "/tmp/df-pack2x-XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    const std::string store = std::string(dir) + "/store.txt";

    double startMs[kSetupCount] = {}, hwmMb[kSetupCount] = {};
    // The start runs take the setups in turn, so that a change in the machine's load while the
    // bench runs weighs on every setup alike.
    std::vector<double> startRuns[kSetupCount];
    for (int i = 0; i < runs; ++i)
        for (int s = 0; s < kSetupCount; ++s) {
            std::remove(store.c_str());
            ChildRun r = spawnTimed({argv[0], "--child", std::to_string(s), store});
            if (r.firstFrameMs < 0 || r.output.find("drawn MainMenu") == std::string::npos) {
                std::fprintf(stderr, "%s, run %d: no main-menu frame (%s)\n", kSetups[s].name, i,
                             r.output.c_str());
                return 1;
            }
            startRuns[s].push_back(r.firstFrameMs);
        }
    for (int s = 0; s < kSetupCount; ++s) {
        const std::vector<double>& starts = startRuns[s];
        std::vector<double> hwms;
        double pictures = 0;
        for (int i = 0; i < std::max(1, runs / 2); ++i) {
            std::remove(store.c_str());
            ChildRun p = spawnTimed({argv[0], "--child-play", std::to_string(s), store});
            char result[16] = {}, where[64] = {};
            double hwm = -1, pics = -1;
            std::size_t missing = 0;
            const std::size_t at = p.output.find("play ");
            if (at == std::string::npos ||
                std::sscanf(p.output.c_str() + at, "play %15s %63s hwm %lf pictures %lf missing %zu", result,
                            where, &hwm, &pics, &missing) != 5 ||
                std::strcmp(result, "ok") != 0 || std::strcmp(where, "GameLayer") != 0 || missing != 0) {
                std::fprintf(stderr, "%s: the play run failed (%s)\n", kSetups[s].name, p.output.c_str());
                return 1;
            }
            hwms.push_back(hwm);
            pictures = pics;
        }
        startMs[s] = median(starts);
        hwmMb[s] = median(hwms);
        std::printf(
            "%-20s cold start median %.1f ms (%d runs, min %.1f, max %.1f); in play peak VmHWM median "
            "%.1f MB (%zu runs), decoded pictures %.1f MB\n",
            kSetups[s].name, startMs[s], runs, *std::min_element(starts.begin(), starts.end()),
            *std::max_element(starts.begin(), starts.end()), hwmMb[s], hwms.size(), pictures);
    }
    const double startRatio = startMs[2] / startMs[1], memoryRatio = hwmMb[2] / hwmMb[1];
    std::printf(
        "2x against 1x at 1600 x 960: start %.2f x (goal <= %.1f x), memory %.2f x (goal <= %.1f x)\n",
        startRatio, kStartGoal, memoryRatio, kMemoryGoal);
    std::printf("2x at 1600 x 960 against 1x at 800 x 480: start %.2f x, memory %.2f x\n",
                startMs[2] / startMs[0], hwmMb[2] / hwmMb[0]);
    const bool met = startRatio <= kStartGoal && memoryRatio <= kMemoryGoal;
    std::printf("%s\n", met ? "both goals met" : "goal missed");
    std::remove(store.c_str());
    rmdir(dir);
    return met ? 0 : 2;
}
