// The desktop launcher run without a display, on SDL's dummy video driver: it opens a screen, draws
// on every renderer it is asked for, and refuses broken packs, unwritable shots and bad arguments
// with a reason.
#include "tests/support/test_support.hpp"
#include <SDL.h>
#include <SDL_image.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {
// The launcher's arguments are the test's own, followed by a store file in a folder from
// makeTempDir and the test assets. The test's arguments come first, so a case that passes its own
// "--store" or "--assets" ends up with that option twice. SDL's dummy video and audio drivers let
// the run go without a screen or sound device.
dftest::SimResult runLauncher(const std::vector<std::string>& args) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--store", dftest::makeTempDir() + "/store.txt", "--assets", dftest::assetsDir()});
    return dftest::runProgram(
        dftest::launcherPath(), all, {},
        {"-DISPLAY", "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
}
} // namespace

TEST(Launcher, OpensAScreenRunsFramesAndWritesTheLastOne) {
    struct Case {
        std::vector<std::string> args;
        bool windowSized; // 800 x 480 (full screen takes the dummy display's size)
    };
    const Case cases[] = {
        {{"--scene", "GameLayer", "--seed", "4"}, true},
        {{"--scene", "LoadingLayer", "--software"}, true},
        {{}, true}, // the main menu, through the application's start
        {{"--fullscreen", "--scene", "XuanFishLayer"}, false},
    };
    for (const Case& c : cases) {
        // Stays empty for the main menu case, which has no arguments, so a failure with a blank
        // trace is that one.
        std::string what;
        for (const auto& a : c.args)
            what += a + " ";
        SCOPED_TRACE(what);
        std::string shot = dftest::makeTempDir() + "/launch.png";
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--frames", "40", "--shot", shot});
        auto r = runLauncher(args);
        // A failed run may leave no picture to load, so this stops the whole test instead of going
        // on to the next case.
        ASSERT_EQ(r.exitCode, 0) << r.err;
        SDL_Surface* png = IMG_Load(shot.c_str());
        ASSERT_NE(png, nullptr) << IMG_GetError();
        if (c.windowSized) {
            EXPECT_EQ(png->w, 800);
            EXPECT_EQ(png->h, 480);
        }
        // A screen of the game, not a blank window: many different colours.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
        // Each pixel of the converted surface is four bytes, whatever format the PNG loaded as, so
        // a pixel can be read and compared as one 32-bit value.
        std::set<std::uint32_t> colours;
        // Every seventh pixel of every seventh row is enough: at 800 x 480 that is 115 x 69 = 7935
        // samples. Rows are found through the pitch, not the width.
        for (int y = 0; y < rgba->h; y += 7)
            for (int x = 0; x < rgba->w; x += 7)
                colours.insert(*reinterpret_cast<const std::uint32_t*>(
                    static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4));
        EXPECT_GT(colours.size(), 50u);
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(png);
    }
}

