// The Windows build (scripts/windows) run under Wine: the same game to the byte as this build, the
// same main menu on screen, the store's hazards on Windows itself, and the installer's whole round
// trip. Skipped, saying why, where Wine or the Windows build is missing.
#include "engine/core/image.hpp"
#include "engine/sdl/sdl_media_loader.hpp"
#include "tests/support/test_support.hpp"
#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string kWinDir = DF_WIN_DIR;
const std::string kGame = "deepfeast-" DF_VERSION "-win64";

std::string winSim() {
    return kWinDir + "/game/tools/sim/deepfeast-sim.exe";
}
std::string winLauncher() {
    return kWinDir + "/stage/" + kGame + "/deepfeast.exe";
}
std::string winStoreTest() {
    return kWinDir + "/game/platform/windows/deepfeast-store-test.exe";
}
std::string winInstaller() {
    return kWinDir + "/dist/" + kGame + "-setup.exe";
}

// Why the Windows programs cannot be run here, or "" when they can.
std::string missing(const std::string& exe) {
    if (std::string(DF_WINE).empty() || !fs::exists(DF_WINE))
        return "no wine64 (Debian's wine64 package) on this machine";
    if (!fs::exists(exe))
        return exe + " is not built (scripts/windows builds it)";
    return {};
}

#define SKIP_WITHOUT(exe)                                                                                    \
    do {                                                                                                     \
        if (const std::string why = missing(exe); !why.empty())                                              \
            GTEST_SKIP() << why;                                                                             \
    } while (0)

// Waits until every program of a Wine prefix has ended (an uninstaller runs as a copy of itself).
void waitForPrefix(const std::string& prefix) {
    const fs::path server = fs::path(DF_WINE).parent_path() / "wineserver";
    dftest::runProgram(server.string(), {"-w"}, {}, {"WINEPREFIX=" + prefix});
}

// Makes the prefix before a program runs in it. On a loaded machine Wine now and then leaves a
// new prefix without its system files ("could not load kernel32.dll"): that one is made again.
bool makePrefix(const std::string& prefix) {
    const fs::path kernel = fs::path(prefix) / "drive_c" / "windows" / "system32" / "kernel32.dll";
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::error_code ec;
        if (fs::exists(kernel, ec))
            return true;
        fs::remove_all(prefix, ec);
        // wineboot returns once the prefix is made; its services stay running, so waiting for
        // every program of the prefix to end here would wait for ever.
        dftest::runProgram(DF_WINE, {"wineboot", "--init"}, {}, {"WINEPREFIX=" + prefix, "WINEDEBUG=-all"});
    }
    return fs::exists(kernel);
}

// Runs a Windows program under Wine in `prefix` (the tests' own, never ~/.wine), from `cwd`.
dftest::SimResult wine(const std::string& exe, const std::vector<std::string>& args,
                       const std::string& cwd = ".", const std::string& prefix = DF_WINE_PREFIX) {
    if (!makePrefix(prefix)) {
        dftest::SimResult failed;
        failed.err = "Wine could not make its prefix " + prefix;
        return failed;
    }
    std::string command = "cd '" + cwd + "' && exec '" DF_WINE "' '" + exe + "'";
    for (const std::string& a : args)
        command += " '" + a + "'";
    return dftest::runProgram("/bin/sh", {"-c", command}, {}, {"WINEPREFIX=" + prefix, "WINEDEBUG=-all"});
}

// This machine's path as Wine's Z: drive shows it to a Windows program.
std::string windowsPath(const std::string& path) {
    std::string p = "Z:" + fs::absolute(path).string();
    std::replace(p.begin(), p.end(), '/', '\\');
    return p;
}

// The share of pixels whose red, green, blue or alpha differ by more than `levels`.
double differingShare(const df::Image& a, const df::Image& b, int levels) {
    if (a.width != b.width || a.height != b.height || a.rgba.empty())
        return 1.0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        for (std::size_t c = 0; c < 4; ++c)
            if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > levels) {
                ++differing;
                break;
            }
    return double(differing) / double(a.rgba.size() / 4);
}

