// The launcher's replays: a game driven by real X input is kept beside the save and verifies in
// the driver; watching one leaves the save as it was; a damaged one is refused naming its line;
// the folder keeps the last games and the best of each level within its budget.
#include "engine/core/replay_file.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/replay/replay_library.hpp"
#include "src/replay/replay_session.hpp"
#include "tests/support/test_support.hpp"
#include "tests/support/x_server.hpp"
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// One xdotool command on the launcher's window on `display`; false when xdotool failed.
bool xdo(const std::string& display, const std::string& command) {
    return std::system(("DISPLAY=" + display + " xdotool " + command + " 2>/dev/null").c_str()) == 0;
}

bool haveX() {
    const char* display = std::getenv("DISPLAY");
    return display && *display && std::system("command -v xdotool >/dev/null") == 0;
}

bool canStartX() {
    return std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") == 0;
}

const std::vector<std::string> kQuiet = {"-WAYLAND_DISPLAY", "-DEEPFEAST_ASSETS", "SDL_AUDIODRIVER=dummy"};

TEST(LauncherReplay, AGameDrivenByRealInputIsKeptAndVerifies) {
    if (!canStartX())
        GTEST_SKIP()
            << "Xvfb and xdotool (the xvfb and xdotool packages) give the launcher a display and input";
    // A display of its own: other tests' windows would share its keyboard focus and take the keys.
    const dftest::XServer x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    const std::string& display = x.display();
    std::vector<std::string> env = kQuiet;
    env.push_back("DISPLAY=" + display);
    const std::string home = dftest::makeTempDir();
    dftest::SimResult r;
    // Straight into level 3 (the game, and its recording, begin at once); the launcher ends itself
    // after 50 s of game time, time enough for the input on a loaded machine.
    std::thread launcher([&] {
        r = dftest::runProgram(dftest::launcherPath(),
                               {"--store", home + "/store.txt", "--scene", "GameLayer", "--set", "level=3",
                                "--pack", "1x", "--frames", "3000"},
                               {}, env);
    });
    std::string window;
    // A loaded machine (the tests run side by side) may take a while to show it.
    for (int i = 0; i < 300 && window.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // This launcher's own window (by its process, found by its save's path): other tests
        // open windows with the same title side by side on the same display.
        window = output("for pid in $(pgrep -f -- '" + home + "/store.txt'); do DISPLAY=" + display +
                        " xdotool search --pid \"$pid\" "
                        "--name '^deepfeast$' 2>/dev/null; done | head -n 1");
    }
    EXPECT_FALSE(window.empty()) << "no window came up";
    if (!window.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000)); // the fish drops in
        const std::string w = " --window " + window;
        // A drag across the sea, then the pause menu by the keyboard and back.
        EXPECT_TRUE(xdo(display, "mousemove" + w + " 400 240 mousedown 1"));
        for (int k = 0; k < 30; ++k) {
            EXPECT_TRUE(xdo(display, "mousemove" + w + " " + std::to_string(400 + 8 * k) + " " +
                                         std::to_string(240 - 3 * k)));
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        EXPECT_TRUE(xdo(display, "mouseup 1"));
        EXPECT_TRUE(xdo(display, "key" + w + " Escape"));
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        EXPECT_TRUE(xdo(display, "key" + w + " Escape"));
    }
    launcher.join();
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const std::string file = home + "/replays/game-000001.replay";
    ASSERT_TRUE(fs::exists(file)) << "no replay beside the save";
    df::ReplayFile replay;
    df::ReplayError error;
    ASSERT_TRUE(df::parseReplay(readAll(file), replay, error)) << error.describe();
    int touches = 0, keys = 0;
    for (const df::ReplayInput& in : replay.input) {
        touches += in.event.kind == df::InputEvent::TouchEv;
        keys += in.event.kind == df::InputEvent::KeyEv;
    }
    EXPECT_GT(touches, 10) << "the drag was recorded";
    EXPECT_GE(keys, 2) << "Escape was recorded";
    const auto v = dftest::runProgram(dftest::simPath(), {"--verify", file});
    EXPECT_EQ(v.exitCode, 0) << v.out << v.err;
    EXPECT_NE(v.out.find("\"result\":\"equal\""), std::string::npos) << v.out;
}

// A replay made by the driver, for the launcher to watch.
std::string driverReplay(const std::string& dir) {
    const std::string file = dir + "/bot.replay";
    const auto r = dftest::runProgram(dftest::simPath(), {"--autoplay", "--campaign", "normal", "--levels",
                                                          "2-2", "--max-seconds", "30", "--record", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return file;
}

TEST(LauncherReplay, WatchingLeavesTheSaveAsItWas) {
    if (!haveX())
        GTEST_SKIP() << "no X display to open the launcher's window on";
    const std::string home = dftest::makeTempDir();
    const std::string file = driverReplay(home);
    const std::string store = home + "/store.txt";
    const std::string saved = "fishLife=1\ng_gamejinbinumj=5\nlevel_count=9\njifen0=77\n";
    { std::ofstream(store) << saved; }
    const auto r = dftest::runProgram(dftest::launcherPath(),
                                      {"--store", store, "--replay", file, "--pack", "1x", "--frames", "600",
                                       "--shot", home + "/watching.png"},
                                      {}, kQuiet);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readAll(store), saved) << "the save was written while watching";
    EXPECT_FALSE(fs::exists(home + "/replays")) << "watching recorded a game";
    EXPECT_TRUE(fs::exists(home + "/watching.png"));
}

TEST(LauncherReplay, ADamagedReplayIsRefusedNamingItsLine) {
    if (!haveX())
        GTEST_SKIP() << "no X display to open the launcher's window on";
    const std::string home = dftest::makeTempDir();
    std::string text = readAll(driverReplay(home));
    text.replace(text.find("\ngame ") + 1, 10, "game 0.0.1");
    const std::string damaged = home + "/damaged.replay";
    { std::ofstream(damaged) << text; }
    const auto r = dftest::runProgram(dftest::launcherPath(),
                                      {"--store", home + "/store.txt", "--replay", damaged, "--frames", "60"},
                                      {}, kQuiet);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("line 2:"), std::string::npos) << r.err;
}