// Every renderer request draws under a video driver without OpenGL: auto and software quietly
// with SDL's software renderer, opengl after saying that OpenGL would not open. The software
// renderer's picture is the same whichever way it was reached.
TEST(Launcher, EveryRendererRequestDrawsWhereOpenGLDoesNotOpen) {
    struct Case {
        std::vector<std::string> args;
        bool saysNoOpenGL;
    };
    const Case cases[] = {
        {{"--software"}, false},          {{"--renderer", "software"}, false},
        {{"--renderer=auto"}, false},     {{}, false},
        {{"--renderer", "opengl"}, true},
    };
    // Pixels of the first case, "--software", which the later ones must equal byte for byte. Empty
    // means no case has been drawn yet. The comparison relies on all cases sharing one seed and
    // frame count.
    std::vector<std::uint8_t> first;
    for (const Case& c : cases) {
        // back() on an empty vector is undefined, hence the name for the case without arguments.
        SCOPED_TRACE(c.args.empty() ? "(default)" : c.args.back());
        const std::string shot = dftest::makeTempDir() + "/launch.png";
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--seed", "2", "--frames", "20", "--shot", shot});
        auto r = runLauncher(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Checked both ways: the message must appear for "opengl" and must be absent for the other
        // requests.
        EXPECT_EQ(r.err.find("OpenGL would not open") != std::string::npos, c.saysNoOpenGL) << r.err;
        SDL_Surface* png = IMG_Load(shot.c_str());
        ASSERT_NE(png, nullptr) << IMG_GetError();
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
        const auto* px = static_cast<const std::uint8_t*>(rgba->pixels);
        // Copied out because the surface that owns these bytes is freed before the comparison.
        std::vector<std::uint8_t> pixels(px, px + std::size_t(rgba->pitch) * std::size_t(rgba->h));
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(png);
        if (first.empty())
            first = pixels;
        else
            EXPECT_TRUE(pixels == first) << "the software renderer drew another picture";
    }
}

// A pack with a damaged atlas still opens the menu, and says on stderr which file it could not
// read instead of showing blank fish without a word.
TEST(Launcher, SaysWhichAssetsOfABrokenPackItCannotRead) {
    namespace fs = std::filesystem;
    const fs::path pack = dftest::makeTempDir();
    const fs::path good = dftest::assetsDir();
    // Builds a mirror of the good pack from real folders and links to its files, so only one entry
    // has to be replaced. The iterator gives a folder before what is in it, so the parent of each
    // link already exists.
    for (const auto& entry : fs::recursive_directory_iterator(good)) {
        const fs::path to = pack / entry.path().lexically_relative(good);
        if (entry.is_directory())
            fs::create_directories(to);
        else
            fs::create_symlink(entry.path(), to);
    }
    // The link must go first: opening it for writing would follow it and truncate the real asset.
    // Removing it leaves its target alone.
    fs::remove(pack / "fish/fish4.plist");
    // The stream is a temporary, so the cut-off plist is written and closed before the launcher
    // starts.
    std::ofstream(pack / "fish/fish4.plist") << "<plist><dict>";
    // Not through runLauncher, which would add the good pack as a second "--assets".
    auto r = dftest::runProgram(
        dftest::launcherPath(),
        {"--frames", "30", "--store", dftest::makeTempDir() + "/store.txt", "--assets", pack.string()}, {},
        {"-DISPLAY", "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("deepfeast: missing or unreadable asset \"fish/fish4.plist\": damaged atlas: "),
              std::string::npos)
        << r.err;
}

TEST(Launcher, AShotThatCannotBeWrittenFailsNamingTheFile) {
    const std::string folder = dftest::makeTempDir();
    // Two ways to fail: on Linux "/dev/full" opens but refuses the data written to it, while the
    // other path cannot be opened because its folders do not exist.
    for (const std::string& file : {std::string("/dev/full"), folder + "/no/such/folder/x.png"}) {
        SCOPED_TRACE(file);
        auto r = runLauncher({"--frames", "5", "--shot", file});
        // 1 is for a run that failed in its work; refused arguments give 2, as the next test
        // expects.
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("deepfeast: cannot write " + file + ": "), std::string::npos) << r.err;
    }
}

TEST(Launcher, RefusesBadArgumentsWithAReason) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // Both spellings, "--name value" and "--name=value", are covered. Blanks around a number must
    // be refused too, though common parsers such as strtol skip leading ones, and the message must
    // quote the value with its blanks kept.
    const Case cases[] = {
        {{"--scene", "NoSuchLayer", "--frames", "1"}, "unknown screen \"NoSuchLayer\""},
        {{"--scene", "", "--frames", "1"}, "--scene wants a screen's class name"},
        {{"--scene=", "--frames", "1"}, "--scene wants a screen's class name"},
        {{"--set", "no_such_global=3", "--frames", "1"}, "no global named \"no_such_global\""},
        {{"--set", "level=twelve", "--frames", "1"}, "not a 32-bit integer"},
        {{"--set", "ShengHua=2", "--frames", "1"}, "does not fit"},
        {{"--seed", "x"}, "--seed wants a whole number"},
        {{"--seed", " 5"}, "--seed wants a whole number, got \" 5\""},
        {{"--seed=5 "}, "--seed wants a whole number, got \"5 \""},
        {{"--frames", "\t30"}, "--frames wants a count"},
        {{"--store", ""}, "--store wants a file name, got \"\""},
        {{"--store="}, "--store wants a file name, got \"\""},
        {{"--assets", ""}, "--assets wants a folder name, got \"\""},
        {{"--shot", "", "--frames", "1"}, "--shot wants a file name, got \"\""},
        {{"--shot="}, "--shot wants a file name, got \"\""},
        {{"--bogus"}, "unknown argument \"--bogus\""},
        {{"--renderer", "vulkan"}, "--renderer takes auto, software or opengl, got \"vulkan\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + (c.args.size() > 1 ? c.args[1] : ""));
        // For the empty "--store" and "--assets" cases a valid value follows later on the same
        // command line, so these also show that the later one does not excuse the empty one.
        auto r = runLauncher(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}
