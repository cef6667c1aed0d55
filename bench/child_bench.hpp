#pragma once
// What bench_startup and bench_pack_2x share: each times fresh processes of itself, from spawning to
// the first drawn main-menu frame, and walks the menus into level 1 as a player would.
#include "bench/peak_memory.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/headless/headless_backend.hpp"
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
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

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace benchkit
