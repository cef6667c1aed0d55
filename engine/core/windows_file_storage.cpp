#include "engine/core/windows_file_storage.hpp"
#include "engine/core/file_storage.hpp"
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

namespace df {

namespace {

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    if (slash == std::string::npos)
        return ".";
    if (slash == 0 || (slash == 2 && path[1] == ':'))
        return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Windows' own words for an error code, as UTF-8 without the trailing line break.
std::string describe(DWORD code) {
    wchar_t* buf = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
    std::wstring text = n && buf ? std::wstring(buf, n) : std::wstring();
    if (buf)
        LocalFree(buf);
    while (!text.empty() &&
           (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.' || text.back() == L' '))
        text.pop_back();
    if (text.empty())
        return "Windows error " + std::to_string(code);
    return utf8FromWide(text);
}

bool makeFolders(const std::string& folder) {
    if (folder.empty() || folder == "." || folder.back() == '\\' || folder.back() == '/')
        return true;
    const std::wstring w = wideFromUtf8(folder);
    const DWORD attributes = GetFileAttributesW(w.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!makeFolders(folderOf(folder)))
        return false;
    return CreateDirectoryW(w.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool isFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(wideFromUtf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A file on a disk: not a folder, and not a device such as CON or a named pipe.
bool isPlainFile(const std::string& path, DWORD attributes) {
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
        return false;
    HANDLE h =
        CreateFileW(wideFromUtf8(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return true; // held open without sharing, say: a file still, which read() reports
    const bool disk = GetFileType(h) == FILE_TYPE_DISK;
    CloseHandle(h);
    return disk;
}

// Writes all of `text` to a new file at `path` (never over one), through to the disk.
bool writeNewFile(const std::string& path, const std::string& text, DWORD& error) {
    HANDLE h = CreateFileW(wideFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return false;
    }
    const char* data = text.data();
    std::size_t size = text.size();
    bool ok = true;
    while (ok && size > 0) {
        DWORD n = 0;
        ok = WriteFile(h, data, DWORD(size), &n, nullptr) != 0;
        data += n;
        size -= n;
    }
    ok = ok && FlushFileBuffers(h);
    error = ok ? 0 : GetLastError();
    CloseHandle(h);
    if (!ok)
        DeleteFileW(wideFromUtf8(path).c_str());
    return ok;
}

bool processIsGone(DWORD pid) {
    HANDLE p = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!p)
        return GetLastError() == ERROR_INVALID_PARAMETER; // no such process
    const bool gone = WaitForSingleObject(p, 0) == WAIT_OBJECT_0;
    CloseHandle(p);
    return gone;
}

// A process killed mid-write leaves its "<file>.tmp-<pid>" behind; remove those of dead processes.
void removeStaleTemporaries(const std::string& path) {
    const std::string folder = folderOf(path);
    const std::string prefix = baseName(path) + ".tmp-";
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW(wideFromUtf8(path + ".tmp-*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = utf8FromWide(found.cFileName);
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        unsigned long pid = 0;
        const char* first = name.data() + prefix.size();
        const char* last = name.data() + name.size();
        auto [ptr, ec] = std::from_chars(first, last, pid);
        if (ec != std::errc() || ptr != last || pid == 0 || pid == GetCurrentProcessId())
            continue;
        if (processIsGone(DWORD(pid)))
            DeleteFileW(wideFromUtf8(folder + "\\" + name).c_str());
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

// The lock is one byte far past anything written, so the holder's process id at the start of the
// file stays readable to the copy that is refused.
constexpr DWORD kLockOffsetHigh = 1;

} // namespace

std::wstring wideFromUtf8(const std::string& text) {
    if (text.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n);
    return out;
}

std::string utf8FromWide(const std::wstring& text) {
    if (text.empty())
        return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

WindowsFileStorage::WindowsFileStorage(std::string path, bool makeFolder)
    : FileStorageRules(std::move(path), makeFolder) {}

bool WindowsFileStorage::mayMakeFilesBeside() {
    if (m_path.empty())
        return false;
    const DWORD attributes = GetFileAttributesW(wideFromUtf8(m_path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return isPlainFile(m_path, attributes); // a folder, a device: read() refuses it
    if (isFolder(folderOf(m_path)))
        return true;
    return m_makeFolder && makeFolders(folderOf(m_path));
}

WindowsFileStorage::~WindowsFileStorage() {
    if (m_lock)
        CloseHandle(m_lock); // the lock goes with the handle
}

bool WindowsFileStorage::lock(std::string& why) {
    if (m_lock || !mayMakeFilesBeside())
        return true; // read() says why nothing can be saved there
    HANDLE h = CreateFileW(wideFromUtf8(m_path + ".lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    // No lock file can be made where no save can be written either; the first write says so.
    if (h == INVALID_HANDLE_VALUE)
        return true;
    OVERLAPPED at{};
    at.OffsetHigh = kLockOffsetHigh;
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        if (GetLastError() != ERROR_LOCK_VIOLATION && GetLastError() != ERROR_IO_PENDING) {
            CloseHandle(h); // a filesystem without locks: run as before
            return true;
        }
        char buf[32] = {};
        DWORD n = 0;
        unsigned long pid = 0;
        if (ReadFile(h, buf, sizeof buf - 1, &n, nullptr) && n > 0)
            std::from_chars(buf, buf + n, pid);
        if (pid == GetCurrentProcessId())
            why = "already open in this process";
        else
            why = "in use by another copy of the game" +
                  (pid > 0 ? " (process " + std::to_string(pid) + ")" : "");
        CloseHandle(h);
        return false;
    }
    // The holder's process id, for the other copy's message.
    const std::string pid = std::to_string(GetCurrentProcessId()) + "\n";
    DWORD written = 0;
    if (SetFilePointer(h, 0, nullptr, FILE_BEGIN) == 0 && SetEndOfFile(h))
        WriteFile(h, pid.data(), DWORD(pid.size()), &written, nullptr); // else only the message loses it
    m_lock = h;
    return true;
}

StoreStorage::ReadStatus WindowsFileStorage::read(std::string& text, std::string& why) {
    text.clear();
    if (m_path.empty())
        return ReadStatus::Missing;
    removeStaleTemporaries(m_path);
    const std::wstring wpath = wideFromUtf8(m_path);
    const DWORD attributes = GetFileAttributesW(wpath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        why = "it is a folder, not a file";
        return ReadStatus::Unreadable;
    }
    HANDLE h =
        CreateFileW(wpath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
            const std::string folder = folderOf(m_path);
            if (m_makeFolder || isFolder(folder))
                return ReadStatus::Missing;
            // The user named a place that is not there: making it would scatter folders over a
            // typing mistake, and saving nowhere else is the only honest answer.
            why = "its folder " + folder + " does not exist";
            return ReadStatus::ReadOnly;
        }
        why = describe(code);
        return ReadStatus::Unreadable;
    }
    auto refuse = [&](std::string what) {
        CloseHandle(h);
        text.clear();
        why = std::move(what);
        return ReadStatus::Unreadable;
    };
    if (GetFileType(h) != FILE_TYPE_DISK)
        return refuse("it is a device, not a file");
    const std::string tooBig = "larger than " + std::to_string(kMaxBytes >> 20) + " MiB";
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size))
        return refuse(describe(GetLastError()));
    if (std::size_t(size.QuadPart) > kMaxBytes)
        return refuse(tooBig);
    // The size may change while reading; never take more than the cap.
    char buf[16384];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(h, buf, sizeof buf, &n, nullptr))
            return refuse(describe(GetLastError()));
        if (n == 0)
            break;
        text.append(buf, n);
        if (text.size() > kMaxBytes)
            return refuse(tooBig);
    }
    CloseHandle(h);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        why = "it is marked read-only";
        return ReadStatus::ReadOnly;
    }
    return ReadStatus::Ok;
}

bool WindowsFileStorage::write(const std::string& text, std::string& why) {
    if (m_path.empty()) {
        why = "no file";
        return false;
    }
    auto step = [this](const char* name) { return stepAllowed(name); };
    auto fail = [&why](const char* what, DWORD code) {
        why = std::string(what) + ": " + describe(code);
        return false;
    };
    const std::wstring target = wideFromUtf8(m_path);
    const DWORD kept = GetFileAttributesW(target.c_str());
    if (kept != INVALID_FILE_ATTRIBUTES && !isPlainFile(m_path, kept)) {
        why = "it is not a file";
        return false;
    }
    // A save the player marked read-only keeps its bytes (Windows' MoveFileExW would refuse to
    // replace it; not every implementation of it does).
    if (kept != INVALID_FILE_ATTRIBUTES && (kept & FILE_ATTRIBUTE_READONLY)) {
        why = "the file is marked read-only";
        return false;
    }
    if (!mayMakeFilesBeside())
        return fail(m_makeFolder ? "cannot make the folder" : "the folder does not exist",
                    ERROR_PATH_NOT_FOUND);
    const std::wstring tmp = wideFromUtf8(m_path + ".tmp-" + std::to_string(GetCurrentProcessId()));
    // Write-through: the bytes are on the disk when WriteFile returns, not only in its cache.
    HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return fail("cannot create a temporary file", GetLastError());
    auto abandon = [&](const char* what, DWORD code) {
        CloseHandle(h);
        DeleteFileW(tmp.c_str());
        return fail(what, code);
    };
    auto writeAll = [h](const char* data, std::size_t size) {
        while (size > 0) {
            DWORD n = 0;
            if (!WriteFile(h, data, DWORD(size), &n, nullptr))
                return false;
            data += n;
            size -= n;
        }
        return true;
    };
    if (!step("write")) {
        // As a crash mid-write would: half the bytes in the temporary file, the real file untouched.
        writeAll(text.data(), text.size() / 2);
        return abandon("write", ERROR_WRITE_FAULT);
    }
    if (!writeAll(text.data(), text.size()))
        return abandon("write", GetLastError());
    if (!step("fsync"))
        return abandon("flush", ERROR_WRITE_FAULT);
    if (!FlushFileBuffers(h))
        return abandon("flush", GetLastError());
    CloseHandle(h);
    // The save keeps what the player set on it (hidden, say).
    constexpr DWORD kKeptAttributes =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (kept != INVALID_FILE_ATTRIBUTES && (kept & kKeptAttributes))
        SetFileAttributesW(tmp.c_str(), kept & kKeptAttributes);
    if (!step("rename")) {
        DeleteFileW(tmp.c_str());
        return fail("replace", ERROR_WRITE_FAULT);
    }
    if (!MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = GetLastError();
        DeleteFileW(tmp.c_str());
        return fail("replace", code);
    }
    return true;
}

bool WindowsFileStorage::keepCopy(const std::string& text, std::string& where, std::string& why) {
    const DWORD attributes =
        m_path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wideFromUtf8(m_path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !isPlainFile(m_path, attributes)) {
        why = "there is no file to copy";
        return false;
    }
    auto writeNew = [&](const std::string& path, std::string& failure) {
        DWORD error = 0;
        if (writeNewFile(path, text, error))
            return NewFile::Written;
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
            return NewFile::NameTaken;
        failure = "cannot write " + path + ": " + describe(error);
        return NewFile::Failed;
    };
    return writeUnderFreeName(damagedCopyName(m_path, std::time(nullptr)), writeNew, where, why);
}

std::unique_ptr<StoreStorage> makeFileStorage(const std::string& path, bool makeFolder) {
    return std::make_unique<WindowsFileStorage>(path, makeFolder);
}

std::string platformDataFolder() {
    wchar_t* folder = nullptr;
    std::string path;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &folder) == S_OK && folder)
        path = utf8FromWide(folder) + "\\deepfeast";
    CoTaskMemFree(folder);
    return path;
}

} // namespace df
