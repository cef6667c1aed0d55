// The Windows build (scripts/windows) run under Wine: the same game to the byte as this build, the
// same main menu on screen, the store's hazards on Windows itself, and the installer's whole round
// trip. Skipped, saying why, where Wine or the Windows build is missing.
#include "engine/core/image.hpp"
#include "engine/sdl/sdl_media_loader.hpp"
#include "tests/support/test_support.hpp"
#include <algorithm>
#include <chrono>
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

// How long each Wine step may take before it is stopped and reported: far above what it takes
// on a loaded machine, far below the test's own time limit, so a hung step fails with its name.
constexpr int kBootSeconds = 240;    // wineboot making a fresh prefix
constexpr int kProgramSeconds = 300; // one Windows program: ten levels of autoplay, an installer
constexpr int kSettleSeconds = 60;   // the prefix's programs ending after an install

std::string wineserver() {
    return (fs::path(DF_WINE).parent_path() / "wineserver").string();
}

// Runs `argv` with Wine's settings for `prefix`, stopped (with everything it started) after
// `seconds`. A step that overran ends every program of the prefix and says so in `err`.
dftest::SimResult bounded(const std::string& what, int seconds, const std::vector<std::string>& argv,
                          const std::string& prefix, const std::string& cwd = ".") {
    std::string command = "cd '" + cwd + "' && exec timeout -k 10 " + std::to_string(seconds);
    for (const std::string& a : argv)
        command += " '" + a + "'";
    // Wine writes a Windows file name to the disk in the locale's character set: under a bare
    // machine's C locale a name like "Jürgen 测试" cannot be made at all. Names on disk are UTF-8.
    const std::vector<std::string> env{"WINEPREFIX=" + prefix, "WINEDEBUG=-all", "LC_ALL=C.UTF-8"};
    const auto started = std::chrono::steady_clock::now();
    dftest::SimResult r = dftest::runProgram("/bin/sh", {"-c", command}, {}, env);
    const auto took = std::chrono::steady_clock::now() - started;
    // timeout's own codes: 124 stopped by TERM, 137 by the KILL that followed.
    if ((r.exitCode == 124 || r.exitCode == 137) && took >= std::chrono::seconds(seconds)) {
        dftest::runProgram(wineserver(), {"-k"}, {}, env);
        r.err = what + " under Wine did not end within " + std::to_string(seconds) + " s and was stopped\n" +
                r.err;
    }
    return r;
}

// Waits until every program of a Wine prefix has ended (an uninstaller runs as a copy of itself).
bool waitForPrefix(const std::string& prefix, std::string& why) {
    const auto r =
        bounded("waiting for the prefix's programs to end", kSettleSeconds, {wineserver(), "-w"}, prefix);
    why = r.err;
    return r.exitCode == 0;
}

// Makes the prefix before a program runs in it. On a loaded machine Wine now and then leaves a
// new prefix without its system files ("could not load kernel32.dll"): that one is made again.
bool makePrefix(const std::string& prefix, std::string& why) {
    const fs::path kernel = fs::path(prefix) / "drive_c" / "windows" / "system32" / "kernel32.dll";
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::error_code ec;
        if (fs::exists(kernel, ec))
            return true;
        fs::remove_all(prefix, ec);
        // wineboot returns once the prefix is made; its services stay running, so waiting for
        // every program of the prefix to end here would wait for ever.
        why = bounded("wineboot", kBootSeconds, {DF_WINE, "wineboot", "--init"}, prefix).err;
    }
    return fs::exists(kernel);
}

// Runs a Windows program under Wine in `prefix` (the tests' own, never ~/.wine), from `cwd`.
dftest::SimResult wine(const std::string& exe, const std::vector<std::string>& args,
                       const std::string& cwd = ".", const std::string& prefix = DF_WINE_PREFIX) {
    if (std::string why; !makePrefix(prefix, why)) {
        dftest::SimResult failed;
        failed.err = "Wine could not make its prefix " + prefix + ": " + why;
        return failed;
    }
    std::vector<std::string> argv{DF_WINE, exe};
    argv.insert(argv.end(), args.begin(), args.end());
    return bounded(fs::path(exe).filename().string(), kProgramSeconds, argv, prefix, cwd);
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

// A copy of this build's pack in a folder whose name no code page holds, as a Windows user's is.
std::string packUnderAUserFolder() {
    const fs::path dir =
        fs::path(dftest::makeTempDir()) / "J\xC3\xBCrgen \xE6\xB5\x8B\xE8\xAF\x95" / "assets";
    fs::create_directories(dir.parent_path());
    fs::copy(dftest::assetsDir(), dir, fs::copy_options::recursive);
    return dir.string();
}

struct AutoplayCase {
    const char* campaign;
    const char* seed;
    const char* levels;
    bool packUnderUserFolder; // the pack read from a folder named in two other scripts
};

// The bound itself: a step that would run for ever is stopped on time and named, so a hung Wine
// fails one test with its reason instead of holding the whole suite.
TEST(WindowsBuild, AStepThatOverrunsIsStoppedAndNamed) {
    SKIP_WITHOUT(DF_WINE);
    const std::string prefix = dftest::makeTempDir() + "/prefix";
    const auto started = std::chrono::steady_clock::now();
    const auto r = bounded("the sleeper", 2, {"/bin/sh", "-c", "sleep 60 & exec sleep 60"}, prefix);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("the sleeper under Wine did not end within 2 s"), std::string::npos) << r.err;
    // A step that ends in time says nothing of the kind.
    const auto quick = bounded("a quick step", 20, {"/bin/true"}, prefix);
    EXPECT_EQ(quick.exitCode, 0);
    EXPECT_EQ(quick.err, "");
}

