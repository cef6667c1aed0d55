// The store's hazards on Windows itself (this program runs under Wine in CI): what cannot be read
// or replaced is kept and said, a second copy only reads, a copy killed while saving leaves the old
// or the new file, and a user folder of any name works.
#include "engine/core/file_storage.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/windows_file_storage.hpp"
#include <SDL.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

using df::SettingsStore;
using df::WindowsFileStorage;

namespace {

// The good save that most tests start from; 500 coins shows that the old keys loaded, and the
// whole text is compared where nothing may change.
const char* const kSaved = "coins=500\nskill1_count=7\n";
std::string g_self; // this program, for the child processes

std::wstring wide(const std::string& s) {
    return df::wideFromUtf8(s);
}

// Replaces whatever file is at the path. The assertion leaves only this helper; the calling test
// goes on.
void writeFile(const std::string& path, const std::string& text) {
    HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    DWORD n = 0;
    WriteFile(h, text.data(), DWORD(text.size()), &n, nullptr);
    CloseHandle(h);
}

std::string readFile(const std::string& path) {
    HANDLE h =
        CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return "<none>";
    std::string text;
    char buf[4096];
    DWORD n = 0;
    // At the end of the file ReadFile succeeds with zero bytes, so the count has to end the loop.
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0)
        text.append(buf, n);
    CloseHandle(h);
    return text;
}

// The names in a folder, sorted ("." and ".." left out).
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW(wide(folder + "\\*").c_str(), &found);
    // A folder that is not there gives the same empty list as an empty one.
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = df::utf8FromWide(found.cFileName);
        if (name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    // The order of a folder search depends on the file system, and the tests compare with fixed
    // lists.
    std::sort(names.begin(), names.end());
    return names;
}

void removeTree(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        // Contents go first, because RemoveDirectoryW takes only an empty folder. The list is
        // complete and its search closed before anything is deleted.
        for (const std::string& name : entries(path))
            removeTree(path + "\\" + name);
        RemoveDirectoryW(wide(path).c_str());
    } else {
        // DeleteFileW refuses a read-only file, and one of the tests makes the save read-only.
        SetFileAttributesW(wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(wide(path).c_str());
    }
}

// A child process of this program running `mode` on `path`, its output read through a pipe.
struct Child {
    PROCESS_INFORMATION info{};
    HANDLE out = nullptr;

    bool start(const std::string& mode, const std::string& path) {
        // Makes both pipe ends inheritable; the child needs the writing end as its standard
        // output.
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE write = nullptr;
        if (!CreatePipe(&out, &write, &inherit, 0))
            return false;
        // The reading end stays with this process alone.
        SetHandleInformation(out, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = write;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        // The quotes keep a path with spaces as one argument, as the test folder's name has them.
        // The child then sees three arguments: program, mode and path. CreateProcessW may write
        // into the line, so it is a mutable string.
        std::wstring line = L"\"" + wide(g_self) + L"\" " + wide(mode) + L" \"" + wide(path) + L"\"";
        const bool ok =
            CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &info);
        // The child now has its own copy of the writing end. If this one stayed open, readByte
        // would wait forever after the child ended instead of returning false.
        CloseHandle(write);
        return ok;
    }
    // Waits for one byte from the child; false when it ended first.
    bool readByte() {
        char b = 0;
        DWORD n = 0;
        return ReadFile(out, &b, 1, &n, nullptr) && n == 1;
    }
    // TerminateProcess returns before the process is gone. The wait makes sure the child can no
    // longer touch the save when the test looks at it.
    void kill() {
        TerminateProcess(info.hProcess, 9);
        WaitForSingleObject(info.hProcess, INFINITE);
    }
    // Waits without a limit, so call it only for a child that is ending, as when readByte has
    // returned false.
    DWORD finish() {
        WaitForSingleObject(info.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(info.hProcess, &code);
        return code;
    }
    // Closing the handles does not end the child; a test that wants it gone calls kill first.
    ~Child() {
        if (info.hProcess) {
            CloseHandle(info.hProcess);
            CloseHandle(info.hThread);
        }
        if (out)
            CloseHandle(out);
    }
};

// Gives each test a fresh folder of its own. The process id and the test's name keep apart runs
// and tests that share the temporary folder.
class WindowsStore : public ::testing::Test {
  protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        // The path ends with a backslash, so the folder's name can be appended directly.
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        // A user's folder name outside any code page, as the save's folder would be under it.
        folder = df::utf8FromWide(temp) + "df-store-" + std::to_string(GetCurrentProcessId()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                 " J\xC3\xBCrgen \xE6\xB5\x8B\xE8\xAF\x95";
        // CreateDirectoryW fails on a folder that exists, so leftovers under the same name go
        // first.
        removeTree(folder);
        ASSERT_TRUE(CreateDirectoryW(wide(folder).c_str(), nullptr)) << folder;
        path = folder + "\\store.txt";
    }
    void TearDown() override { removeTree(folder); }
    std::string folder, path;
};

} // namespace

