// The settings store: file format, damaged lines, atomic flush under faults and kills.
#include "engine/core/posix_file_storage.hpp"
#include "engine/core/rand48.hpp"
#include "engine/core/settings_store.hpp"
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using df::PosixFileStorage;
using df::SettingsStore;

using namespace std::string_literals;

namespace {

// mkdtemp replaces the X's in place, which is why the path is built in a string whose own buffer
// can be written to. ADD_FAILURE is used because ASSERT macros need a function returning void.
std::string tempFolder() {
    std::string templ = (std::filesystem::temp_directory_path() / "df-store-XXXXXX").string();
    if (!mkdtemp(templ.data()))
        ADD_FAILURE() << "mkdtemp failed";
    return templ;
}

// Binary mode keeps "\r" and NUL bytes as they are. A file that cannot be opened gives "", the
// same as an empty one, so callers who need to know the file exists must check that separately.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the old content. The stream is closed on return, so a store opened next sees the
// complete text, including any NUL inside the string.
void writeAll(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Directory iteration has no fixed order, so the names are sorted to compare with a literal list.
// "store.txt.damaged-..." sorts between "store.txt" and "store.txt.lock", which the damaged-copy
// test relies on when it takes entry 1.
std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test a new folder and a path in it where no file exists yet. Stores local to a test
// body are destroyed before TearDown removes the folder.
class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = tempFolder();
        path = folder + "/store.txt";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string folder, path;
};

} // namespace

TEST_F(StoreTest, RoundTripWritesSortedKeyValueLines) {
    SettingsStore s;
    s.open(path);
    EXPECT_EQ(s.getInt("coins", 60), 60) << "a missing file is an empty store";
    ASSERT_TRUE(s.setInt("zeta", 1));
    // Written as a subtraction because 2147483648 does not fit in a 32-bit int, so -2147483648
    // would be a negated wider literal.
    ASSERT_TRUE(s.setInt("alpha", -2147483647 - 1));
    ASSERT_TRUE(s.setInt("level_count", 2147483647));
    ASSERT_TRUE(s.setInt("jifen0", 0));
    ASSERT_TRUE(s.flush());
    // The keys were set in the order zeta, alpha, level_count, jifen0; the file has them sorted,
    // so the same values give the same bytes whatever the order of the calls.
    EXPECT_EQ(readAll(path), "alpha=-2147483648\njifen0=0\nlevel_count=2147483647\nzeta=1\n");
    SettingsStore again;
    // The first store is still open here, so this one opens as a read-only second store. Reading
    // back does not need the lock.
    again.open(path);
    EXPECT_EQ(again.values(), s.values());
    EXPECT_EQ(again.getInt("alpha", 0), -2147483647 - 1);
    EXPECT_EQ(SettingsStore::readFile(path), s.values());
    EXPECT_EQ(folderEntries(folder), (std::vector<std::string>{"store.txt", "store.txt.lock"}))
        << "no temporary file left behind";
}

