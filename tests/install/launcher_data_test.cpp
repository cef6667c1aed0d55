// Where the launcher looks for its pack, how it stops without one, and how it names the
// assets it could not load.
#include "tests/install/install_support.hpp"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

// Each case names a bad folder by option or by environment, then checks exit code 1, the folder
// and the verdict on stderr, and that no shot was written.
TEST(LauncherData, StopsBeforeAnyWindowWhenTheFolderHoldsNoPack) {
    const std::string empty = dftest::makeTempDir();
    const std::string absent = dftest::makeTempDir() + "/no-such-folder";
    const std::string manifestOnly = dftest::makeTempDir();
    // The temporary stream creates the file with zero bytes and closes it at the end of the
    // statement, so it is on disk before the launcher runs.
    std::ofstream(manifestOnly + "/MANIFEST.txt").flush(); // an empty manifest is no pack either
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string folder, verdict;
    };
    const Case cases[] = {
        {"--assets, empty folder", {"--assets", empty}, {}, empty, "holds no asset pack"},
        {"--assets, no folder", {"--assets", absent}, {}, absent, "no such folder"},
        {"--assets, empty manifest", {"--assets", manifestOnly}, {}, manifestOnly, "MANIFEST.txt is empty"},
        {"DEEPFEAST_ASSETS, empty folder", {}, {"DEEPFEAST_ASSETS=" + empty}, empty, "holds no asset pack"},
        {"DEEPFEAST_ASSETS, no folder", {}, {"DEEPFEAST_ASSETS=" + absent}, absent, "no such folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, so a shot found below can only come from this run.
        const std::string shot = dftest::makeTempDir() + "/shot.png";
        std::vector<std::string> args = c.args;
        args.insert(args.end(),
                    {"--frames", "5", "--shot", shot, "--store", dftest::makeTempDir() + "/s.txt"});
        // Built here rather than through runHeadless, whose dummy video driver would let a window
        // open and hide a check that came too late. The inherited DEEPFEAST_ASSETS is dropped
        // first; the cases that need one append their own.
        std::vector<std::string> env = {"-DISPLAY", "-WAYLAND_DISPLAY", "-DEEPFEAST_ASSETS",
                                        "SDL_AUDIODRIVER=dummy",
                                        // A window would fail loudly on this driver: the check comes first.
                                        "SDL_VIDEODRIVER=no-such-video-driver"};
        env.insert(env.end(), c.env.begin(), c.env.end());
        auto r = dftest::runProgram(dftest::launcherPath(), args, {}, env);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("cannot find the game's asset pack"), std::string::npos) << r.err;
        // The colon right after the folder pins the whole path: a longer path that merely starts
        // with it would not match.
        EXPECT_NE(r.err.find("  " + c.folder + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.verdict), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("SDL"), std::string::npos) << "no window was tried: " << r.err;
        EXPECT_FALSE(fs::exists(shot));
    }
}