TEST_F(WindowsStore, SavesAndReadsBackUnderANonAsciiUserFolder) {
    {
        // The store lives in its own block, so it is closed before the file and the folder are
        // checked. The lock file stays behind even then.
        SettingsStore s;
        s.open(path);
        ASSERT_FALSE(s.isReadOnly()) << s.error();
        s.setInt("coins", 42);
        ASSERT_TRUE(s.flush()) << s.error();
    }
    EXPECT_EQ(readFile(path), "coins=42\n");
    EXPECT_EQ(SettingsStore::readFile(path), (std::map<std::string, int>{{"coins", 42}}));
    EXPECT_EQ(entries(folder), (std::vector<std::string>{"store.txt", "store.txt.lock"}));
}

TEST_F(WindowsStore, OnlyTheGamesOwnFolderIsMade) {
    // A save the player named in a folder that is not there: nothing is made, nothing saved.
    const std::string named = folder + "\\a\\b\\store.txt";
    {
        SettingsStore s;
        s.open(named);
        EXPECT_TRUE(s.isReadOnly());
        EXPECT_NE(s.error().find("does not exist"), std::string::npos) << s.error();
        s.setInt("coins", 1);
        EXPECT_FALSE(s.flush());
    }
    EXPECT_EQ(entries(folder), std::vector<std::string>{});
    // The game's own folder is made for it.
    auto own = df::makeFileStorage(named, true);
    std::string why;
    // Writing straight through the storage makes both missing folders, a and b, before the file.
    ASSERT_TRUE(own->write("coins=1\n", why)) << why;
    EXPECT_EQ(readFile(named), "coins=1\n");
}

TEST_F(WindowsStore, DamagedLinesAreKeptInACopyBeforeTheyAreDropped) {
    const std::string original = "coins=5\nskill1_count=2\nthis is not a line\n";
    // Two good lines and a third without a key and value. The flush changes coins to 6, carries
    // skill1_count over and drops the third line, which then survives only in the copy.
    writeFile(path, original);
    SettingsStore s;
    s.open(path);
    ASSERT_FALSE(s.isReadOnly()) << s.error();
    s.setInt("coins", 6);
    ASSERT_TRUE(s.flush()) << s.error();
    EXPECT_EQ(readFile(path), "coins=6\nskill1_count=2\n");
    std::vector<std::string> copies;
    for (const std::string& name : entries(folder))
        if (name.starts_with("store.txt.damaged-"))
            copies.push_back(name);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(readFile(folder + "\\" + copies[0]), original);
    // The player is told the copy's name, not just that something was dropped.
    EXPECT_NE(s.notice().find(copies[0]), std::string::npos) << s.notice();
}