// The main menu as the native launcher draws it in software after 60 frames.
df::Image nativeMenuShot() {
    const std::string dir = dftest::makeTempDir();
    const auto r =
        dftest::runProgram(dftest::launcherPath(), {"--software", "--frames", "60", "--seed", "1", "--store",
                                                    dir + "/store.txt", "--shot", dir + "/menu.png"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    df::Image img;
    df::SdlMediaLoader media;
    EXPECT_TRUE(media.loadImage(dir + "/menu.png", img)) << "the native launcher drew no shot";
    return img;
}

// The Windows launcher's shot of the same, drawn by `exe` into a fresh folder.
df::Image windowsMenuShot(const std::string& exe, const std::string& prefix = DF_WINE_PREFIX) {
    const std::string dir = dftest::makeTempDir();
    const auto r = wine(exe,
                        {"--software", "--frames", "60", "--seed", "1", "--store", dir + "/store.txt",
                         "--shot", dir + "/menu.png"},
                        dir, prefix);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    df::Image img;
    df::SdlMediaLoader media;
    EXPECT_TRUE(media.loadImage(dir + "/menu.png", img)) << "the Windows launcher drew no shot: " << r.err;
    return img;
}

std::set<std::string> filesUnder(const fs::path& root) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root, ec))
        if (e.is_regular_file())
            names.insert(fs::relative(e.path(), root).generic_string());
    return names;
}

} // namespace

TEST(WindowsBuild, AutoplayLinesAreTheNativeOnesByteForByte) {
    SKIP_WITHOUT(winSim());
    for (const char* campaign : {"normal", "shenghua"})
        for (const char* seed : {"1", "2"}) {
            SCOPED_TRACE(std::string(campaign) + " seed " + seed);
            const std::vector<std::string> args{"--autoplay", "--campaign", campaign,
                                                "--levels",   "1-10",       "--seed",
                                                seed,         "--assets",   dftest::assetsDir()};
            const auto native = dftest::runProgram(dftest::simPath(), args);
            const auto windows = wine(winSim(), args);
            ASSERT_EQ(native.exitCode, 0) << native.err;
            ASSERT_EQ(windows.exitCode, 0) << windows.err;
            EXPECT_EQ(native.lines.size(), 10u);
            EXPECT_EQ(windows.out, native.out);
        }
}

TEST(WindowsBuild, ExampleScriptDumpsAreTheNativeOnes) {
    SKIP_WITHOUT(winSim());
    int scripts = 0;
    for (const auto& e : fs::directory_iterator(dftest::sourceDir() + "/examples")) {
        if (e.path().extension() != ".sim")
            continue;
        ++scripts;
        SCOPED_TRACE(e.path().filename().string());
        // Each in a folder of its own: the scripts write their shots where they run.
        const std::string nativeDir = dftest::makeTempDir(), windowsDir = dftest::makeTempDir();
        const std::vector<std::string> common{"--script", e.path().string(), "--assets", dftest::assetsDir()};
        auto withStore = [&](const std::string& dir) {
            auto args = common;
            args.insert(args.end(), {"--store", dir + "/store.txt"});
            return args;
        };
        std::string nativeCommand = "cd '" + nativeDir + "' && exec '" + dftest::simPath() + "'";
        for (const std::string& a : withStore(nativeDir))
            nativeCommand += " '" + a + "'";
        const auto nat = dftest::runProgram("/bin/sh", {"-c", nativeCommand});
        const auto win = wine(winSim(), withStore(windowsDir), windowsDir);
        ASSERT_EQ(nat.exitCode, 0) << nat.err;
        ASSERT_EQ(win.exitCode, 0) << win.err;
        EXPECT_FALSE(nat.out.empty());
        EXPECT_EQ(win.out, nat.out);
    }
    EXPECT_GT(scripts, 0) << "no example scripts found";
}