TEST(LauncherData, LooksInTheNamedFolderThenBesideTheProgram) {
    // A copy of the launcher with a pack beside it as assets/, and one with none (the build tree then).
    const std::string dir = dftest::makeTempDir();
    fs::copy_file(dftest::launcherPath(), dir + "/deepfeast");
    const std::string bare = dftest::makeTempDir();
    fs::copy_file(dftest::launcherPath(), bare + "/deepfeast");
    // A link is enough because this test only reads the pack. The expected text holds the link's
    // path, so the launcher has to report the folder as it looked it up, not the link's target.
    fs::create_directory_symlink(dftest::assetsDir(), dir + "/assets");
    const std::string other = dftest::makeTempDir() + "/pack";
    fs::create_directory_symlink(dftest::assetsDir(), other);
    struct Case {
        const char* what;
        std::string launcher;
        std::vector<std::string> args, env;
        std::string says;
    };
    // The cases leave lower-ranked sources in place to show which one wins: --assets, then
    // DEEPFEAST_ASSETS, then assets/ beside the program, then the build tree. With the option
    // given, /nowhere must not be reported or stop the run.
    const Case cases[] = {
        {"beside", dir + "/deepfeast", {}, {}, "Asset pack: " + dir + "/assets (beside the program)"},
        {"environment over beside",
         dir + "/deepfeast",
         {},
         {"DEEPFEAST_ASSETS=" + other},
         "Asset pack: " + other + " (DEEPFEAST_ASSETS)"},
        {"option over environment",
         dir + "/deepfeast",
         {"--assets", other},
         {"DEEPFEAST_ASSETS=/nowhere"},
         "Asset pack: " + other + " (--assets)"},
        {"build tree last",
         bare + "/deepfeast",
         {},
         {},
         "Asset pack: " + dftest::assetsDir() + " (the build tree)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        // The help text names the chosen pack, so the search can be checked without playing any
        // frames.
        args.push_back("--help");
        auto r = installtest::runHeadless(c.launcher, args, c.env);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

TEST(LauncherData, NamesEachMissingOrDamagedAssetOnceAndAllAtTheEnd) {
    // A copy of the pack without the title and the icon, and with a coin backdrop that is not a picture.
    const std::string pack = dftest::makeTempDir() + "/pack";
    // A real copy, not a link as in the test above: the lines below delete and overwrite files,
    // which through a link would damage the pack the other tests read.
    fs::copy(dftest::assetsDir(), pack, fs::copy_options::recursive);
    fs::remove(pack + "/mainmenu/titlefish.png");
    fs::remove(pack + "/icon.png"); // the window's icon: the window opens without it
    // The text is 13 bytes long while the copied manifest keeps its old entry, so the damage shows
    // as a size mismatch, and the message expected below quotes that 13.
    std::ofstream(pack + "/jibibj.png", std::ios::trunc) << "not a picture";
    const std::string shot = dftest::makeTempDir() + "/shot.png";
    auto r =
        installtest::runHeadless(dftest::launcherPath(), {"--assets", pack, "--frames", "40", "--shot", shot,
                                                          "--store", dftest::makeTempDir() + "/s.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Counts occurrences instead of just finding one, so a message repeated during the 40 frames
    // fails the test as surely as an absent one.
    auto count = [&](const std::string& needle) {
        int n = 0;
        for (std::size_t at = r.err.find(needle); at != std::string::npos; at = r.err.find(needle, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("deepfeast: missing or unreadable asset \"mainmenu/titlefish.png\": no such file\n"), 1)
        << r.err;
    // The needle stops before the manifest's size, so a new picture in the pack does not break the
    // test.
    EXPECT_EQ(count("deepfeast: missing or unreadable asset \"jibibj.png\": damaged picture: it has 13 bytes "
                    "where the "
                    "pack's manifest lists "),
              1)
        << r.err;
    EXPECT_EQ(count("deepfeast: missing or unreadable asset \"icon.png\": "), 1) << r.err;
    // The summary lists the names in alphabetical order, on one line, whatever order the loads
    // failed in.
    EXPECT_EQ(
        count("deepfeast: 3 assets were missing or damaged: icon.png jibibj.png mainmenu/titlefish.png\n"), 1)
        << r.err;

    // The sim keeps the same set in its dump.
    auto sim = dftest::runSim("run MainMenu\nframes 5\ndump\n", {"--assets", pack});
    ASSERT_EQ(sim.exitCode, 0) << sim.err;
    auto dumps = sim.dumps();
    ASSERT_EQ(dumps.size(), 1u);
    // JSON arrays compare in order, so the names must come sorted here too. icon.png is gone from
    // this pack as well but is not expected: only the launcher reports the window's icon.
    EXPECT_EQ(dumps[0]["missing"], nlohmann::json::array({"jibibj.png", "mainmenu/titlefish.png"}));
}