// --- The folder ---

class ReplayFolder : public dftest::EngineFixture {
  protected:
    // A finished game begun at `level` of `campaign` with `score`; `events` readings make it big.
    static df::ReplayFile game(int campaign, int level, int score, int events = 0) {
        df::ReplayFile r;
        r.game = replay::gameVersion();
        r.globals = {
            {"ShengHua", {campaign}}, {"level", {campaign ? 1 : level}}, {"level1", {campaign ? level : 1}}};
        r.summary = {{"frames", "60"}, {"score", std::to_string(score)}, {"end", "over"}};
        for (int i = 0; i < events; ++i) {
            df::ReplayInput in;
            in.frame = std::uint32_t(i);
            in.event = {df::InputEvent::TouchEv,
                        df::TouchPhase::Moved,
                        0,
                        {float(lrand48() % 800000) / 1000.f, float(lrand48() % 480000) / 1000.f},
                        0,
                        0,
                        0};
            r.input.push_back(in);
        }
        return r;
    }
    static std::vector<std::string> names(const std::string& dir) {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".replay")
                out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    void TearDown() override {
        replay::Library::instance().close();
        EngineFixture::TearDown();
    }
};

TEST_F(ReplayFolder, KeepsTheLastTwentyAndTheBestOfEachLevel) {
    const std::string dir = dftest::makeTempDir() + "/replays";
    replay::Library& lib = replay::Library::instance();
    lib.open(dir);
    std::string why;
    // Game 1 is the best of normal level 5, game 2 of ShengHua level 5; 3..30 score less.
    ASSERT_TRUE(lib.add(game(0, 5, 900), -1, why)) << why;
    ASSERT_TRUE(lib.add(game(1, 5, 800), 3, why)) << why;
    for (int i = 3; i <= 30; ++i)
        ASSERT_TRUE(lib.add(game(i % 2, 5, i), -1, why)) << why;
    std::vector<std::string> expected = {"game-000001.replay", "game-000002.replay"};
    for (int i = 11; i <= 30; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "game-%06d.replay", i);
        expected.push_back(name);
    }
    EXPECT_EQ(names(dir), expected);
    EXPECT_EQ(lib.replayOfSlot(3), dir + "/game-000002.replay");
    EXPECT_EQ(lib.replayOfSlot(4), "");
}

TEST_F(ReplayFolder, StaysWithinItsBudgetOldestOrdinaryFirst) {
    const std::string dir = dftest::makeTempDir() + "/replays";
    replay::Library& lib = replay::Library::instance();
    lib.open(dir);
    std::string why;
    ASSERT_TRUE(lib.add(game(0, 7, 5000, 150000), -1, why)) << why; // the best of level 7
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(lib.add(game(0, 7, 10 + i, 150000), -1, why)) << why;
    std::uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(dir))
        total += e.file_size();
    EXPECT_LE(total, replay::Library::kMaxBytes);
    const auto kept = names(dir);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.front(), "game-000001.replay") << "the best stays";
    EXPECT_EQ(kept.back(), "game-000008.replay") << "the newest stays";
    EXPECT_LT(kept.size(), 8u) << "something had to go";
    EXPECT_EQ(std::find(kept.begin(), kept.end(), "game-000002.replay"), kept.end())
        << "the oldest ordinary went";
}

TEST_F(ReplayFolder, ADamagedReplayIsNamedAndNeverListed) {
    const std::string dir = dftest::makeTempDir() + "/replays";
    replay::Library& lib = replay::Library::instance();
    lib.open(dir);
    std::string why;
    ASSERT_TRUE(lib.add(game(0, 2, 10), -1, why)) << why;
    { std::ofstream(dir + "/game-000002.replay") << "deepfeast-replay 1\ngame 1\n"; }
    std::vector<std::string> damaged;
    const auto entries = lib.scan(&damaged);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(fs::path(entries[0].path).filename(), "game-000001.replay");
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_NE(damaged[0].find("game-000002.replay"), std::string::npos) << damaged[0];
    EXPECT_NE(damaged[0].find("line "), std::string::npos) << damaged[0];
    // Adding the next game names it on the notice strip, and keeps it for the player to look at.
    ASSERT_TRUE(lib.add(game(0, 2, 20), -1, why)) << why;
    bool named = false;
    for (const std::string& line : sm().notice().lines())
        named = named || line.find("game-000002.replay") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_TRUE(fs::exists(dir + "/game-000002.replay"));
    EXPECT_TRUE(fs::exists(dir + "/game-000003.replay"));
}

} // namespace