TEST(WindowsBuild, AutoplayLinesAreTheNativeOnesByteForByte) {
    SKIP_WITHOUT(winSim());
    const AutoplayCase cases[] = {
        {"normal", "1", "1-10", false},
        {"normal", "2", "1-10", false},
        {"shenghua", "1", "1-10", false},
        {"shenghua", "2", "1-10", false},
        // Seeds past 32 bits, which Windows' 32-bit long cannot hold.
        {"normal", "5000000000", "1-3", false},
        {"shenghua", "-3000000001", "1-3", false},
        {"normal", "9223372036854775807", "1-2", false},
        {"normal", "1", "1-2", true},
    };
    std::string userPack;
    for (const AutoplayCase& c : cases) {
        SCOPED_TRACE(std::string(c.campaign) + " seed " + c.seed + " levels " + c.levels +
                     (c.packUnderUserFolder ? " from a user folder" : ""));
        if (c.packUnderUserFolder && userPack.empty())
            userPack = packUnderAUserFolder();
        const std::string assets = c.packUnderUserFolder ? userPack : dftest::assetsDir();
        const std::vector<std::string> args{"--autoplay", "--campaign", c.campaign, "--levels", c.levels,
                                            "--seed",     c.seed,       "--assets", assets};
        const auto native = dftest::runProgram(dftest::simPath(), args);
        const auto windows = wine(winSim(), args);
        ASSERT_EQ(native.exitCode, 0) << native.err;
        ASSERT_EQ(windows.exitCode, 0) << windows.err;
        const std::string levels = c.levels;
        const std::size_t dash = levels.find('-');
        EXPECT_EQ(native.lines.size(),
                  std::stoul(levels.substr(dash + 1)) - std::stoul(levels.substr(0, dash)) + 1);
        EXPECT_EQ(windows.out, native.out);
        // Every asset was read: a pack the game found but could not open plays with holes.
        EXPECT_EQ(windows.err.find("missing or unreadable"), std::string::npos) << windows.err;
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
    std::string why;
    ASSERT_TRUE(waitForPrefix(prefix, why)) << why;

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
    EXPECT_TRUE(waitForPrefix(prefix, why)) << why;
    EXPECT_FALSE(fs::exists(installed)) << "left behind: " << ::testing::PrintToString(filesUnder(installed));
    EXPECT_FALSE(fs::exists(shortcuts[0])) << "the Start menu entry stayed";
}

// A replay is the game's inputs and its outcome: the same file verifies wherever it was recorded.
TEST(WindowsBuild, ReplaysRecordedOnEitherSideVerifyOnTheOther) {
    SKIP_WITHOUT(winSim());
    struct Case {
        const char* campaign;
        const char* level;
        const char* scheme;
    };
    for (const Case& c : {Case{"normal", "3", "touch"}, Case{"shenghua", "12", "tilt"}}) {
        SCOPED_TRACE(std::string(c.campaign) + " level " + c.level + " " + c.scheme);
        const std::string dir = dftest::makeTempDir();
        const std::string levels = std::string(c.level) + "-" + c.level;
        auto recording = [&](const std::string& file) {
            return std::vector<std::string>{"--autoplay",
                                            "--campaign",
                                            c.campaign,
                                            "--levels",
                                            levels,
                                            "--scheme",
                                            c.scheme,
                                            "--max-seconds",
                                            "120",
                                            "--assets",
                                            dftest::assetsDir(),
                                            "--record",
                                            file};
        };
        const std::string nativeFile = dir + "/native.replay", windowsFile = dir + "/windows.replay";
        const auto nativePlay = dftest::runProgram(dftest::simPath(), recording(nativeFile));
        const auto windowsPlay = wine(winSim(), recording(windowsFile));
        ASSERT_EQ(nativePlay.exitCode, 0) << nativePlay.err;
        ASSERT_EQ(windowsPlay.exitCode, 0) << windowsPlay.err;
        ASSERT_EQ(windowsPlay.out, nativePlay.out) << "the two recorded games differ";

        const std::vector<std::string> verifyNative{"--verify", nativeFile, "--assets", dftest::assetsDir()};
        const std::vector<std::string> verifyWindows{"--verify", windowsFile, "--assets",
                                                     dftest::assetsDir()};
        const auto onWindows = wine(winSim(), verifyNative);
        const auto onNative = dftest::runProgram(dftest::simPath(), verifyWindows);
        EXPECT_EQ(onWindows.exitCode, 0) << onWindows.out << onWindows.err;
        EXPECT_EQ(onNative.exitCode, 0) << onNative.out << onNative.err;
        EXPECT_NE(onWindows.out.find("\"result\":\"equal\""), std::string::npos) << onWindows.out;
        EXPECT_NE(onNative.out.find("\"result\":\"equal\""), std::string::npos) << onNative.out;
    }
}
