// What the screen costs a player, on the real launcher in an X server: the bench starts Xvfb of
// its own (1600 x 960, the screen the 2x pack is chosen on full screen) and runs, in turns so a
// change in the machine's load weighs on every case alike:
//  - start: from spawning to the first present, the exit from that present until reaped, and the
//    peak resident memory (VmHWM), for --renderer auto, software and opengl, in a window and full
//    screen, each beside bench_minimal_window opened the same way (on the path auto took);
//  - memory in play: level 30 for ten seconds after its loading screen, the 1x pack in an
//    800 x 480 window and the 2x pack full screen, against the minimal program on the same path;
//  - the idle main menu for five seconds: presents per second and the share of a core used;
//  - a drawn play frame in a real window: level 30 with the sea at its cap (65 fish), stepped,
//    drawn and presented, on each way of presenting: auto as the launcher chooses it, the
//    software renderer through shared memory, the software renderer through an OpenGL texture
//    (SDL's own default for it) and OpenGL.
// Timings come from a probe preloaded into the programs (helpers/present_probe.cpp); memory from
// each program's own VmHWM at its exit, as every bench reads it.
//
//   build/bench/bench_screen [RUNS]        (default 5; goals: play frame on the default path
//   <= 0.5 ms; first frame in a window <= minimal + 10 ms on auto, full screen <= 1.3 x the
//   minimal program's; peak memory in play <= minimal + 30 MB (1x) and + 60 MB (2x); 58-62
//   presents a second in the idle menu on the shared-memory path)
#include "bench/child_bench.hpp"
#include "bench/play_bench_setup.hpp"
#include "engine/core/presentation_choice.hpp"
#include "engine/sdl/sdl_presentation.hpp"
#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace benchkit;

constexpr double kPlayFrameGoalMs = 0.5;
constexpr double kWindowFirstFrameOverMinimalMs = 10;
constexpr double kFullscreenFirstFrameRatio = 1.3;
constexpr double kPlayMemoryOver1xMb = 30, kPlayMemoryOver2xMb = 60;
constexpr double kIdlePresentsLow = 58, kIdlePresentsHigh = 62;

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// --- the X server ---

