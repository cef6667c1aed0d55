// Saves the game must not lose: unreadable, odd or full places, played through the real driver;
// and two copies of the game on one save.
#include "tests/support/test_support.hpp"
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const kSaved = "coins=500\nskill1_count=7\n";

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Everything under `folder` as one comparable text: each entry's name, type, mode and (for files)
// bytes, the lock file left out (it is the one thing the game may add).
std::string snapshot(const std::string& folder) {
    std::vector<std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string rel = fs::relative(e.path(), folder).string();
        if (rel.ends_with(".lock"))
            continue;
        struct stat st {};
        lstat(e.path().c_str(), &st);
        std::ostringstream line;
        line << rel << " mode=" << std::oct << st.st_mode << std::dec;
        if (S_ISREG(st.st_mode)) {
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            line << " bytes=" << std::hash<std::string>{}(bytes.str()) << "/" << bytes.str().size();
        }
        entries.push_back(line.str());
    }
    std::sort(entries.begin(), entries.end());
    std::string all;
    for (const auto& e : entries)
        all += e + "\n";
    return all;
}

std::string readText(const std::string& path);

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Root reads and writes through any permission; the permission rows play as "nobody" then.
bool runsAsRoot() {
    return geteuid() == 0;
}

// "nobody" can start the driver only when every folder above the build and the pack lets others
// through: a build inside a private folder (mktemp -d makes one) cannot be run as another user.
bool othersCanReach(const fs::path& path) {
    for (fs::path p = fs::absolute(path).parent_path(); !p.empty(); p = p.parent_path()) {
        struct stat st {};
        if (stat(p.c_str(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return false;
        if (p == p.root_path())
            break;
    }
    return true;
}

// Where a store on a device or at "/" would put its lock file or the launcher's settings: none of
// these may appear.
std::string outsideTheFolder() {
    std::string seen;
    for (const char* p : {"/dev/null.lock", "/dev/zero.lock", "/dev/full.lock", "/dev/launcher.txt",
                          "/dev/launcher.txt.lock", "/.lock", "/launcher.txt", "/launcher.txt.lock"}) {
        struct stat st {};
        if (lstat(p, &st) == 0)
            seen += std::string(p) + "\n";
    }
    return seen;
}

// Runs the driver on `script` with `store`, never for more than 30 s (a save that blocks fails
// the row instead of hanging the test), as an unprivileged user when asked and possible.
dftest::SimResult playOn(const std::string& store, const std::string& script, bool unprivileged) {
    std::vector<std::string> args{"30"};
    if (unprivileged && runsAsRoot())
        args.insert(args.end(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    args.insert(args.end(),
                {dftest::simPath(), "--store", store, "--assets", dftest::assetsDir(), "--null-render"});
    return dftest::runProgram("/usr/bin/timeout", args, script);
}

// A small tmpfs mounted for one row; needs root and a kernel that lets this process mount.
class TmpMount {
  public:
    explicit TmpMount(const std::string& at, const char* options) : m_at(at) {
        fs::create_directories(at);
        m_ok = mount("tmpfs", at.c_str(), "tmpfs", 0, options) == 0;
        if (!m_ok)
            m_why = std::strerror(errno);
    }
    ~TmpMount() {
        if (m_ok)
            umount2(m_at.c_str(), MNT_DETACH);
    }
    bool ok() const { return m_ok; }
    const std::string& why() const { return m_why; }
    bool makeReadOnly() {
        return mount(nullptr, m_at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

  private:
    std::string m_at, m_why;
    bool m_ok = false;
};

// Spends two skills in play: two flushes, so a failure said "once" is seen being said once.
const char* const kSpendTwoSkills = "set fish_type 1\nset CAOZUO_TYPE 3\nset level_count 2\nrun GameLayer\n"
                                    "frames 200\npress gamemenu/sls_bright0.png\nframes 5\n"
                                    "press gamemenu/sls_bright1.png\nframes 30\ndump\n";

struct Hazard {
    const char* name;
    bool unprivileged;        // permissions are the hazard: root would read and write through them
    const char* mountOptions; // "" = no mount; else the row's folder is a tmpfs with these options
    // Makes the hazard in `folder` and returns the save path to play with; "" when it cannot.
    std::function<std::string(const std::string& folder, TmpMount* mount)> make;
    const char* message;  // what stderr (once) and the dump's storeError say
    const char* detail;   // the cause named in the message
    int skill1AfterSpend; // 6: the game read the save; 2: it plays with the default of 3
};

void PrintTo(const Hazard& h, std::ostream* out) {
    *out << h.name;
}

void playHazard(const Hazard& h) {
    if (*h.mountOptions && !runsAsRoot())
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    if (h.unprivileged && runsAsRoot() &&
        !(othersCanReach(dftest::simPath()) && othersCanReach(dftest::assetsDir() + "/MANIFEST.txt"))) {
        GTEST_SKIP() << "the build sits in a folder that \"nobody\" cannot enter";
    }
    const std::string top = dftest::makeTempDir();
    chmod(top.c_str(), 0755);
    const std::string folder = top + "/save";
    std::unique_ptr<TmpMount> mount;
    if (*h.mountOptions) {
        mount = std::make_unique<TmpMount>(folder, h.mountOptions);
        if (!mount->ok()) {
            GTEST_SKIP() << "cannot mount a tmpfs here (" << mount->why() << ")";
        }
    } else {
        fs::create_directories(folder);
    }
    chmod(folder.c_str(), 0777);
    const std::string store = h.make(folder, mount.get());
    ASSERT_FALSE(store.empty()) << "could not make the hazard";
    const std::string before = snapshot(top);
    const std::string outsideBefore = outsideTheFolder();

    const dftest::SimResult r = playOn(store, kSpendTwoSkills, h.unprivileged);
    ASSERT_EQ(r.exitCode, 0) << "the game must play on\n" << r.err;
    const auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 1u) << r.out;
    const auto& d = dumps[0];
    EXPECT_EQ(d["scene"], "GameLayer");
    EXPECT_EQ(d["globals"]["skill1_count"], h.skill1AfterSpend);
    EXPECT_EQ(d["globals"]["skill2_count"], 2) << "both skills were spent";
    ASSERT_TRUE(d["storeError"].is_string()) << d["storeError"];
    const std::string error = d["storeError"];
    EXPECT_NE(error.find(h.message), std::string::npos) << error;
    EXPECT_NE(error.find(h.detail), std::string::npos) << error;
    EXPECT_EQ(countOf(r.err, h.message), 1u) << "said once:\n" << r.err;
    EXPECT_EQ(snapshot(top), before) << "what the player had is there, unchanged";
    EXPECT_EQ(outsideTheFolder(), outsideBefore) << "nothing made beside a device or at the top";
}

std::string plainSave(const std::string& folder) {
    writeFile(folder + "/store.txt", kSaved);
    return folder + "/store.txt";
}

} // namespace

// Each hazard is a test of its own, so a row that cannot run here is reported as skipped.
class StoreHazardRows : public ::testing::TestWithParam<Hazard> {};

TEST_P(StoreHazardRows, WhatCannotBeReadOrReplacedIsKeptAndSaidOnce) {
    playHazard(GetParam());
}

const Hazard kHazards[] = {
    {"unreadable file", true, "",
     [](const std::string& f, TmpMount*) {
         const std::string p = plainSave(f);
         chmod(p.c_str(), 0);
         return p;
     },
     "cannot read the save file", "Permission denied", 2},
    {"a folder", false, "",
     [](const std::string& f, TmpMount*) {
         fs::create_directories(f + "/store.txt");
         writeFile(f + "/store.txt/inside.txt", kSaved);
         return f + "/store.txt";
     },
     "cannot read the save file", "a folder", 2},
    {"a FIFO", false, "",
     [](const std::string& f, TmpMount*) {
         const std::string p = f + "/store.txt";
         return mkfifo(p.c_str(), 0644) == 0 ? p : std::string();
     },
     "cannot read the save file", "a FIFO", 2},
    {"huge file", false, "",
     [](const std::string& f, TmpMount*) {
         const std::string p = f + "/store.txt";
         writeFile(p, std::string(kSaved) + std::string(3 << 20, '#'));
         return p;
     },
     "cannot read the save file", "larger than 1 MiB", 2},
    {"read-only folder", true, "",
     [](const std::string& f, TmpMount*) {
         const std::string p = plainSave(f);
         chmod(f.c_str(), 0555);
         return p;
     },
     "cannot save to", "Permission denied", 6},
    {"read-only filesystem", false, "size=256k",
     [](const std::string& f, TmpMount* m) {
         const std::string p = plainSave(f);
         return m->makeReadOnly() ? p : std::string();
     },
     "cannot save to", "Read-only file system", 6},
    {"full filesystem", false, "size=64k",
     [](const std::string& f, TmpMount*) {
         const std::string p = plainSave(f);
         // Fill every block that is left.
         const int fd = open((f + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
         const std::string block(4096, 'x');
         while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
         }
         while (fd >= 0 && write(fd, block.data(), 1) > 0) {
         }
         close(fd);
         return p;
     },
     "cannot save to", "No space left on device", 6},
    {"text that is not a store", false, "",
     [](const std::string& f, TmpMount*) {
         writeFile(f + "/store.txt", "Dear diary,\nthe sea was calm today.\n");
         return f + "/store.txt";
     },
     "so it may not be one; it is left as it is", "holds no key=value line", 2},
    {"mostly damaged", false, "",
     [](const std::string& f, TmpMount*) {
         writeFile(f + "/store.txt", "coins=500\nskill1_count: 7\nnot a line at all\n");
         return f + "/store.txt";
     },
     "so it may not be one; it is left as it is", "more damaged lines (2) than good ones (1)", 2},
    {"mode 0444", false, "",
     [](const std::string& f, TmpMount*) {
         const std::string p = plainSave(f);
         chmod(p.c_str(), 0444);
         return p;
     },
     "cannot be replaced", "write-protected (mode 0444)", 6},
    {"a symlink to /dev/null", false, "",
     [](const std::string& f, TmpMount*) {
         fs::create_symlink("/dev/null", f + "/store.txt");
         return f + "/store.txt";
     },
     "cannot read the save file", "a device", 2},
    {"a symlink to /dev/zero", false, "",
     [](const std::string& f, TmpMount*) {
         fs::create_symlink("/dev/zero", f + "/store.txt");
         return f + "/store.txt";
     },
     "cannot read the save file", "a device", 2},
    {"/dev/full", false, "", [](const std::string&, TmpMount*) { return std::string("/dev/full"); },
     "cannot read the save file /dev/full", "a device", 2},
    {"a store in a missing folder", false, "",
     [](const std::string& f, TmpMount*) { return f + "/gone/deeper/store.txt"; }, "cannot be replaced",
     "/gone/deeper does not exist", 2},
    {"the top folder /", false, "", [](const std::string&, TmpMount*) { return std::string("/"); },
     "cannot read the save file / ", "a folder", 2},
};

INSTANTIATE_TEST_SUITE_P(Saves, StoreHazardRows, ::testing::ValuesIn(kHazards),
                         [](const ::testing::TestParamInfo<Hazard>& info) {
                             std::string name = info.param.name;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

TEST(StoreHazards, ADamagedLineIsDroppedOnlyOnceTheSaveIsCopiedAside) {
    const std::string folder = dftest::makeTempDir();
    const std::string store = folder + "/store.txt";
    const std::string original = std::string(kSaved) + std::string("level_count=\0"
                                                                   "12\n",
                                                                   16);
    writeFile(store, original);
    const std::string before = snapshot(folder);

    const dftest::SimResult r = playOn(store, kSpendTwoSkills, false);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 1u) << r.out;
    const auto& d = dumps[0];
    EXPECT_TRUE(d["storeError"].is_null()) << d["storeError"];
    EXPECT_EQ(d["storeFile"]["skill1_count"], 6) << "the save goes on being written";
    EXPECT_EQ(d["storeFile"]["coins"], 500);
    std::vector<std::string> copies;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with("store.txt.damaged-"))
            copies.push_back(e.path().string());
    ASSERT_EQ(copies.size(), 1u) << snapshot(folder);
    EXPECT_EQ(readText(copies[0]), original) << "the copy is the save as it was, NUL and all";
    // The notice strip tells the player where the copy went.
    const std::string shown = d["notice"].dump();
    EXPECT_NE(
        shown.find("had 1 damaged line(s), dropped at this save; the file as it was is kept in " + copies[0]),
        std::string::npos)
        << shown;
    EXPECT_EQ(countOf(r.err, "the file as it was is kept in"), 1u)
        << "said once, though the game saved twice";
    // Everything else in the folder is as it was.
    std::string rest = snapshot(folder);
    const auto cut = [](std::string text, const std::string& start) {
        const auto at = text.find(start);
        return at == std::string::npos ? text : text.erase(at, text.find('\n', at) + 1 - at);
    };
    rest = cut(cut(rest, "store.txt mode="), "store.txt.damaged-");
    EXPECT_EQ(rest, cut(before, "store.txt mode="));
}

TEST(StoreHazards, TheLauncherMakesNothingBesideADeviceOrInAMissingFolder) {
    const std::string top = dftest::makeTempDir();
    fs::create_symlink("/dev/zero", top + "/zero.txt");
    fs::create_directories(top + "/settings-folder");
    fs::create_directories(top + "/settings-folder/launcher.txt");
    writeFile(top + "/settings-folder/store.txt", kSaved);
    struct Case {
        std::string store;
        std::string says;
    };
    const Case cases[] = {
        {"/dev/full", "cannot read the save file /dev/full (it is a device, not a file)"},
        {top + "/zero.txt", "cannot read the save file " + top + "/zero.txt (it is a device, not a file)"},
        {"/", "cannot read the save file / (it is a folder, not a file)"},
        {top + "/missing/store.txt", "its folder " + top + "/missing does not exist"},
        // The launcher's own file names itself, and says the game's progress is saved all the same.
        {top + "/settings-folder/store.txt", "cannot read the display settings file " + top +
                                                 "/settings-folder/launcher.txt (it is a folder, not a "
                                                 "file); using the default display settings and "
                                                 "leaving the file as it is: display settings are not saved "
                                                 "this run; the game's progress is still "
                                                 "saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store);
        const std::string before = snapshot(top);
        const std::string outsideBefore = outsideTheFolder();
        const auto r = dftest::runProgram(
            dftest::launcherPath(), {"--store", c.store, "--assets", dftest::assetsDir(), "--frames", "30"},
            {}, {"-DISPLAY", "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(countOf(r.err, c.says), 1u) << r.err;
        EXPECT_EQ(snapshot(top), before);
        EXPECT_EQ(outsideTheFolder(), outsideBefore);
    }
    EXPECT_FALSE(fs::exists(top + "/missing"));
}

TEST(StoreHazards, ASymlinkedSaveIsWrittenThroughToItsTarget) {
    const std::string top = dftest::makeTempDir();
    fs::create_directories(top + "/data");
    fs::create_directories(top + "/real");
    writeFile(top + "/real/saved.txt", kSaved);
    fs::create_symlink("../real/saved.txt", top + "/data/store.txt");

    const dftest::SimResult r = playOn(top + "/data/store.txt", kSpendTwoSkills, false);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 1u) << r.out;
    EXPECT_TRUE(dumps[0]["storeError"].is_null()) << dumps[0]["storeError"];
    EXPECT_EQ(dumps[0]["storeFile"]["skill1_count"], 6) << "read through the link and written back";
    EXPECT_TRUE(fs::is_symlink(top + "/data/store.txt")) << "the link stays a link";
    EXPECT_EQ(fs::read_symlink(top + "/data/store.txt"), "../real/saved.txt");
    std::ifstream in(top + "/real/saved.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("skill1_count=6\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("coins=500\n"), std::string::npos) << text.str();
    std::vector<std::string> data;
    for (const auto& e : fs::directory_iterator(top + "/data"))
        data.push_back(e.path().filename().string());
    EXPECT_EQ(data, std::vector<std::string>{"store.txt"}) << "no temporary or lock file beside the link";
}

// --- Two copies on one save ---

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Waits (bounded) until `path` holds `text`.
bool waitForText(const std::string& path, const std::string& text) {
    for (int i = 0; i < 3000; ++i) {
        if (readText(path) == text)
            return true;
        usleep(10000);
    }
    return false;
}

} // namespace

TEST(StoreLock, ASecondCopyPlaysReadOnlyAndNeverUndoesTheFirst) {
    const std::string folder = dftest::makeTempDir();
    const std::string store = folder + "/store.txt";
    writeFile(store, kSaved);
    // The first copy saves, then stops in the middle of its run on a shot into a FIFO (opening
    // one for writing waits for a reader), so the second copy runs while the first holds the save.
    const std::string gate = folder + "/gate.png";
    ASSERT_EQ(mkfifo(gate.c_str(), 0644), 0);
    dftest::SimResult first;
    std::thread firstCopy([&] {
        first = dftest::runProgram(dftest::simPath(), {"--store", store, "--assets", dftest::assetsDir()},
                                   "store coins 450\nshot " + gate + "\nstore skill3_count 1\ndump\n");
    });
    const bool firstSaved = waitForText(store, "coins=450\nskill1_count=7\n");
    EXPECT_TRUE(firstSaved) << readText(store);

    // The second copy sees the save as it is, plays, and its spending never reaches the file.
    const auto second = playOn(store, kSpendTwoSkills, false);
    // A write asked of it is refused and says why.
    const auto refused = playOn(store, "store coins 1\n", false);

    // Let the first copy go on.
    const int fd = open(gate.c_str(), O_RDONLY);
    char buf[4096];
    while (fd >= 0 && read(fd, buf, sizeof buf) > 0) {
    }
    close(fd);
    firstCopy.join();
    ASSERT_TRUE(firstSaved);

    ASSERT_EQ(second.exitCode, 0) << second.err;
    const auto d2 = second.dumps();
    ASSERT_EQ(d2.size(), 1u) << second.out;
    EXPECT_EQ(d2[0]["globals"]["skill1_count"], 6) << "it read the save";
    EXPECT_EQ(d2[0]["storeFile"]["coins"], 450) << "as the first copy left it";
    EXPECT_EQ(d2[0]["storeFile"]["skill1_count"], 7) << "and wrote nothing";
    ASSERT_TRUE(d2[0]["storeError"].is_string());
    EXPECT_NE(std::string(d2[0]["storeError"]).find("in use by another copy of the game (process"),
              std::string::npos)
        << d2[0]["storeError"];
    EXPECT_EQ(countOf(second.err, "in use by another copy of the game"), 1u) << second.err;
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("in use by another copy of the game"), std::string::npos) << refused.err;

    // The first copy's later write keeps everything it had, and nothing of the second's.
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(readText(store), "coins=450\nskill1_count=7\nskill3_count=1\n");

    // Once the first copy has ended, the next one saves again.
    const auto next = playOn(store, "store coins 5\ndump\n", false);
    ASSERT_EQ(next.exitCode, 0) << next.err;
    ASSERT_EQ(next.dumps().size(), 1u);
    EXPECT_TRUE(next.dumps()[0]["storeError"].is_null());
    EXPECT_EQ(next.dumps()[0]["storeFile"]["coins"], 5);
}

TEST(StoreLock, TheLauncherAlsoPlaysReadOnlyBesideAnotherCopy) {
    const std::string store = dftest::makeTempDir() + "/store.txt";
    writeFile(store, kSaved);
    df::SettingsStore first; // this process is the copy that holds the save
    first.open(store);
    ASSERT_FALSE(first.isReadOnly());
    // The launcher opens the same engine store as the driver, so it says the same and writes nothing.
    const auto r = dftest::runProgram(
        dftest::launcherPath(), {"--store", store, "--assets", dftest::assetsDir(), "--frames", "30"}, {},
        {"-DISPLAY", "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string said = "the save file " + store + " is in use by another copy of the game (process " +
                             std::to_string(getpid()) + "); this copy plays but saves nothing";
    EXPECT_EQ(countOf(r.err, said), 1u) << r.err;
    EXPECT_EQ(readText(store), kSaved) << "the launcher wrote nothing";
}
