// A pack whose files are not the ones assetgen wrote: swapped, cut, altered in place, a sound that
// does not decode. The sim and the launcher name each such file as damaged, in the same words;
// and a folder whose manifest is not one is refused by both alike.
#include "engine/core/pack_manifest.hpp"
#include "tests/support/test_support.hpp"
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, not an error, so a missing file and an empty
// one look alike to the callers. Binary mode keeps the bytes as they are on disk, which sizes and
// checksums depend on.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    // The unnamed stream closes at the end of the statement, so the bytes are written before the
    // caller goes on. A failed write is not reported.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Lists `name` in the pack's manifest as it is now, as if assetgen had written it so: what is
// left to find the damage is decoding it.
void relist(const fs::path& pack, const std::string& name) {
    // Size and checksum come from the file as it is at this moment, so the damage has to be done
    // before the call.
    const std::string bytes = readBytes(pack / name);
    std::istringstream in(readBytes(pack / "MANIFEST.txt"));
    std::string text;
    // Only the line starting with "file NAME " is replaced. The space after the name keeps one
    // name from matching a longer one that begins with it.
    for (std::string line; std::getline(in, line);)
        text += (line.rfind("file " + name + " ", 0) == 0
                     ? df::PackManifest::fileLine(name, bytes.data(), bytes.size())
                     : line) +
                "\n";
    writeBytes(pack / "MANIFEST.txt", text);
}

// One way to spoil a fresh copy of the pack, with the report it must lead to. `says` is only the
// start of the detail, so that sizes and checksums need not be written into the table.
struct Damage {
    const char* what;
    std::function<void(const fs::path& pack)> make;
    const char* name; // the asset named damaged
    const char* says; // what follows "missing or unreadable asset \"NAME\": "
};

// The main menu shows these pictures and plays this track.
const Damage kDamages[] = {
    {"two pictures swapped",
     [](const fs::path& p) {
         // Both files are read before either is written; otherwise the second write would put back
         // what the first had just stored. bg.jpg ends up damaged too, but the row expects a
         // report on fengmianbg.jpg alone.
         const std::string a = readBytes(p / "fengmianbg.jpg"), b = readBytes(p / "bg.jpg");
         writeBytes(p / "fengmianbg.jpg", b);
         writeBytes(p / "bg.jpg", a);
     },
     "fengmianbg.jpg", "damaged picture: it has "},
    {"a picture cut short",
     [](const fs::path& p) {
         const std::string a = readBytes(p / "mainmenu/titlefish.png");
         writeBytes(p / "mainmenu/titlefish.png", a.substr(0, a.size() / 2));
     },
     "mainmenu/titlefish.png", "damaged picture: it has "},
    {"a picture altered in place",
     [](const fs::path& p) {
         std::string a = readBytes(p / "mainmenu/about.png");
         // XOR with a value other than zero is sure to change the byte while the length stays the
         // same, so a size check passes and the checksum has to find it. The file must not be
         // empty, since the index has to fall on a real byte.
         a[a.size() / 2] = char(a[a.size() / 2] ^ 0x5a);
         writeBytes(p / "mainmenu/about.png", a);
     },
     "mainmenu/about.png", "damaged picture: its bytes differ from the pack's (CRC-32 "},
    {"a sound swapped for another",
     [](const fs::path& p) {
         // The target is already in the pack, and without overwrite_existing copy_file would fail
         // instead of replacing it.
         fs::copy_file(p / "sound/levelup.mp3", p / "sound/menuMusic.mp3",
                       fs::copy_options::overwrite_existing);
     },
     "sound/menuMusic.mp3", "damaged music: it has "},
    {"a sound zeroed, listed as it is",
     [](const fs::path& p) {
         // The old length is read before writeBytes truncates the file, so the zeros take up
         // exactly as many bytes as the sound did.
         writeBytes(p / "sound/menuMusic.mp3",
                    std::string(readBytes(p / "sound/menuMusic.mp3").size(), '\0'));
         relist(p, "sound/menuMusic.mp3");
     },
     "sound/menuMusic.mp3", "damaged music: "},
};

// The damage is done to a copy, so the shared assets stay whole for the other rows and tests.
fs::path damagedPack(const Damage& d) {
    const fs::path pack = fs::path(dftest::makeTempDir()) / "pack";
    fs::copy(dftest::assetsDir(), pack, fs::copy_options::recursive);
    d.make(pack);
    return pack;
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// SDL's dummy drivers let the launcher run without a screen or a sound device.
const std::vector<std::string> kHeadless = {"-DISPLAY", "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy",
                                            "SDL_AUDIODRIVER=dummy"};

} // namespace

