// Back everywhere through the real desktop launcher: its window on an X server (Xvfb), real key
// events (Escape and the platform back key, XF86Back) typed by xdotool, and where each lands read
// off the picture the launcher writes as it closes, matched against the driver's pictures of every
// screen it could be on. Each row has an X server of its own, so that rows run side by side and
// each window has the keyboard to itself.
#include "tests/support/test_support.hpp"
#include "tests/support/x_server.hpp"
#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A picture boiled down to a small grid of mean colours: pictures of the same screen match
// whatever the window's size, the pack or where the menu fish swim just then.
struct Thumb {
    static constexpr int kW = 40, kH = 24;
    std::vector<float> rgb; // kW * kH * 3, empty when the file did not load
    double distance(const Thumb& o) const {
        double sum = 0;
        for (std::size_t i = 0; i < rgb.size(); ++i)
            sum += std::abs(rgb[i] - o.rgb[i]);
        return sum / double(rgb.size());
    }
};

Thumb thumbOf(const std::string& png) {
    Thumb t;
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded)
        return t;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!s)
        return t;
    t.rgb.assign(std::size_t(Thumb::kW) * Thumb::kH * 3, 0);
    std::vector<int> count(std::size_t(Thumb::kW) * Thumb::kH, 0);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + std::size_t(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const std::size_t cell =
                std::size_t(y * Thumb::kH / s->h) * Thumb::kW + std::size_t(x * Thumb::kW / s->w);
            for (int c = 0; c < 3; ++c)
                t.rgb[cell * 3 + c] += row[x * 4 + c];
            ++count[cell];
        }
    }
    for (std::size_t cell = 0; cell < count.size(); ++cell)
        for (int c = 0; c < 3; ++c)
            t.rgb[cell * 3 + c] /= float(std::max(1, count[cell]));
    SDL_FreeSurface(s);
    return t;
}

