#pragma once
// What the benches that start programs share: bench_startup and bench_pack_2x time fresh processes
// of themselves, from spawning to the first drawn main-menu frame, and walk the menus into level 1
// as a player would; bench_startup and bench_screen run other programs with the present probe
// preloaded, each in a home of its own.
#include "bench/peak_memory.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/headless/headless_backend.hpp"
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace benchkit {

inline void tap(df::HeadlessBackend& b, df::Point p) {
    df::engine().queueTouch(df::TouchPhase::Began, 0, p);
    b.frames(1);
    df::engine().queueTouch(df::TouchPhase::Ended, 0, p);
    b.frames(1);
}

// Taps the visible, enabled button showing `picture`; false when there is none.
inline bool press(df::HeadlessBackend& b, const char* picture) {
    df::MenuItem* item = df::findPressableItem(df::engine().runningScene(), picture);
    if (!item)
        return false;
    tap(b, df::itemCentreOnScreen(item));
    return true;
}

// The class of the layer the running scene was made for.
inline const char* screen() {
    df::Scene* s = df::engine().runningScene();
    return s && !s->children().empty() ? s->children().front()->className() : "";
}

// From the main menu into level 1: the first campaign, the touch scheme, the first fish and area.
// `ok` says every button was there; the screen reached is returned.
inline std::string walkIntoLevelOne(df::HeadlessBackend& b, bool& ok) {
    b.frames(30);
    ok = press(b, "mainmenu/putongmoshi.png") && press(b, "mainmenu/caozuo1.png");
    b.frames(60);
    ok = ok && press(b, "tianshi2.png");
    b.frames(60);
    tap(b, {400, 240});
    b.frames(60);
    tap(b, {283, 240});
    b.frames(100);
    return screen();
}

struct ChildRun {
    double firstFrameMs = -1; // from spawning to the child's first "drawn" on its standard output
    std::string output;
    int status = -1;
};

// The strings as the null-terminated array of C strings exec takes (pointing into `strings`).
inline std::vector<char*> cStrings(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Runs `args` (args[0] is the program) with this environment, reading its standard output.
inline ChildRun spawnTimed(std::vector<std::string> args) {
    ChildRun r;
    int out[2];
    if (pipe(out) != 0)
        return r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<char*> argv = cStrings(args);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return r;
    }
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) {
        if (r.firstFrameMs < 0 && std::string(buf, std::size_t(n)).find("drawn") != std::string::npos)
            r.firstFrameMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        r.output.append(buf, std::size_t(n));
    }
    close(out[0]);
    waitpid(pid, &r.status, 0);
    return r;
}

// A run of another program with the present probe preloaded (helpers/present_probe.cpp): the first
// frame and the exit apart, and what the probe said.
struct ProbedRun {
    double firstFrameMs = -1; // from spawning to the probe's first word (the first present)
    double exitMs = -1;       // from that word until the program was reaped
    int status = -1;
    std::string said;
};

// Runs `args` (args[0] is the program) with `probe` preloaded, its standard output and error
// thrown away, in an environment of its own: `env` (the display, driver choices), a home of its
// own (`home`, with data, config and cache folders beside it: no settings carried from one run to
// the next) and from this process only what finding programs and text needs.
inline ProbedRun spawnProbed(const char* probe, std::vector<std::string> args, std::vector<std::string> env,
                             const std::string& home) {
    ProbedRun r;
    int said[2];
    if (pipe(said) != 0)
        return r;
    env.insert(env.end(),
               {"LD_PRELOAD=" + std::string(probe), "DF_PRESENT_PROBE_FD=" + std::to_string(said[1]),
                "HOME=" + home, "XDG_DATA_HOME=" + home + "/data", "XDG_CONFIG_HOME=" + home + "/config",
                "XDG_CACHE_HOME=" + home + "/cache"});
    for (const char* keep : {"PATH", "LANG", "XDG_RUNTIME_DIR"})
        if (const char* v = std::getenv(keep))
            env.push_back(std::string(keep) + "=" + v);
    std::vector<char*> envp = cStrings(env), argv = cStrings(args);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addclose(&fa, said[0]);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(said[1]);
    if (rc != 0) {
        close(said[0]);
        return r;
    }
    std::chrono::steady_clock::time_point drawn;
    char buf[256];
    ssize_t n;
    while ((n = read(said[0], buf, sizeof buf)) > 0) {
        if (r.firstFrameMs < 0) {
            drawn = std::chrono::steady_clock::now();
            r.firstFrameMs = std::chrono::duration<double, std::milli>(drawn - t0).count();
        }
        r.said.append(buf, std::size_t(n));
    }
    close(said[0]);
    waitpid(pid, &r.status, 0);
    if (r.firstFrameMs >= 0)
        r.exitMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - drawn).count();
    return r;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace benchkit