TEST(PackIntegrity, TheSimAndTheLauncherNameEachDamagedFile) {
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.what);
        const fs::path pack = damagedPack(d);
        const std::string said =
            std::string("deepfeast: missing or unreadable asset \"") + d.name + "\": " + d.says;

        const auto sim = dftest::runSim("run MainMenu\nframes 5\ndump\n", {"--assets", pack.string()});
        ASSERT_EQ(sim.exitCode, 0) << sim.err;
        // Checked with ASSERT, because indexing dumps[0] below needs an entry to be there.
        const auto dumps = sim.dumps();
        ASSERT_EQ(dumps.size(), 1u) << sim.out;
        EXPECT_EQ(dumps[0]["missing"], nlohmann::json::array({d.name})) << "only the damaged file";
        // Exactly one report: a damaged file must not be named again on later frames.
        EXPECT_EQ(countOf(sim.err, said), 1u) << sim.err;

        const auto launcher =
            dftest::runProgram(dftest::launcherPath(),
                               {"--assets", pack.string(), "--scene", "MainMenu", "--frames", "30", "--store",
                                dftest::makeTempDir() + "/s.txt"},
                               {}, kHeadless);
        EXPECT_EQ(launcher.exitCode, 0) << launcher.err;
        EXPECT_EQ(countOf(launcher.err, said), 1u) << launcher.err;
        // The two name it in the same words, detail and all.
        const auto line = [&](const std::string& err) {
            // Cuts from the report to the end of its line. Without a newline the length becomes
            // huge and substr stops at the end of the text.
            const auto at = err.find(said);
            return at == std::string::npos ? std::string() : err.substr(at, err.find('\n', at) - at);
        };
        // Compares the sizes and checksums as well, which `says` leaves out.
        EXPECT_EQ(line(sim.err), line(launcher.err));
    }
}

TEST(PackIntegrity, TheWholePackIsWhatItsManifestLists) {
    df::PackManifest m;
    std::string why;
    ASSERT_TRUE(m.load(dftest::assetsDir(), why)) << why;
    // Keeps a nearly empty manifest from passing the loop below with hardly anything to check.
    ASSERT_GT(m.files().size(), 200u);
    for (const auto& [name, listed] : m.files()) {
        const std::string bytes = readBytes(fs::path(dftest::assetsDir()) / name);
        EXPECT_EQ(m.checkBytes(name, bytes.data(), bytes.size()), "") << name;
    }
    // The loop above showed that listed files match their entries, so equal counts here mean that
    // no unlisted file lies in the folder. The manifest does not list itself and is left out of
    // the count.
    std::size_t onDisk = 0;
    for (const auto& e : fs::recursive_directory_iterator(dftest::assetsDir()))
        onDisk += e.is_regular_file() && e.path().filename() != "MANIFEST.txt";
    EXPECT_EQ(onDisk, m.files().size()) << "every file is listed, and only those";
}

TEST(PackIntegrity, AFolderWhoseManifestIsNotOneIsRefusedByBothAlike) {
    struct Case {
        const char* what;
        std::string manifest;
        std::string says;
    };
    const Case cases[] = {
        {"empty", "", "MANIFEST.txt is empty"},
        {"an old manifest without sizes", "file bg.jpg\n", "MANIFEST.txt is damaged (line 1: "},
        {"a bad digest", "file bg.jpg 46172 xyz\n", "MANIFEST.txt is damaged (line 1: "},
        {"a path out of the pack", "file ../store.txt 5 00000000\n",
         "MANIFEST.txt is damaged (line 1: a file outside the pack)"},
        {"text of another kind", "Dear diary,\n", "MANIFEST.txt is damaged (line 1: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path pack = fs::path(dftest::makeTempDir()) / "pack";
        fs::create_directories(pack);
        writeBytes(pack / "MANIFEST.txt", c.manifest);
        // The bracket stays open because most rows give only the beginning of the reason.
        const std::string said = "  " + pack.string() + ": holds no asset pack (" + c.says;
        const auto sim = dftest::runSim("dump\n", {"--assets", pack.string()});
        EXPECT_EQ(sim.exitCode, 1) << sim.err;
        EXPECT_TRUE(sim.dumps().empty());
        // The sim must name this folder directly after its heading, while the launcher below may
        // print the same line anywhere in its output.
        EXPECT_NE(sim.err.find("deepfeast: cannot find the game's asset pack; looked in:\n" + said),
                  std::string::npos)
            << sim.err;
        const auto launcher = dftest::runProgram(dftest::launcherPath(),
                                                 {"--assets", pack.string(), "--frames", "1"}, {}, kHeadless);
        EXPECT_EQ(launcher.exitCode, 1) << launcher.err;
        EXPECT_NE(launcher.err.find(said), std::string::npos) << launcher.err;
    }
    // Folders that are no pack at all, as the launcher already refused them.
    for (const std::string& folder :
         {std::string("/etc"), dftest::makeTempDir(), dftest::makeTempDir() + "/gone"}) {
        SCOPED_TRACE(folder);
        const auto sim = dftest::runSim("dump\n", {"--assets", folder});
        EXPECT_EQ(sim.exitCode, 1) << sim.err;
        // Only the folder and the colon are checked here; the reason that follows is left open.
        EXPECT_NE(sim.err.find("  " + folder + ": "), std::string::npos) << sim.err;
        EXPECT_EQ(sim.err.find("missing or unreadable asset"), std::string::npos) << "refused before playing";
    }
}
