// `cmake --install` into a scratch DESTDIR, then the installed launcher plays from that tree alone.
#include "tests/install/install_support.hpp"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// One install per test program: the tree is read by every test below.
const std::string& installedRoot() {
    static const std::string root = [] {
        const std::string dest = dftest::makeTempDir();
        auto r = dftest::runProgram(DF_CMAKE_COMMAND, {"--install", DF_BINARY_DIR, "--prefix", "/usr"}, {},
                                    {"DESTDIR=" + dest});
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        return dest + "/usr";
    }();
    return root;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(Install, PutsEveryFileWhereTheDesktopLooks) {
    const std::string root = installedRoot();
    const std::string id = "org.deepfeast.deepfeast";
    std::vector<std::string> files = {
        "games/deepfeast",
        "share/games/deepfeast/assets/MANIFEST.txt",
        "share/games/deepfeast/assets/icon.png",
        "share/games/deepfeast/assets@2x/MANIFEST.txt",
        "share/games/deepfeast/assets@2x/bg.jpg",
        "share/applications/" + id + ".desktop",
        "share/metainfo/" + id + ".metainfo.xml",
        "share/man/man6/deepfeast.6.gz",
        "share/doc/deepfeast/copyright",
        "share/doc/deepfeast/changelog.gz",
        "share/icons/hicolor/scalable/apps/" + id + ".svg",
    };
    for (int size : {16, 32, 48, 64, 128, 256})
        files.push_back("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                        "/apps/" + id + ".png");
    for (const std::string& f : files)
        EXPECT_TRUE(fs::is_regular_file(root + "/" + f)) << "not installed: " << f;
    EXPECT_TRUE((fs::status(root + "/games/deepfeast").permissions() & fs::perms::owner_exec) !=
                fs::perms::none);

    // The installed pack is the build's pack, file for file.
    std::ifstream manifest(root + "/share/games/deepfeast/assets/MANIFEST.txt");
    int listed = 0;
    for (std::string line; std::getline(manifest, line);) {
        // "file PATH SIZE CRC32"; frame lines name no file.
        std::istringstream words(line);
        std::string kind, name;
        words >> kind >> name;
        if (kind != "file" || name.empty())
            continue;
        ++listed;
        EXPECT_EQ(readFile(root + "/share/games/deepfeast/assets/" + name),
                  readFile(dftest::assetsDir() + "/" + name))
            << name;
    }
    EXPECT_GT(listed, 200);

    // Each icon is the size its folder says (PNG header: width and height at bytes 16..23).
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string png = readFile(root + "/share/icons/hicolor/" + std::to_string(size) + "x" +
                                         std::to_string(size) + "/apps/" + id + ".png");
        ASSERT_GT(png.size(), 24u);
        auto be32 = [&](std::size_t at) {
            return (unsigned(std::uint8_t(png[at])) << 24) | (unsigned(std::uint8_t(png[at + 1])) << 16) |
                   (unsigned(std::uint8_t(png[at + 2])) << 8) | unsigned(std::uint8_t(png[at + 3]));
        };
        EXPECT_EQ(be32(16), unsigned(size));
        EXPECT_EQ(be32(20), unsigned(size));
    }
    const std::string svg = readFile(root + "/share/icons/hicolor/scalable/apps/" + id + ".svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);

    const std::string desktop = readFile(root + "/share/applications/" + id + ".desktop");
    EXPECT_NE(desktop.find("\nExec=deepfeast\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("\nIcon=" + id + "\n"), std::string::npos) << desktop;
}

TEST(Install, InstalledLauncherFindsItsPackAndShowsTheMainMenu) {
    const std::string root = installedRoot();
    const std::string launcher = root + "/games/deepfeast";

    // It found the installed pack, not the build's, and needs no build folder to load.
    auto help = installtest::runHeadless(launcher, {"--help"});
    ASSERT_EQ(help.exitCode, 0) << help.err;
    EXPECT_NE(
        help.out.find("Asset pack: " + root + "/share/games/deepfeast/assets (installed beside the program)"),
        std::string::npos)
        << help.out;
    auto version = installtest::runHeadless(launcher, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "deepfeast " DF_VERSION "\n");

    const std::string shot = dftest::makeTempDir() + "/menu.png";
    auto r = installtest::runHeadless(launcher, {"--frames", "40", "--seed", "1", "--shot", shot, "--store",
                                                 dftest::makeTempDir() + "/store.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "") << "nothing missing, nothing else to say";
    // The sim's main menu at the same frame, drawn by the headless backend: nearly the same
    // pixels; another screen is far off, so the measure tells screens apart.
    const double menu = installtest::meanDifference(shot, installtest::simShot("MainMenu", 40));
    const double help1 = installtest::meanDifference(shot, installtest::simShot("Help1Layer", 40));
    EXPECT_GE(menu, 0);
    EXPECT_LT(menu, 2.0);
    EXPECT_GT(help1, 20.0);
}
