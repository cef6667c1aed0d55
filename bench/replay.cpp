// Replay size and verify speed. Records games with deepfeast-sim (the bot in each scheme at levels
// 1, 12, 29 and 40 of both campaigns, and the scripted person's game of the replay tests), then:
//   - size: bytes per minute of play (goal: at most 20 KB);
//   - speed: game time over wall time of playing each replay back in this process as --verify
//     does, from its first frame to its last (goal: at least 1,000x), the median of 5 runs; the
//     engine's and the pack's start before it (start (s)); the same played back walking the scene
//     each frame as a draw does (x (drawn), how playback ran before); and the whole
//     `deepfeast-sim --verify` command, start-up included. The runs of the three ways interleave.
//
//   taskset -c 3 build/bench/bench_replay
#include "engine/core/replay_file.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/headless/headless_backend.hpp"
#include "src/app/game_app.hpp"
#include "src/replay/replay_session.hpp"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 5;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::string quote(const std::string& s) {
    return "'" + s + "'";
}

bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Seconds of playing the replay back here as --verify does (drawing nothing, decoding no picture)
// or, with `drawn`, as it did before (walking the scene for the null renderer each frame, every
// picture decoded), from its first frame to its last (the engine's and the pack's start, the same
// for every replay, go to `startSeconds`); 0 when it did not verify.
double playBack(const df::ReplayFile& r, double& startSeconds, bool drawn = false) {
    const auto begun = Clock::now();
    df::HeadlessBackend backend(df::HeadlessOptions{.assetRoot = DF_DEFAULT_ASSETS_DIR,
                                                    .storePath = {},
                                                    .memoryStore = true,
                                                    .software = false,
                                                    .drawEachFrame = drawn,
                                                    .lazyTextures = !drawn});
    backend.start();
    GameApp app;
    replay::Session& session = replay::Session::instance();
    session.setLifecycleHandler([&app](bool background) { app.setBackground(background); });
    df::ReplayError error;
    const auto start = Clock::now();
    startSeconds = std::chrono::duration<double>(start - begun).count();
    if (!session.startPlayback(r, app.state(), error))
        return 0;
    while (!session.playbackDone() && !df::engine().hasEnded())
        backend.frames(1);
    const bool equal = session.verdict().equal;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    session.stopPlayback();
    session.setLifecycleHandler(nullptr);
    df::engine().end();
    df::engine().drainAutoreleasePool();
    return equal ? seconds : 0;
}

struct Row {
    std::string name;
    double kbPerMinute = 0, inProcess = 0, drawn = 0, command = 0, startSeconds = 0;
};

} // namespace

// Long on purpose: one measurement run start to end, its steps printed in the order they happen.
int main() {
    const std::string sim = DF_BENCH_SIM;
    const std::string dir = (std::filesystem::temp_directory_path() / "deepfeast-bench-replay").string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    struct Game {
        std::string name, command;
    };
    std::vector<Game> games;
    for (const char* campaign : {"normal", "shenghua"})
        for (int level : {1, 12, 29, 40})
            for (const char* scheme : {"touch", "joystick", "tilt"}) {
                const std::string name = std::string(campaign) + "-" + std::to_string(level) + "-" + scheme;
                games.push_back({name, quote(sim) + " --autoplay --campaign " + campaign + " --levels " +
                                           std::to_string(level) + "-" + std::to_string(level) +
                                           " --scheme " + scheme + " --record " +
                                           quote(dir + "/" + name + ".replay")});
            }
    games.push_back({"person", quote(sim) + " --null-render --store " + quote(dir + "/person-store.txt") +
                                   " --script " +
                                   quote(std::string(DF_BENCH_SOURCE_DIR) + "/tests/replay/human_game.sim") +
                                   " --record " + quote(dir + "/person.replay")});

    std::vector<Row> rows;
    std::printf("%-22s %9s %9s %12s %12s %12s %10s\n", "game", "seconds", "KB/min", "x real (in)",
                "x (drawn)", "x real (cmd)", "start (s)");
    for (const Game& g : games) {
        const std::string file = dir + "/" + g.name + ".replay";
        if (!run(g.command)) {
            std::printf("%-22s could not be recorded\n", g.name.c_str());
            return 1;
        }
        std::string text, why;
        df::ReplayFile r;
        df::ReplayError error;
        if (!df::readReplayText(file, text, why) || !df::parseReplay(text, r, error)) {
            std::printf("%-22s unreadable: %s%s\n", g.name.c_str(), why.c_str(), error.describe().c_str());
            return 1;
        }
        double frames = 0;
        for (const auto& [name, value] : r.summary)
            if (name == "frames")
                frames = std::atof(value.c_str());
        const double gameSeconds = frames / 60.0;
        std::vector<double> inProcess, drawn, command, starts;
        for (int i = 0; i < kRuns; ++i) {
            double startSeconds = 0, drawnStart = 0;
            inProcess.push_back(playBack(r, startSeconds));
            starts.push_back(startSeconds);
            drawn.push_back(playBack(r, drawnStart, true));
            const auto start = Clock::now();
            const bool ok = run(quote(sim) + " --verify " + quote(file));
            command.push_back(ok ? std::chrono::duration<double>(Clock::now() - start).count() : 0);
        }
        Row row{g.name, text.size() / 1024.0 / (gameSeconds / 60.0), 0, 0, 0, median(starts)};
        if (median(inProcess) > 0)
            row.inProcess = gameSeconds / median(inProcess);
        if (median(drawn) > 0)
            row.drawn = gameSeconds / median(drawn);
        if (median(command) > 0)
            row.command = gameSeconds / median(command);
        std::printf("%-22s %9.1f %9.1f %12.0f %12.0f %12.0f %10.3f\n", g.name.c_str(), gameSeconds,
                    row.kbPerMinute, row.inProcess, row.drawn, row.command, row.startSeconds);
        rows.push_back(row);
    }
    std::vector<double> sizes, speeds, drawnSpeeds;
    double worstSize = 0, slowest = 0;
    for (const Row& r : rows) {
        sizes.push_back(r.kbPerMinute);
        speeds.push_back(r.inProcess);
        drawnSpeeds.push_back(r.drawn);
        worstSize = std::max(worstSize, r.kbPerMinute);
        slowest = slowest == 0 ? r.inProcess : std::min(slowest, r.inProcess);
    }
    std::printf(
        "median %.1f KB/min (largest %.1f; goal <= 20), median playback %.0fx real time (slowest %.0fx; "
        "goal >= 1000; %.0fx when drawn as before)\n",
        median(sizes), worstSize, median(speeds), slowest, median(drawnSpeeds));
    std::filesystem::remove_all(dir);
    return 0;
}