std::string firstLine(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        if (std::fgets(buf, sizeof buf, p))
            out = buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// The driver's way to each screen a back can land on, as back_test takes them, and its picture.
const std::string kMenu = "store level_count 15\nrun MainMenu\nframes 60\n";
const std::map<std::string, std::string>& screenScripts() {
    static const std::map<std::string, std::string> scripts = {
        {"main menu", kMenu},
        {"help", kMenu + "press mainmenu/help.png\nframes 60\n"},
        {"about", kMenu + "press mainmenu/about.png\nframes 60\n"},
        {"scores", kMenu + "press mainmenu/paihang.png\nframes 60\n"},
        {"control-scheme dialog", kMenu + "press mainmenu/putongmoshi.png\nframes 30\n"},
        {"quit question", kMenu + "back\nframes 30\n"},
        {"fish", kMenu + "press mainmenu/putongmoshi.png\nframes 5\npress mainmenu/caozuo1.png\nframes 60\n"},
        {"area", kMenu + "press mainmenu/putongmoshi.png\nframes 5\npress mainmenu/caozuo1.png\nframes 60\n"
                         "press jing1.png\nframes 60\n"},
        {"level", kMenu + "press mainmenu/putongmoshi.png\nframes 5\npress mainmenu/caozuo1.png\nframes 60\n"
                          "press jing1.png\nframes 60\ntap 400 240\nframes 60\n"},
    };
    return scripts;
}

using dftest::XServer;

class LauncherBack : public ::testing::Test {
  protected:
    // 6 s of game time: the keys go in within the first 4 s, and the slowest transition takes 0.8 s.
    static constexpr int kFrames = 360;

    static void SetUpTestSuite() {
        if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0) {
            s_skip = "Xvfb and xdotool (the xvfb and xdotool packages) give the launcher a display and keys";
            return;
        }
        const std::string dir = dftest::makeTempDir();
        for (const auto& [name, script] : screenScripts()) {
            const std::string file = dir + "/" + std::to_string(s_refs.size()) + ".png";
            const auto r = dftest::runSim(script + "shot " + file + "\n", {"--store", dir + "/store.txt"});
            s_refs[name] = r.exitCode == 0 ? thumbOf(file) : Thumb{};
        }
    }
    void SetUp() override {
        if (!s_skip.empty())
            GTEST_SKIP() << s_skip;
        for (const auto& [name, t] : s_refs)
            ASSERT_FALSE(t.rgb.empty()) << "the driver's picture of " << name;
    }

    // The screen whose picture is nearest, and how near the runner-up is (for the message).
    static std::pair<std::string, std::string> nearest(const Thumb& seen) {
        std::vector<std::pair<double, std::string>> all;
        for (const auto& [name, t] : s_refs)
            all.emplace_back(seen.distance(t), name);
        std::sort(all.begin(), all.end());
        std::string detail;
        for (const auto& [d, name] : all)
            detail += name + " " + std::to_string(int(d)) + "; ";
        return {all.front().second, detail};
    }

    struct Outcome {
        int exitCode = -1;
        std::string err;
        Thumb last; // the picture the launcher wrote as it closed (empty when it wrote none)
    };

    // Starts the launcher (opening `scene`, or the main menu) for kFrames frames and sends `keys` to
    // its window once its screen is up. The picture is the one of its last frame: counted in the
    // game's frames, not the wall clock's, it comes well after the last key's transition even when
    // a busy machine draws slower than 60 frames a second.
    Outcome launch(const std::string& display, const std::string& scene,
                   const std::vector<std::string>& keys) {
        const std::string dir = dftest::makeTempDir();
        const std::string pidFile = dir + "/pid", shot = dir + "/last.png";
        std::ofstream(dir + "/store.txt") << "level_count=15\n";
        std::vector<std::string> args = {"-c",
                                         "echo $$ > \"$0\"; exec \"$@\"",
                                         pidFile,
                                         dftest::launcherPath(),
                                         "--software",
                                         "--assets",
                                         dftest::assetsDir(),
                                         "--store",
                                         dir + "/store.txt",
                                         "--shot",
                                         shot,
                                         "--frames",
                                         std::to_string(kFrames)};
        if (!scene.empty()) {
            args.push_back("--scene");
            args.push_back(scene);
        }
        dftest::SimResult r;
        std::thread launcher([&] {
            r = dftest::runProgram(
                "/bin/sh", args, {},
                {"DISPLAY=" + display, "-WAYLAND_DISPLAY", "-DEEPFEAST_ASSETS", "SDL_AUDIODRIVER=dummy"});
        });
        std::string pid;
        for (int i = 0; i < 100 && pid.empty(); ++i) {
            std::this_thread::sleep_for(50ms);
            std::ifstream(pidFile) >> pid;
        }
        std::string window;
        for (int i = 0; i < 200 && !pid.empty() && window.empty(); ++i) {
            std::this_thread::sleep_for(100ms);
            window = firstLine("DISPLAY=" + display + " xdotool search --onlyvisible --pid " + pid +
                               " 2>/dev/null");
        }
        EXPECT_FALSE(window.empty()) << "no launcher window came up";
        if (!window.empty()) {
            std::this_thread::sleep_for(2500ms); // the screen pops in, the selection screens slide theirs
            for (const std::string& key : keys) {
                EXPECT_EQ(std::system(
                              ("DISPLAY=" + display + " xdotool key --window " + window + " " + key).c_str()),
                          0)
                    << key;
                std::this_thread::sleep_for(400ms);
            }
        }
        // Where no window came up, nothing waits for the frames to run out.
        if (!pid.empty() && window.empty())
            ::kill(std::stoi(pid), SIGTERM);
        launcher.join();
        return {r.exitCode, r.err, thumbOf(shot)};
    }

    static std::string s_skip;
    static std::map<std::string, Thumb> s_refs;
};

std::string LauncherBack::s_skip;
std::map<std::string, Thumb> LauncherBack::s_refs;

} // namespace

