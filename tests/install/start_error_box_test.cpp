// A player who starts the game from the desktop's menu has no terminal: where there is a display,
// a missing pack is also told in a message box, and the launcher exits once it is closed.
#include "tests/install/install_support.hpp"
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Runs a shell command and returns its standard output, less trailing newlines and spaces. The
// result is empty both when popen fails and when the command prints nothing.
std::string output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        std::array<char, 256> buf{};
        while (std::fgets(buf.data(), int(buf.size()), p))
            out += buf.data();
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

constexpr const char* kTitle = "deepfeast cannot start";

// Finds the box by its title in xwininfo's window tree, where titles stand in double quotes, and
// returns the first column of the first match, the window id. Empty means no box is up.
std::string boxWindow() {
    return output(std::string("xwininfo -root -tree 2>/dev/null | grep '\"") + kTitle +
                  "\"' | awk '{print $1}' | head -n 1");
}

} // namespace

TEST(StartErrorBox, AMissingPackIsToldInABoxThePlayerCloses) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no X display to show a box on";
    if (std::system("command -v xdotool >/dev/null && command -v xwininfo >/dev/null") != 0)
        GTEST_SKIP() << "xdotool and xwininfo (x11-utils) find and close the box";
    // A box already up would be mistaken below for this launcher's.
    ASSERT_TRUE(boxWindow().empty()) << "a box is already up";

    const std::string absent = dftest::makeTempDir() + "/no-such-folder";
    dftest::SimResult r;
    // The launcher does not exit until its box is closed, so it runs on a thread of its own while
    // this one finds and closes the box.
    std::thread launcher([&] {
        r = dftest::runProgram(dftest::launcherPath(), {"--assets", absent}, {},
                               {"-WAYLAND_DISPLAY", "-DEEPFEAST_ASSETS", "SDL_AUDIODRIVER=dummy"});
    });
    std::string box;
    // Polls up to 100 times, 100 ms apart: about 10 s at least before giving up.
    for (int i = 0; i < 100 && box.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        box = boxWindow();
    }
    // EXPECT, not ASSERT: returning here would destroy a thread not yet joined, which ends the
    // whole test program.
    EXPECT_FALSE(box.empty()) << "no box titled \"" << kTitle << "\" came up";
    if (!box.empty()) {
        // The box waits for the player: it is still up a moment later.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(boxWindow(), box);
        EXPECT_EQ(std::system(("xdotool key --window " + box + " Return 2>/dev/null").c_str()), 0);
        for (int i = 0; i < 50 && !boxWindow().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // With the box still up the join below could wait forever, so the window is killed after
        // the failure is noted.
        if (!boxWindow().empty()) {
            ADD_FAILURE() << "Return did not close the box";
            EXPECT_EQ(std::system(("xdotool windowkill " + box).c_str()), 0);
        }
    }
    // The thread writes r, so its fields are read only after the join.
    launcher.join();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot find the game's asset pack"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(absent + ": no such folder"), std::string::npos) << r.err;
}