// Each row: how the save is made unusable, and what must stay exactly as it was.
TEST_F(WindowsStore, WhatCannotBeReadOrReplacedIsKeptAndSaidOnce) {
    struct Row {
        const char* name;
        // A plain function pointer, so the rows' lambdas capture nothing; a row that keeps the
        // file open hands its handle back through held.
        void (*make)(const std::string& path, HANDLE& held);
        bool readable;        // the old keys still load
        const char* expected; // the bytes found there afterwards ("<none>": no file to read)
    };
    const Row rows[] = {
        {"held open without sharing",
         [](const std::string& p, HANDLE& held) {
             writeFile(p, kSaved);
             // Share mode 0 makes every other open of the file fail until this handle is closed.
             held = CreateFileW(wide(p).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
         },
         false, kSaved},
        {"a folder", [](const std::string& p, HANDLE&) { CreateDirectoryW(wide(p).c_str(), nullptr); }, false,
         "<none>"},
        {"another program's text",
         [](const std::string& p, HANDLE&) { writeFile(p, "[settings]\nthis is no save of ours\n"); }, false,
         "[settings]\nthis is no save of ours\n"},
        {"read-only",
         [](const std::string& p, HANDLE&) {
             writeFile(p, kSaved);
             SetFileAttributesW(wide(p).c_str(), FILE_ATTRIBUTE_READONLY);
         },
         true, kSaved},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The row before may have left a folder or a read-only file here, and removeTree copes
        // with both.
        removeTree(path);
        HANDLE held = INVALID_HANDLE_VALUE;
        row.make(path, held);
        // Taken after the row's setup, so the later comparison shows whether the store cleared the
        // read-only attribute on its own.
        const DWORD attributesBefore = GetFileAttributesW(wide(path).c_str());
        {
            SettingsStore s;
            s.open(path);
            if (row.readable) {
                EXPECT_EQ(s.getInt("coins", 0), 500);
            }
            EXPECT_TRUE(s.isReadOnly());
            EXPECT_NE(s.error(), "");
            s.setInt("coins", 1);
            EXPECT_FALSE(s.flush()) << "the save was replaced";
            EXPECT_NE(s.error(), "");
            // A second try must fail too: the first failure may not leave the store ready to
            // overwrite the save.
            EXPECT_FALSE(s.flush());
        }
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        EXPECT_EQ(readFile(path), row.expected);
        EXPECT_EQ(GetFileAttributesW(wide(path).c_str()), attributesBefore);
        // Nothing but the lock file beside it.
        for (const std::string& name : entries(folder))
            EXPECT_TRUE(name == "store.txt" || name == "store.txt.lock") << name;
    }
}

TEST_F(WindowsStore, AFlushFailedAtEachStepLeavesTheOldFileComplete) {
    for (const char* failing : {"write", "fsync", "rename"}) {
        SCOPED_TRACE(failing);
        writeFile(path, kSaved);
        WindowsFileStorage storage(path);
        // The hook is asked before each named step, and false makes that step fail. With "fsync",
        // for instance, "write" goes through and the failure comes after it.
        storage.setFaultHook([&](const char* step) { return std::string(step) != failing; });
        std::string why;
        EXPECT_FALSE(storage.write("coins=1\n", why));
        EXPECT_NE(why, "");
        EXPECT_EQ(readFile(path), kSaved);
        // The storage is used here without taking its lock, so not even a lock file may be beside
        // the save.
        EXPECT_EQ(entries(folder), std::vector<std::string>{"store.txt"}) << "a temporary file was left";
    }
}

TEST_F(WindowsStore, TheSaveKeepsItsAttributes) {
    writeFile(path, kSaved);
    // The attribute belongs to the old file, so a replacement has to carry it over.
    SetFileAttributesW(wide(path).c_str(), FILE_ATTRIBUTE_HIDDEN);
    SettingsStore s;
    s.open(path);
    s.setInt("coins", 2);
    ASSERT_TRUE(s.flush()) << s.error();
    EXPECT_EQ(readFile(path), "coins=2\nskill1_count=7\n");
    EXPECT_TRUE(GetFileAttributesW(wide(path).c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

TEST_F(WindowsStore, ASecondCopyOnlyReadsAndNamesTheFirst) {
    writeFile(path, kSaved);
    Child first;
    ASSERT_TRUE(first.start("--hold", path));
    // The child sends its byte only after opening the store, so the lock is taken before the
    // second copy tries.
    ASSERT_TRUE(first.readByte()) << "the first copy did not start";
    {
        SettingsStore second;
        second.open(path);
        EXPECT_TRUE(second.isReadOnly());
        // The message must hold the first copy's real process id, so the player can find it.
        EXPECT_NE(second.error().find("in use by another copy of the game (process " +
                                      std::to_string(first.info.dwProcessId) + ")"),
                  std::string::npos)
            << second.error();
        EXPECT_EQ(second.getInt("coins", 0), 500) << "the second copy still plays with the save";
        second.setInt("coins", 1);
        EXPECT_FALSE(second.flush());
    }
    EXPECT_EQ(readFile(path), kSaved);
    // The child gets no chance to release anything itself; the next open checks that the lock is
    // free all the same.
    first.kill();
    // The lock goes with the process that held it.
    SettingsStore after;
    after.open(path);
    EXPECT_FALSE(after.isReadOnly()) << after.error();
}

TEST_F(WindowsStore, TheSameProcessOpeningItTwiceIsToldSo) {
    SettingsStore a, b;
    a.open(path);
    // Both stores are alive at once, so the second open meets the first one's lock within the same
    // process.
    b.open(path);
    EXPECT_FALSE(a.isReadOnly());
    EXPECT_TRUE(b.isReadOnly());
    EXPECT_NE(b.error().find("already open in this process"), std::string::npos) << b.error();
}

TEST_F(WindowsStore, KilledWhileFlushingLeavesTheOldOrTheNewFile) {
    int lastSeen = 0;
    for (int iter = 0; iter < 25; ++iter) {
        SCOPED_TRACE(iter);
        Child child;
        ASSERT_TRUE(child.start("--flush-forever", path));
        // Waits for one to four finished flushes, then sleeps 0 to 2 ms. For iter 6 that is three
        // flushes and no sleep, for iter 7 four flushes and 1 ms.
        const int rounds = 1 + iter % 4;
        for (int i = 0; i < rounds; ++i)
            ASSERT_TRUE(child.readByte()) << "the child ended: " << child.finish();
        Sleep(DWORD(iter % 3)); // lands at different points of the next flush
        child.kill();
        const auto values = SettingsStore::readFile(path);
        // Each flush writes forty keys with one value, so a missing key or two different values
        // would mean a torn file.
        ASSERT_EQ(values.size(), 40u) << readFile(path);
        const int v = values.begin()->second;
        for (const auto& [k, val] : values)
            ASSERT_EQ(val, v) << "mixed rounds in " << k;
        // The child goes on from the saved round. With 5 saved and three bytes read it has
        // finished 6, 7 and 8, so the file holds at least 8, or more if another flush ended before
        // the kill.
        ASSERT_GE(v, lastSeen + rounds) << "a finished flush was lost";
        lastSeen = v;
        // Opening it again clears what the dead child left behind.
        SettingsStore reopened;
        // This store closes at the end of the pass, which frees the lock for the next child.
        reopened.open(path);
        ASSERT_EQ(entries(folder), (std::vector<std::string>{"store.txt", "store.txt.lock"}));
    }
}

TEST(WindowsStorePath, TheSaveIsInTheFolderSdlGivesTheGame) {
    char* pref = SDL_GetPrefPath("", "deepfeast");
    ASSERT_NE(pref, nullptr) << SDL_GetError();
    const std::string folder = pref; // ends with its separator
    SDL_free(pref);
    ASSERT_TRUE(folder.ends_with("\\deepfeast\\")) << folder;
    // ownDataFolder returns the folder without the separator that SDL puts at the end.
    EXPECT_EQ(SettingsStore::ownDataFolder() + "\\", folder);
    // The C runtime keeps its own copy of the environment, so the variable is removed from both;
    // otherwise a value set outside could decide the path.
    SetEnvironmentVariableW(L"DEEPFEAST_STORE", nullptr);
    _wputenv(L"DEEPFEAST_STORE=");
    EXPECT_EQ(SettingsStore::defaultPath(), folder + "store.txt");
}

// The child halves: hold the save's lock until killed, or flush forty keys round after round, each
// round one more than the save held.
int childMain(const std::string& mode, const std::string& path) {
    SettingsStore s;
    s.open(path);
    if (mode == "--hold") {
        // Exit code 3 closes the pipe without a byte, so the parent's readByte returns false.
        if (s.isReadOnly())
            return 3;
        std::fputc('x', stdout);
        // Output to a pipe is buffered; without the flush the parent would keep waiting for the
        // byte.
        std::fflush(stdout);
        Sleep(INFINITE);
    }
    // A new save starts at round 1, a save holding 8 goes on with 9. The loop ends only by a
    // failed flush or by the parent's kill.
    for (int round = s.getInt("key_0", 0) + 1;; ++round) {
        for (int k = 0; k < 40; ++k)
            s.setInt("key_" + std::to_string(k), round);
        if (!s.flush())
            return 3;
        // Sent only after the flush succeeded, so every byte the parent reads stands for one
        // finished round.
        std::fputc('x', stdout);
        std::fflush(stdout);
    }
}

int main(int argc, char** argv) {
    SDL_SetMainReady();
    // The children's paths are in the wide command line; argv's code page cannot hold them.
    int n = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &n);
    std::vector<std::string> utf8;
    for (int i = 0; i < n; ++i)
        utf8.push_back(df::utf8FromWide(args[i]));
    LocalFree(args);
    // A child branches off here, before the test framework starts, and so never runs the tests
    // itself.
    if (utf8.size() == 3 && utf8[1].starts_with("--"))
        return childMain(utf8[1], utf8[2]);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // Child::start builds its command line from this, so it must be set before the tests run.
    g_self = df::utf8FromWide(self);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