// Each screen and dialog with each back key: where it lands is the screen its own Back or close
// button leads to (here each is opened straight from the command line, as --scene does, except the
// dialogs, reached from the main menu by keys: the first Return shows the ring on Classic, the
// second presses it).
TEST_F(LauncherBack, EscapeAndTheBackKeyLandWhereTheScreensOwnButtonDoes) {
    struct Row {
        const char* name;
        std::string scene;
        std::vector<std::string> reach; // keys that bring it up
        std::string before, after;      // the screen before the back key and where it lands
    };
    const std::vector<Row> rows = {
        {"help", "Help1Layer", {}, "help", "main menu"},
        {"about", "AboutLayer", {}, "about", "main menu"},
        {"scores", "PaiHangLayer", {}, "scores", "main menu"},
        {"fish", "XuanFishLayer", {}, "fish", "main menu"},
        {"area", "XuanBGLayer", {}, "area", "fish"},
        {"level", "XuanGuanLayer", {}, "level", "area"},
        {"control-scheme dialog", "", {"Return", "Return"}, "control-scheme dialog", "main menu"},
        {"main menu", "", {}, "main menu", "quit question"},
    };
    // The rows run side by side, each on its own X server.
    std::vector<std::thread> walks;
    for (const Row& row : rows)
        walks.emplace_back([this, &row] {
            const XServer x;
            ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
            // What the screen shows before any back: the row's starting point is the right one.
            {
                SCOPED_TRACE(std::string(row.name) + " before the back key");
                const Outcome o = launch(x.display(), row.scene, row.reach);
                EXPECT_FALSE(o.last.rgb.empty()) << "the launcher wrote no picture; stderr: " << o.err;
                if (!o.last.rgb.empty()) {
                    const auto [seen, detail] = nearest(o.last);
                    EXPECT_EQ(seen, row.before) << detail;
                }
            }
            for (const char* key : {"Escape", "XF86Back"}) {
                SCOPED_TRACE(std::string(row.name) + " by " + key);
                std::vector<std::string> keys = row.reach;
                keys.push_back(key);
                const Outcome o = launch(x.display(), row.scene, keys);
                EXPECT_EQ(o.exitCode, 0) << o.err;
                EXPECT_FALSE(o.last.rgb.empty()) << "the launcher wrote no picture; stderr: " << o.err;
                if (!o.last.rgb.empty()) {
                    const auto [seen, detail] = nearest(o.last);
                    EXPECT_EQ(seen, row.after) << detail;
                }
            }
        });
    for (std::thread& t : walks)
        t.join();
}

// The main menu's question: its ring starts on No, so Return keeps the game, as does back again;
// Yes quits the launcher at once, by itself, with status 0.
TEST_F(LauncherBack, QuitQuestionNoKeepsTheGameYesQuits) {
    struct Row {
        const char* how;
        std::vector<std::string> keys;
        bool quits;
    };
    const std::vector<Row> rows = {Row{"Return on No", {"Escape", "Return"}, false},
                                   Row{"back again", {"Escape", "XF86Back"}, false},
                                   Row{"Left, then Return on Yes", {"Escape", "Left", "Return"}, true},
                                   Row{"the back key, Left, Return", {"XF86Back", "Left", "Return"}, true}};
    std::vector<std::thread> walks;
    for (const Row& row : rows)
        walks.emplace_back([this, &row] {
            SCOPED_TRACE(row.how);
            const XServer x;
            ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
            const Outcome o = launch(x.display(), "", row.keys);
            EXPECT_EQ(o.exitCode, 0) << o.err;
            if (row.quits) {
                EXPECT_TRUE(o.last.rgb.empty()) << "a game that quits by itself writes no last picture";
            } else {
                EXPECT_FALSE(o.last.rgb.empty()) << "the launcher wrote no picture; stderr: " << o.err;
                if (!o.last.rgb.empty()) {
                    const auto [seen, detail] = nearest(o.last);
                    EXPECT_EQ(seen, "main menu") << detail;
                }
            }
        });
    for (std::thread& t : walks)
        t.join();
}