TEST_F(StoreTest, KeysMustBePlainIdentifiers) {
    struct Case {
        std::string key;
        bool ok;
    };
    // Accepted keys are ASCII letters, digits and underscores, not starting with a digit. A key
    // holding '=' or a newline would change how its own line is split when the file is read back.
    const Case cases[] = {{"coins", true},        {"_x9", true},         {"A_b_C", true},    {"", false},
                          {"9lives", false},      {"with space", false}, {"a=b", false},     {"a\nb", false},
                          {"caf\xc3\xa9", false}, {"semi;colon", false}, {"dash-key", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        SettingsStore s;
        s.open(path);
        EXPECT_EQ(s.setInt(c.key, 5), c.ok);
        // The fallback -1 differs from the 5 just offered, so a refused key shows that nothing was
        // stored, not merely that setInt returned false.
        EXPECT_EQ(s.getInt(c.key, -1), c.ok ? 5 : -1);
        EXPECT_EQ(SettingsStore::isValidKey(c.key), c.ok);
    }
}

TEST_F(StoreTest, DamagedLinesAreSkippedAndGoodNeighboursKept) {
    struct Case {
        const char* line;
        bool kept;
        int value;
    };
    // Blanks around the key and the value are trimmed, as is a trailing "\r", but a blank inside
    // either one damages the line. A number must use the entire value and fit an int: 2147483647
    // is kept, while 2147483648 is dropped, not wrapped or clamped.
    const Case cases[] = {
        {"good=5", true, 5},
        {"good=-17", true, -17},
        {"good=+8", true, 8},
        {"  good = 12  ", true, 12},
        {"good=12\r", true, 12},
        {"good=2147483647", true, 2147483647},
        {"good=-2147483648", true, -2147483647 - 1},
        {"good", false, 0},
        {"=5", false, 0},
        {"good=", false, 0},
        {"good=abc", false, 0},
        {"good=12abc", false, 0},
        {"good=1 2", false, 0},
        {"good=1.5", false, 0},
        {"good=0x10", false, 0},
        {"good=2147483648", false, 0},
        {"good=-2147483649", false, 0},
        {"good=99999999999999999999999", false, 0},
        {"go od=1", false, 0},
        {"1good=1", false, 0},
        {"good==1", false, 0},
        {"good=--1", false, 0},
        {"# good=1", false, 0},
        {"\x01\x02\xff=1", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The tested line sits between two good ones, after a blank line and a comment, so a
        // parser that stops early loses "after" and one that swallows too much loses a neighbour.
        writeAll(path, "before=1\n\n# a comment\n" + std::string(c.line) + "\nafter=2");
        SettingsStore s;
        s.open(path);
        EXPECT_EQ(s.getInt("before", 0), 1);
        EXPECT_EQ(s.getInt("after", 0), 2) << "the last line needs no newline";
        // Counting the key tells a dropped line from one stored as 0, which getInt with a fallback
        // of 0 could not.
        EXPECT_EQ(s.values().count("good"), c.kept ? 1u : 0u);
        if (c.kept) {
            EXPECT_EQ(s.getInt("good", 0), c.value);
        }
    }
}

TEST_F(StoreTest, BinaryGarbageNeverCrashes) {
    // A fixed seed makes the 200 inputs the same on each run, so a failure can be repeated.
    df::seedRand48(3);
    for (int iter = 0; iter < 200; ++iter) {
        std::string junk;
        const int n = int(df::rand48() % 400);
        for (int i = 0; i < n; ++i)
            junk.push_back(char(df::rand48() % 256));
        // The newline after the junk ends its last line; without it "last=9" would be joined to
        // random bytes and could be lost for good reason.
        writeAll(path, "keep=7\n" + junk + "\nlast=9\n");
        SettingsStore s;
        s.open(path);
        EXPECT_EQ(s.getInt("keep", 0), 7);
        EXPECT_EQ(s.getInt("last", 0), 9);
        // Random bytes may happen to form a valid line, so extra keys are allowed as long as each
        // obeys the key rule.
        for (const auto& [k, v] : s.values())
            EXPECT_TRUE(SettingsStore::isValidKey(k)) << k;
    }
}

TEST_F(StoreTest, FlushFailedAtEachStepLeavesACompleteFile) {
    struct Case {
        const char* step;
        bool newFileInPlace;
    };
    // The cases follow the order of a flush. Up to and including a failed rename, the old file is
    // still in place. A failed dirsync comes after the rename, so the new text is already visible,
    // yet flush returns false.
    const Case cases[] = {{"write", false}, {"fsync", false}, {"rename", false}, {"dirsync", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        writeAll(path, "coins=10\nlevel_count=3\n");
        const std::string oldText = readAll(path);
        auto file = std::make_unique<PosixFileStorage>(path);
        // Ownership moves into the store below; this raw pointer stays usable for as long as the
        // store keeps that storage, and lets the test change the hook later.
        PosixFileStorage* hooked = file.get();
        std::vector<std::string> steps;
        // The hook is called with the name of each step, and returning false makes that step fail.
        // It refers to the local list of steps, which is declared before the store and so outlives
        // it.
        hooked->setFaultHook([&](const char* step) {
            steps.push_back(step);
            return std::string(step) != c.step;
        });
        SettingsStore s;
        s.open(std::move(file));
        s.setInt("coins", 99);
        s.setInt("skill1", 4);
        EXPECT_FALSE(s.flush());
        EXPECT_EQ(steps.back(), c.step) << "nothing runs after the failed step";
        EXPECT_EQ(readAll(path), c.newFileInPlace ? "coins=99\nlevel_count=3\nskill1=4\n" : oldText);
        EXPECT_EQ(s.getInt("coins", 0), 99) << "memory keeps the values";
        // The exact listing proves that a failed write, fsync or rename also removes its temporary
        // file.
        EXPECT_EQ(folderEntries(folder), (std::vector<std::string>{"store.txt", "store.txt.lock"}));
        // And the next flush goes through.
        hooked->setFaultHook(nullptr);
        EXPECT_TRUE(s.flush());
        EXPECT_EQ(SettingsStore::readFile(path).at("coins"), 99);
    }
}

TEST_F(StoreTest, AFailedFlushIsSaidOnceAndTriedAgainAtTheNext) {
    auto file = std::make_unique<PosixFileStorage>(path);
    PosixFileStorage* hooked = file.get();
    bool diskFull = true;
    // The flag is captured by reference, so the test can fill and free the "disk" between flushes
    // without installing another hook.
    hooked->setFaultHook([&](const char* step) { return !(diskFull && std::string(step) == "write"); });
    SettingsStore s;
    s.open(std::move(file));
    ASSERT_EQ(s.error(), "");
    // Capture starts after open, so the text compared below comes from the flushes alone.
    testing::internal::CaptureStderr();
    for (int coins = 1; coins <= 3; ++coins) {
        s.setInt("coins", coins);
        EXPECT_FALSE(s.flush());
        // error() describes the failure after each of the three flushes, whereas stderr gets the
        // message just once.
        EXPECT_NE(s.error().find("cannot save to " + path), std::string::npos) << s.error();
    }
    diskFull = false;
    s.setInt("coins", 4);
    EXPECT_TRUE(s.flush()) << "retried at the next flush";
    EXPECT_EQ(s.error(), "");
    const std::string said = testing::internal::GetCapturedStderr();
    // Three failures and one success give exactly two lines: one when saving first fails and one
    // when it works again. A step refused by the hook is reported as an input/output error.
    EXPECT_EQ(said,
              "deepfeast: cannot save to " + path +
                  " (write: Input/output error); progress is kept in memory and saving is tried again at "
                  "each change\ndeepfeast: saving to " +
                  path + " works again\n");
    EXPECT_EQ(SettingsStore::readFile(path).at("coins"), 4);
}

TEST_F(StoreTest, ASecondStoreOnTheSameFileOnlyReads) {
    writeAll(path, "coins=10\n");
    // Held by pointer so that the test can destroy this store, and so release its lock, while the
    // second one is still alive.
    auto first = std::make_unique<SettingsStore>();
    first->open(path);
    EXPECT_FALSE(first->isReadOnly());
    testing::internal::CaptureStderr();
    SettingsStore second;
    second.open(path);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(second.isReadOnly());
    EXPECT_EQ(second.getInt("coins", 0), 10) << "it reads what is there";
    EXPECT_NE(said.find("already open in this process"), std::string::npos) << said;
    second.setInt("coins", 1);
    EXPECT_FALSE(second.flush());
    first->setInt("coins", 20);
    EXPECT_TRUE(first->flush());
    EXPECT_EQ(readAll(path), "coins=20\n") << "the read-only copy never wrote";
    first.reset();
    // The second store still exists at this point but never held the lock, so it does not stop a
    // third from taking it.
    SettingsStore third;
    third.open(path);
    EXPECT_FALSE(third.isReadOnly()) << "the lock goes with the store that held it";
    // Nothing was changed in this store; a flush with nothing new to save still counts as a
    // success.
    EXPECT_TRUE(third.flush());
}

TEST(StoreRead, EndlessAndOddFilesAreRefusedWithoutBlockingOrFillingMemory) {
    struct Case {
        const char* path;
        const char* why;
    };
    // Only read here: these are system files, never written.
    const Case cases[] = {{"/dev/zero", "a device"}, {"/dev/null", "a device"}, {"/", "a folder"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        PosixFileStorage file(c.path);
        std::string text, why;
        EXPECT_EQ(file.read(text, why), df::StoreStorage::ReadStatus::Unreadable);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        EXPECT_TRUE(text.empty());
    }
}

TEST_F(StoreTest, FoldersAreMadeOnlyForTheGamesOwnDataFolder) {
    // A folder the user named that is not there is a mistake to show, not a tree to make.
    const std::string named = folder + "/a/b/c/store.txt";
    SettingsStore s;
    s.open(named);
    EXPECT_TRUE(s.isReadOnly());
    EXPECT_NE(s.error().find("its folder " + folder + "/a/b/c does not exist"), std::string::npos)
        << s.error();
    s.setInt("x", 1);
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{}) << "no folder, lock or temporary file made";

    // The game's own data folder is made on first use, with the folders above it.
    const char* saved = getenv("XDG_DATA_HOME");
    // The value is copied because a later setenv may invalidate the string getenv returned.
    // Afterwards the pointer serves just to tell an unset variable from an empty one.
    const std::string savedXdg = saved ? saved : "";
    setenv("XDG_DATA_HOME", (folder + "/xdg/share").c_str(), 1);
    const std::string own = SettingsStore::ownDataFolder() + "/store.txt";
    EXPECT_EQ(own, folder + "/xdg/share/deepfeast/store.txt");
    {
        // The checks in this block are EXPECTs, which do not leave the test, so the environment is
        // put back below even if one fails.
        SettingsStore mine;
        mine.open(own);
        EXPECT_FALSE(mine.isReadOnly()) << mine.error();
        mine.setInt("x", 1);
        EXPECT_TRUE(mine.flush()) << mine.error();
        EXPECT_EQ(SettingsStore::readFile(own).at("x"), 1);
    }
    if (saved)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    SettingsStore none;
    EXPECT_FALSE(none.flush()) << "no path, nothing to write";
}

TEST_F(StoreTest, TextThatIsNotAStoreIsLeftAsItIs) {
    struct Case {
        const char* name;
        std::string text;
        const char* says; // "" = a store the game may replace
        int damaged;      // lines a flush would drop
    };
    // Text is refused when it has something in it but no good line, or when damaged lines
    // outnumber good ones. In the config case "width = 800" is good while "[window]" and "title =
    // Sea" are damaged, 2 against 1. One against one is still accepted, and so is text that is
    // empty or blank. The s suffix keeps the text after the NUL, where a plain literal would end.
    const Case cases[] = {
        {"a diary", "Dear diary,\ntoday the sea was calm.\n", "holds no key=value line", 0},
        {"another program's config", "[window]\nwidth = 800\ntitle = Sea\n",
         "more damaged lines (2) than good ones (1)", 0},
        {"only comments", "# coins=5\n", "holds no key=value line", 0},
        {"mostly damaged", "coins=5\nnot a line\nnor this\n", "more damaged lines (2) than good ones (1)", 0},
        {"half damaged", "coins=5\nnot a line\n", "", 1},
        {"a NUL in a line", "coins=5\nlevel_count=3\nskill1_count=7\0\n"s, "", 1},
        {"empty", "", "", 0},
        {"blank lines", "\n  \n\t\n", "", 0},
        {"a real save", "coins=5\nlevel_count=3\n", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reading = SettingsStore::inspect(c.text);
        // An empty reason means the text is accepted. The damaged count is compared for accepted
        // texts alone, so it is left at 0 in the refused cases.
        if (*c.says) {
            EXPECT_NE(SettingsStore::notAStore(reading).find(c.says), std::string::npos)
                << SettingsStore::notAStore(reading);
        } else {
            EXPECT_EQ(SettingsStore::notAStore(reading), "");
            EXPECT_EQ(reading.damaged, c.damaged);
        }
        writeAll(path, c.text);
        SettingsStore s;
        s.open(path);
        // The same verdict must show through a real file: a refused text makes the store
        // read-only, and the flush after a change then fails without touching it.
        EXPECT_EQ(s.isReadOnly(), *c.says != 0) << s.error();
        s.setInt("probe", 1);
        const bool flushed = s.flush();
        EXPECT_EQ(flushed, *c.says == 0) << s.error();
        if (*c.says) {
            EXPECT_NE(s.error().find(c.says), std::string::npos) << s.error();
            EXPECT_EQ(readAll(path), c.text) << "left byte for byte";
            EXPECT_EQ(folderEntries(folder), (std::vector<std::string>{"store.txt", "store.txt.lock"}));
        }
        // The half-damaged and NUL cases leave a copy of the old file behind. Starting from an
        // empty folder keeps the exact listing above true for the next case.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
}

TEST_F(StoreTest, DamagedLinesAreDroppedOnlyAfterTheOriginalIsCopiedAside) {
    // The NUL falls inside the third key, which makes that line damaged. With two good lines
    // against one damaged, the text still counts as a store that may be saved.
    const std::string original = "coins=5\nlevel_count=3\nskill1_\0count=7\n"s;
    writeAll(path, original);
    SettingsStore s;
    s.open(path);
    ASSERT_FALSE(s.isReadOnly()) << s.error();
    EXPECT_EQ(s.values(), (std::map<std::string, int>{{"coins", 5}, {"level_count", 3}}));
    // Opening alone must not make a copy; the damaged line is lost at the first flush that
    // rewrites the file, so the copy belongs there.
    EXPECT_EQ(folderEntries(folder), (std::vector<std::string>{"store.txt", "store.txt.lock"}))
        << "nothing is copied while nothing is dropped";
    s.setInt("coins", 6);
    ASSERT_TRUE(s.flush()) << s.error();
    const auto entries = folderEntries(folder);
    ASSERT_EQ(entries.size(), 3u);
    const std::string copy = entries[1];
    // rfind with position 0 tests for a prefix. The rest of the name is a time that changes from
    // run to run, so the next check compares its length with that of a sample name.
    EXPECT_EQ(copy.rfind("store.txt.damaged-", 0), 0u) << copy;
    EXPECT_EQ(copy.size(), std::string("store.txt.damaged-20270102-131500").size()) << copy;
    EXPECT_EQ(readAll(folder + "/" + copy), original) << "the copy is the file as it was";
    EXPECT_EQ(readAll(path), "coins=6\nlevel_count=3\n");
    EXPECT_EQ(s.notice(), "the save file " + path +
                              " had 1 damaged line(s), dropped at this save; the file as "
                              "it was is kept in " +
                              folder + "/" + copy);
    EXPECT_EQ(s.error(), "");
    // Kept once: the next flush has nothing to drop.
    s.setInt("coins", 7);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(folderEntries(folder).size(), 3u);
    // A second damaged save within the same second does not overwrite the first copy.
    s = SettingsStore();
    // The fresh store assigned above lets go of the old one's lock, so the damaged text can be put
    // back and opened for writing again.
    writeAll(path, original);
    s.open(path);
    s.setInt("coins", 8);
    ASSERT_TRUE(s.flush());
    const auto after = folderEntries(folder);
    // The save, its lock and two copies. Had the second copy reused the first one's name, there
    // would be three entries.
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(readAll(folder + "/" + copy), original);
    for (const auto& name : after) {
        if (name.find(".damaged-") != std::string::npos) {
            EXPECT_EQ(readAll(folder + "/" + name), original) << name;
        }
    }
}

TEST_F(StoreTest, AFlushKeepsTheFilesModeAndAProtectedFileIsNeverReplaced) {
    struct Case {
        mode_t mode;
        bool readOnly;
    };
    // Flushing renames a new file over the old one, so the mode has to be carried across or it
    // would fall back to that of a newly made file. Modes without the owner's write bit, 0444 and
    // 0400, make the store read-only instead.
    const Case cases[] = {{0600, false}, {0640, false}, {0664, false}, {0444, true}, {0400, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        writeAll(path, "coins=5\n");
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        {
            SettingsStore s;
            s.open(path);
            EXPECT_EQ(s.isReadOnly(), c.readOnly) << s.error();
            EXPECT_EQ(s.getInt("coins", 0), 5) << "a protected save is still played from";
            s.setInt("coins", 9);
            EXPECT_EQ(s.flush(), !c.readOnly);
            if (c.readOnly) {
                char mode[8];
                // "%04o" prints the mode as the message does: 0444 becomes "0444". Eight bytes
                // hold the four digits and the ending NUL.
                std::snprintf(mode, sizeof mode, "%04o", unsigned(c.mode));
                EXPECT_NE(s.error().find(std::string("write-protected (mode ") + mode + ")"),
                          std::string::npos)
                    << s.error();
            }
        }
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        // The mask drops the file type bits that st_mode also holds, leaving the permission bits
        // to compare.
        EXPECT_EQ(st.st_mode & 07777, c.mode) << "the save keeps its permissions";
        // Restores owner access so that readAll can read the file and the next case's writeAll can
        // overwrite it.
        chmod(path.c_str(), 0644);
        EXPECT_EQ(readAll(path), c.readOnly ? "coins=5\n" : "coins=9\n");
    }
}

TEST_F(StoreTest, KilledWhileFlushingLeavesTheOldOrTheNewFile) {
    // A child flushes a store of many keys in a loop, each round writing a new value to every key,
    // and reports each finished flush on a pipe. It is killed at a varying point after a varying
    // number of rounds; the file must then hold one complete round, never a mix or a torn line.
    constexpr int kKeys = 40;
    df::seedRand48(11);
    int lastSeen = -1;
    for (int iter = 0; iter < 60; ++iter) {
        SCOPED_TRACE(iter);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child must not return into the test runner, or the remaining tests would run twice.
        // It loops until killed and leaves through _exit on an error, which skips the exit
        // handlers and stream buffers copied from the parent.
        if (pid == 0) {
            close(fds[0]);
            SettingsStore s;
            s.open(path);
            for (int round = 1;; ++round) {
                // The value encodes both counters: iteration 2, round 3 writes 200003 to each key.
                // That lets the parent tell one round from another, as long as rounds stay below
                // 100000.
                for (int k = 0; k < kKeys; ++k)
                    s.setInt("key_" + std::to_string(k), iter * 100000 + round);
                if (!s.flush())
                    _exit(3);
                const char b = 'x';
                // The byte is sent after flush has returned true, so each byte the parent reads
                // stands for a round that must survive the kill.
                if (write(fds[1], &b, 1) != 1)
                    _exit(4);
            }
        }
        // With the parent's write end closed, a child that dies early makes read return 0, which
        // fails the check below instead of blocking forever.
        close(fds[1]);
        const int rounds = 1 + int(df::rand48() % 5);
        char b;
        for (int i = 0; i < rounds; ++i)
            ASSERT_EQ(read(fds[0], &b, 1), 1);
        // A little more work before the kill lands at different points of the next flush.
        volatile long spin = 0;
        // volatile stops the compiler from removing the loop. Up to 199999 turns shift the moment
        // of the kill relative to the child's next flush.
        const long spins = df::rand48() % 200000;
        for (long i = 0; i < spins; ++i)
            spin = spin + 1;
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so nothing can change the file while it is being
        // checked.
        waitpid(pid, &status, 0);
        close(fds[0]);
        // If the child was not killed by the signal it left by itself: code 3 means a flush
        // failed, 4 that the pipe write failed.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child failed on its own: " << WEXITSTATUS(status);

        const std::string text = readAll(path);
        ASSERT_FALSE(text.empty());
        ASSERT_EQ(text.back(), '\n') << "torn file";
        const auto values = SettingsStore::readFile(path);
        ASSERT_EQ(values.size(), std::size_t(kKeys)) << text;
        // Any one value serves as the reference, since a complete round gives the same number to
        // all 40 keys.
        const int v = values.begin()->second;
        for (const auto& [k, val] : values)
            ASSERT_EQ(val, v) << "mixed rounds in " << k;
        // The remainder is the round on disk. After 3 acknowledged rounds it may be 3 or more,
        // because the child went on working until the kill, but never less.
        ASSERT_GE(v % 100000, rounds) << "a finished flush was lost";
        // Rules out a file left from the previous iteration: the lowest value of iteration 1,
        // 100001, is above what iteration 0 wrote.
        ASSERT_GT(v, lastSeen);
        lastSeen = v;
        // Opening the store again clears what the dead child left behind.
        SettingsStore reopened;
        reopened.open(path);
        ASSERT_EQ(folderEntries(folder), (std::vector<std::string>{"store.txt", "store.txt.lock"}));
    }
}

namespace {

// A storage of a platform's own: text in memory, and a count of the writes it took.
class MemoryStorage : public df::StoreStorage {
  public:
    std::string name() const override { return "memory"; }
    // Missing and Unreadable are separate answers: the first is an empty store to begin with, the
    // second an error with a reason. In both cases the output text is left alone.
    ReadStatus read(std::string& out, std::string& why) override {
        if (!exists)
            return ReadStatus::Missing;
        if (!readable) {
            why = "broken";
            return ReadStatus::Unreadable;
        }
        out = text;
        return ReadStatus::Ok;
    }
    // A refused write changes nothing, so the old text stays complete, as it does when a file
    // flush fails before its rename. A successful one also makes the storage exist for later
    // reads.
    bool write(const std::string& in, std::string& why) override {
        if (!writable) {
            why = "full";
            return false;
        }
        text = in;
        exists = true;
        ++writes;
        return true;
    }
    // The number is taken after the copy is added, so the first is called "memory copy 1", the
    // name the test looks for in the notice.
    bool keepCopy(const std::string& in, std::string& where, std::string& why) override {
        if (!copies) {
            why = "no room";
            return false;
        }
        kept.push_back(in);
        where = "memory copy " + std::to_string(kept.size());
        return true;
    }
    std::string text;
    bool exists = false, readable = true, writable = true, copies = true;
    int writes = 0;
    std::vector<std::string> kept;
};

} // namespace

TEST(StoreStorage, APlatformStorageTakesTheSameText) {
    auto mem = std::make_unique<MemoryStorage>();
    // The store takes ownership, and this pointer is how the test looks at the text and switches
    // failures on while the store uses the storage. The content is set before open, which reads
    // it.
    MemoryStorage* m = mem.get();
    m->exists = true;
    m->text = "coins=5\nbroken line\nlevel_count=2\n";
    SettingsStore s;
    s.open(std::move(mem));
    EXPECT_EQ(s.path(), "memory");
    EXPECT_EQ(s.getInt("coins", 0), 5);
    EXPECT_EQ(s.getInt("level_count", 0), 2);
    s.setInt("coins", 7);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(m->text, "coins=7\nlevel_count=2\n") << "the same text a file would hold";
    EXPECT_EQ(m->kept, std::vector<std::string>{"coins=5\nbroken line\nlevel_count=2\n"})
        << "the damaged save was kept before its broken line was dropped";
    EXPECT_NE(s.notice().find("kept in memory copy 1"), std::string::npos) << s.notice();
    // readBack goes to the storage again, so this compares what was saved with what is in memory.
    EXPECT_EQ(s.readBack(), s.values());
    m->writable = false;
    s.setInt("coins", 8);
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(m->text, "coins=7\nlevel_count=2\n");
    EXPECT_EQ(s.getInt("coins", 0), 8) << "memory keeps the values";

    // A storage that cannot keep the copy never drops the damaged line.
    auto noRoom = std::make_unique<MemoryStorage>();
    MemoryStorage* n = noRoom.get();
    n->exists = true;
    n->copies = false;
    n->text = "coins=5\nbroken line\nlevel_count=2\n";
    SettingsStore t;
    t.open(std::move(noRoom));
    t.setInt("coins", 6);
    EXPECT_FALSE(t.flush());
    // The store turns read-only at the flush, once the copy has been refused. The write count of 0
    // shows that the copy is attempted before the save is touched.
    EXPECT_TRUE(t.isReadOnly());
    EXPECT_EQ(n->writes, 0);
    EXPECT_NE(t.error().find("cannot keep a copy of the save file memory"), std::string::npos) << t.error();
    EXPECT_NE(t.error().find("no room"), std::string::npos) << t.error();
}

TEST(StorePath, DefaultPathFollowsTheEnvironment) {
    struct Case {
        const char* store;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // The explicit store path wins, then the XDG folder, then the home folder. An empty store
    // variable counts as unset, and a relative XDG path is ignored, so "relative/xdg" falls
    // through to /home/u/.local/share.
    const Case cases[] = {
        {"/tmp/explicit.txt", "/xdg", "/home/u", "/tmp/explicit.txt"},
        {nullptr, "/xdg", "/home/u", "/xdg/deepfeast/store.txt"},
        {"", "/xdg", "/home/u", "/xdg/deepfeast/store.txt"},
        {nullptr, nullptr, "/home/u", "/home/u/.local/share/deepfeast/store.txt"},
        {nullptr, "relative/xdg", "/home/u", "/home/u/.local/share/deepfeast/store.txt"},
    };
    // A null pointer removes the variable while "" sets it to empty; the cases need both states,
    // and so does the restore at the end.
    auto setOrUnset = [](const char* name, const char* v) {
        if (v)
            setenv(name, v, 1);
        else
            unsetenv(name);
    };
    const char* savedStore = getenv("DEEPFEAST_STORE");
    const char* savedXdg = getenv("XDG_DATA_HOME");
    const char* savedHome = getenv("HOME");
    // Copied before the loop changes the variables, since the pointers from getenv may not survive
    // setenv. From here on the pointers are just tested for null.
    const std::string s1 = savedStore ? savedStore : "", s2 = savedXdg ? savedXdg : "",
                      s3 = savedHome ? savedHome : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        setOrUnset("DEEPFEAST_STORE", c.store);
        setOrUnset("XDG_DATA_HOME", c.xdg);
        setOrUnset("HOME", c.home);
        EXPECT_EQ(SettingsStore::defaultPath(), c.expected);
    }
    // The environment belongs to the entire process, so it is restored for the tests that run
    // later. The loop uses EXPECT, so a failed case still reaches these lines.
    setOrUnset("DEEPFEAST_STORE", savedStore ? s1.c_str() : nullptr);
    setOrUnset("XDG_DATA_HOME", savedXdg ? s2.c_str() : nullptr);
    setOrUnset("HOME", savedHome ? s3.c_str() : nullptr);
}