struct Xserver {
    pid_t pid = -1;
    std::string display;
    ~Xserver() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Xvfb on a free display, told to write its number once it takes connections.
bool startXvfb(Xserver& x, const char* screen) {
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    std::vector<std::string> args{
        "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv = cStrings(args);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&x.pid, "Xvfb", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
        x.pid = -1;
        close(fds[0]);
        return false;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char buf[32];
    while (number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        number.append(buf, std::size_t(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos)
        return false;
    x.display = ":" + number.substr(0, number.find('\n'));
    return true;
}

// --- one probed run of a program ---

struct Run {
    bool ok = false;
    std::string renderer; // SDL's name for the render driver that presented
    double firstFrameMs = -1, exitMs = -1;
    double presents = 0, spanSeconds = 0, cpuSeconds = 0, hwmMb = -1;
};

Run spawnProbed(const std::vector<std::string>& args, const std::string& display, const std::string& home) {
    const ProbedRun p = benchkit::spawnProbed(DF_BENCH_PRESENT_PROBE, args,
                                              {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"}, home);
    Run r;
    r.firstFrameMs = p.firstFrameMs;
    r.exitMs = p.exitMs;
    char name[64] = {};
    const std::size_t d = p.said.find("drawn "), e = p.said.find("end ");
    r.ok = WIFEXITED(p.status) && WEXITSTATUS(p.status) == 0 && d != std::string::npos &&
           e != std::string::npos && std::sscanf(p.said.c_str() + d, "drawn %63s", name) == 1 &&
           std::sscanf(p.said.c_str() + e, "end presents %lf span %lf cpu %lf hwm %lf", &r.presents,
                       &r.spanSeconds, &r.cpuSeconds, &r.hwmMb) == 4;
    r.renderer = name;
    return r;
}

// A fresh home for each run: no remembered settings carried from one run to the next.
struct Homes {
    std::string root;
    int next = 0;
    std::string fresh() {
        const std::string home = root + "/home" + std::to_string(next++);
        for (const char* sub : {"", "/data", "/config", "/cache"})
            mkdir((home + sub).c_str(), 0700);
        return home;
    }
};

// The launcher's arguments for one case; the store is in the run's home.
std::vector<std::string> launcherArgs(const std::string& home, const std::string& renderer, bool fullscreen,
                                      std::vector<std::string> more) {
    std::vector<std::string> a{DF_BENCH_LAUNCHER, "--renderer", renderer, "--store", home + "/store.txt"};
    if (fullscreen)
        a.push_back("--fullscreen");
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

std::vector<std::string> minimalArgs(const std::string& path, bool fullscreen, long frames) {
    std::vector<std::string> a{DF_BENCH_MINIMAL_WINDOW, "--renderer", path};
    if (fullscreen)
        a.push_back("--fullscreen");
    a.push_back(std::to_string(frames));
    return a;
}

// "software" or "opengl": the way of presenting an SDL render driver's name stands for.
std::string pathOf(const std::string& driver) {
    return driver == "software" ? "software" : "opengl";
}

struct Samples {
    std::vector<double> first, exit, hwm;
    void add(const Run& r) {
        first.push_back(r.firstFrameMs);
        exit.push_back(r.exitMs);
        hwm.push_back(r.hwmMb);
    }
};

// --- the play frame, in a child of this bench with a window of its own ---

// Stepped, drawn and presented: ms per frame, the median of five timed stretches of 100 ticks.
int playFrameChild(const std::string& path) {
    // The work of a frame, not a wait for the display (OpenGL on Xvfb waits for a 60 Hz clock).
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return 1;
    df::SdlPresentation p;
    bool opened = false;
    std::string name = path;
    if (path == "software-gl-texture") {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
        p.window = SDL_CreateWindow("bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 480, 0);
        p.renderer = p.window
                         ? df::SdlRenderer::createForWindow(p.window, {.accelerated = false, .vsync = true})
                         : nullptr;
        opened = p.renderer != nullptr;
    } else {
        df::RendererRequest request = df::RendererRequest::Auto;
        if (!df::rendererRequestFromName(path, request))
            return 2;
        std::optional<std::string> gl;
        if (request == df::RendererRequest::Auto) {
            // As the launcher asks: a child of its own, before this process's SDL knows of OpenGL.
            SDL_Quit();
            df::GlRendererProbe probe;
            probe.start();
            gl = probe.answer(3000);
            if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
                return 1;
        }
        const df::PresentationChoice choice = df::choosePresentation(request, gl);
        opened = df::openPresentation("bench", 800, 480, false, choice.software, p);
        if (opened)
            name = path + " (" + p.renderer->driverName() + ")";
    }
    if (!opened) {
        std::printf("failed %s\n", SDL_GetError());
        return 1;
    }
    std::vector<double> perFrame;
    double draws = 0;
    {
        playbench::FullSea sea(p.renderer.get(), 65);
        if (!sea.ok())
            return 1;
        auto pump = [] {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
        };
        for (int i = 0; i < 30; ++i) { // warm: every picture of the sea decoded and uploaded
            pump();
            sea.topUp();
            sea.tick();
        }
        auto drawCalls = [&] {
            const df::RenderStats& st = p.renderer->stats();
            return double(st.geometryCalls + st.copyCalls + st.fillCalls);
        };
        const double before = drawCalls();
        for (int stretch = 0; stretch < 5; ++stretch) {
            double ms = 0;
            for (int i = 0; i < 100; ++i) {
                pump();
                sea.topUp();
                const auto t0 = std::chrono::steady_clock::now();
                sea.tick();
                ms += msSince(t0);
            }
            perFrame.push_back(ms / 200);
        }
        draws = (drawCalls() - before) / (5 * 100 * 2);
    }
    p.renderer.reset();
    SDL_DestroyWindow(p.window);
    SDL_Quit();
    std::printf("frame %.4f draws %.1f %s\n", median(perFrame), draws, name.c_str());
    return 0;
}

double playFrame(const char* self, const std::string& path, const std::string& display, std::string& name,
                 double& draws) {
    setenv("DISPLAY", display.c_str(), 1);
    ChildRun r = spawnTimed({self, "--play-frame", path});
    const std::size_t at = r.output.find("frame ");
    double ms = -1;
    char rest[128] = {};
    if (at == std::string::npos ||
        std::sscanf(r.output.c_str() + at, "frame %lf draws %lf %127[^\n]", &ms, &draws, rest) != 3)
        return -1;
    name = rest;
    return ms;
}

// What asking OpenGL costs where a graphics device shows (asked here even where none does).
int probeChild() {
    const auto t0 = std::chrono::steady_clock::now();
    df::GlRendererProbe probe;
    probe.start(true);
    const std::optional<std::string> gl = probe.answer(3000);
    std::printf("probe %.2f %s\n", msSince(t0), gl && !gl->empty() ? gl->c_str() : "(none)");
    return 0;
}

bool failed(const char* what, const Run& r) {
    if (r.ok)
        return false;
    std::fprintf(stderr, "%s: the run did not draw and end cleanly\n", what);
    return true;
}

} // namespace

// Long on purpose: one report printed in order, one section per measurement, each section's
// table right after its runs; the goals are summed over the sections at the end.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--play-frame") == 0)
        return playFrameChild(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "--probe-gl") == 0)
        return probeChild();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    Xserver x;
    if (!startXvfb(x, "1600x960x24")) {
        std::fprintf(stderr, "bench_screen: cannot start Xvfb (package xvfb)\n");
        return 1;
    }
    char dir[] = "/tmp/df-screen-XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    Homes homes{dir};
    bool met = true;
    std::printf("X server: Xvfb %s, 1600 x 960; %d runs of each case, in turns; medians\n", x.display.c_str(),
                runs);

    // Start, exit and memory at the first frame.
    const char* renderers[] = {"auto", "software", "opengl"};
    std::map<std::string, Samples> launcher, minimal;
    std::map<std::string, std::string> pathTaken;
    // Each round starts from another renderer, so none always follows OpenGL's teardown in the server.
    for (int i = 0; i < runs; ++i)
        for (bool full : {false, true})
            for (int k = 0; k < 3; ++k) {
                const char* r = renderers[(i + k) % 3];
                const std::string key = std::string(r) + (full ? " full screen" : " window");
                const Run l = spawnProbed(launcherArgs(homes.fresh(), r, full, {"--frames", "1"}), x.display,
                                          homes.fresh());
                if (failed(("launcher " + key).c_str(), l))
                    return 1;
                const std::string path = pathOf(l.renderer);
                pathTaken[key] = path;
                const Run m = spawnProbed(minimalArgs(path, full, 1), x.display, homes.fresh());
                if (failed(("minimal " + key).c_str(), m))
                    return 1;
                launcher[key].add(l);
                minimal[key].add(m);
            }
    std::printf("\nfirst frame (spawn to first present), exit (first present to reaped), peak memory:\n");
    for (bool full : {false, true})
        for (const char* r : renderers) {
            const std::string key = std::string(r) + (full ? " full screen" : " window");
            const Samples &l = launcher[key], &m = minimal[key];
            const double lf = median(l.first), mf = median(m.first);
            std::printf("  %-22s (%s): launcher %6.1f ms, minimal %6.1f ms: +%5.1f ms, %.2f x; exit %5.1f ms "
                        "(minimal %5.1f); memory %5.1f MB (minimal %5.1f)\n",
                        key.c_str(), pathTaken[key].c_str(), lf, mf, lf - mf, lf / mf, median(l.exit),
                        median(m.exit), median(l.hwm), median(m.hwm));
        }
    {
        const double windowOver =
            median(launcher["auto window"].first) - median(minimal["auto window"].first);
        const double fullRatio =
            median(launcher["auto full screen"].first) / median(minimal["auto full screen"].first);
        std::printf("  goals on auto: window %.1f ms above the minimal program (<= %.0f), full screen %.2f x "
                    "(<= %.1f)\n",
                    windowOver, kWindowFirstFrameOverMinimalMs, fullRatio, kFullscreenFirstFrameRatio);
        met = met && windowOver <= kWindowFirstFrameOverMinimalMs && fullRatio <= kFullscreenFirstFrameRatio;
    }

    // Asking OpenGL, which auto does before its window where a graphics device shows.
    {
        setenv("DISPLAY", x.display.c_str(), 1);
        std::vector<double> ms;
        std::string said;
        for (int i = 0; i < runs; ++i) {
            ChildRun r = spawnTimed({argv[0], "--probe-gl"});
            double t = -1;
            char name[128] = {};
            if (std::sscanf(r.output.c_str(), "probe %lf %127[^\n]", &t, name) != 2) {
                std::fprintf(stderr, "the OpenGL probe did not report (%s)\n", r.output.c_str());
                return 1;
            }
            ms.push_back(t);
            said = name;
        }
        std::printf("  asking OpenGL what draws it, in a child (done only where a graphics device shows; "
                    "on this machine: %s): %.1f ms, answer \"%s\"\n",
                    df::graphicsDevicePresent() ? "one shows" : "none shows", median(ms), said.c_str());
    }

    // Memory in play: level 30 after its loading screen, ten seconds of it.
    const std::vector<std::string> level30{
        "--scene", "LoadingLayer", "--set", "level_count=40", "--set",  "level=30", "--set",    "BG_INDEX=3",
        "--set",   "fishLife=3",   "--set", "Loading_type=1", "--seed", "1",        "--frames", "900"};
    std::printf("\npeak memory in level 30 (15 s from its loading screen):\n");
    for (const char* r : renderers)
        for (const char* pack : {"1x", "2x"}) {
            const bool full = std::strcmp(pack, "2x") == 0;
            std::vector<double> l, m;
            std::string path;
            for (int i = 0; i < std::max(1, runs / 2); ++i) {
                std::vector<std::string> more = level30;
                more.insert(more.end(), {"--pack", pack});
                const Run lr =
                    spawnProbed(launcherArgs(homes.fresh(), r, full, more), x.display, homes.fresh());
                if (failed("launcher in level 30", lr))
                    return 1;
                path = pathOf(lr.renderer);
                const Run mr = spawnProbed(minimalArgs(path, full, 60), x.display, homes.fresh());
                if (failed("minimal program", mr))
                    return 1;
                l.push_back(lr.hwmMb);
                m.push_back(mr.hwmMb);
            }
            const double over = median(l) - median(m);
            const double goal = full ? kPlayMemoryOver2xMb : kPlayMemoryOver1xMb;
            std::printf(
                "  %-8s %s pack%s (%s): launcher %6.1f MB, minimal %5.1f MB: +%5.1f MB (goal <= +%.0f)\n", r,
                pack, full ? " full screen" : " in a window", path.c_str(), median(l), median(m), over, goal);
            met = met && over <= goal;
        }

    // The idle main menu.
    std::printf("\nidle main menu, 5 s (presents a second; processor, share of one core):\n");
    for (const char* r : renderers) {
        std::vector<double> rate, cpu;
        std::string path;
        for (int i = 0; i < std::max(1, runs / 2); ++i) {
            const Run lr = spawnProbed(launcherArgs(homes.fresh(), r, false, {"--frames", "300"}), x.display,
                                       homes.fresh());
            if (failed("launcher in the main menu", lr))
                return 1;
            path = pathOf(lr.renderer);
            rate.push_back(lr.spanSeconds > 0 ? lr.presents / lr.spanSeconds : 0);
            cpu.push_back(lr.spanSeconds > 0 ? 100 * lr.cpuSeconds / lr.spanSeconds : 0);
        }
        std::printf("  %-8s (%s): %6.1f presents a second, %5.1f %% of a core\n", r, path.c_str(),
                    median(rate), median(cpu));
        if (path == "software") {
            const double p = median(rate);
            std::printf("           goal on the shared-memory path: %.0f-%.0f presents a second\n",
                        kIdlePresentsLow, kIdlePresentsHigh);
            met = met && p >= kIdlePresentsLow && p <= kIdlePresentsHigh;
        }
    }

    // A drawn play frame in a real window.
    std::printf("\nlevel 30 play frame in an 800 x 480 window, stepped, drawn and presented:\n");
    const char* paths[] = {"auto", "software", "software-gl-texture", "opengl"};
    std::map<std::string, std::vector<double>> frames;
    std::map<std::string, std::string> names;
    std::map<std::string, double> draws;
    for (int i = 0; i < runs; ++i)
        for (const char* p : paths) {
            const double ms = playFrame(argv[0], p, x.display, names[p], draws[p]);
            if (ms < 0) {
                std::fprintf(stderr, "play frame %s: no figure\n", p);
                return 1;
            }
            frames[p].push_back(ms);
        }
    for (const char* p : paths)
        std::printf("  %-34s %.3f ms, %.1f draws a frame\n", names[p].c_str(), median(frames[p]), draws[p]);
    const double autoFrame = median(frames["auto"]);
    std::printf("  goal on the default path (auto): %.3f ms (<= %.1f ms); software through shared memory "
                "against through an OpenGL texture %.2f x, against OpenGL %.2f x\n",
                autoFrame, kPlayFrameGoalMs,
                median(frames["software-gl-texture"]) / median(frames["software"]),
                median(frames["opengl"]) / median(frames["software"]));
    met = met && autoFrame <= kPlayFrameGoalMs;

    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::printf("\n%s\n", met ? "all goals met" : "goal missed");
    return met ? 0 : 2;
}