TEST(WindowsBuild, TheLauncherDrawsTheMainMenuAsNativeDoes) {
    SKIP_WITHOUT(winLauncher());
    const df::Image native = nativeMenuShot();
    const df::Image windows = windowsMenuShot(winLauncher());
    ASSERT_EQ(windows.width, native.width);
    ASSERT_EQ(windows.height, native.height);
    EXPECT_LE(differingShare(windows, native, 8), 0.005);
    // The comparison sees a wrong picture: the same shot against a black frame differs everywhere.
    df::Image black = native;
    std::fill(black.rgba.begin(), black.rgba.end(), 0);
    EXPECT_GT(differingShare(windows, black, 8), 0.5);
}

TEST(WindowsBuild, HelpAndVersionAnswerFromTheWindowedGame) {
    SKIP_WITHOUT(winLauncher());
    const auto version = wine(winLauncher(), {"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out, "deepfeast " DF_VERSION "\r\n");
    const auto help = wine(winLauncher(), {"--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_NE(help.out.find("usage: deepfeast"), std::string::npos) << help.out;
}

TEST(WindowsBuild, TheStoreHazardsHoldOnWindows) {
    SKIP_WITHOUT(winStoreTest());
    const auto r = wine(winStoreTest(), {});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[  PASSED  ]"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("[  SKIPPED ]"), std::string::npos) << r.out;
}

TEST(WindowsBuild, TheInstallerInstallsAGameThatStartsAndUninstallsEveryFile) {
    SKIP_WITHOUT(winInstaller());
    // A prefix of its own, so that what is left afterwards is the uninstaller's doing alone.
    const std::string prefix = dftest::makeTempDir() + "/prefix";
    const fs::path drive = fs::path(prefix) / "drive_c";
    // Installed for the player alone, into a user folder no code page holds.
    const std::string user = "J\xC3\xBCrgen \xE6\xB5\x8B\xE8\xAF\x95";
    const std::string installDir = "C:\\users\\" + user + "\\Programs\\deepfeast";
    const fs::path installed = drive / "users" / user / "Programs" / "deepfeast";
    // Through cmd: NSIS takes /D= unquoted, spaces and all, as the end of its command line.
    const auto setup =
        wine("cmd", {"/c", windowsPath(winInstaller()) + " /S /CurrentUser /D=" + installDir}, ".", prefix);
    ASSERT_EQ(setup.exitCode, 0) << setup.err;
    waitForPrefix(prefix);

    std::set<std::string> expected = filesUnder(fs::path(kWinDir) / "stage" / kGame);
    ASSERT_FALSE(expected.empty());
    expected.insert("uninstall.exe");
    EXPECT_EQ(filesUnder(installed), expected);
    // The Start menu entry: a shortcut to the game somewhere under the prefix's Start menu.
    std::vector<fs::path> shortcuts;
    for (const auto& e : fs::recursive_directory_iterator(drive))
        if (e.path().filename() == "deepfeast.lnk")
            shortcuts.push_back(e.path());
    ASSERT_EQ(shortcuts.size(), 1u) << "no Start menu entry";
    EXPECT_NE(shortcuts[0].string().find("Start Menu"), std::string::npos) << shortcuts[0];

    // The installed game starts and draws its menu.
    const df::Image native = nativeMenuShot();
    const df::Image shot = windowsMenuShot((installed / "deepfeast.exe").string(), prefix);
    EXPECT_LE(differingShare(shot, native, 8), 0.005);

    const auto uninstall = wine((installed / "uninstall.exe").string(), {"/S"}, ".", prefix);
    EXPECT_EQ(uninstall.exitCode, 0) << uninstall.err;
    waitForPrefix(prefix);
    EXPECT_FALSE(fs::exists(installed)) << "left behind: " << ::testing::PrintToString(filesUnder(installed));
    EXPECT_FALSE(fs::exists(shortcuts[0])) << "the Start menu entry stayed";
}
