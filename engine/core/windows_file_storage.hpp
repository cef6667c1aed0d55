#pragma once
// A store kept in one file on Windows, with the rules PosixFileStorage keeps on POSIX systems.
// write() replaces it as one step: a temporary file in the same folder, written through to the
// disk and flushed, then moved over the file with MoveFileExW (replace-existing, write-through).
// lock() holds a LockFileEx lock in "<file>.lock" beside it. Paths are UTF-8; every call into
// Windows takes them as wide characters, so a user folder of any name works.
//
// As on POSIX, nothing is made where the user named no such thing: the lock and temporary files
// only go beside a regular file (or one not saved yet) in a folder that exists, and a folder is
// made only when asked. A file marked read-only reads as ReadOnly; a write keeps the file's
// attributes (hidden, say).
#include "engine/core/store_storage.hpp"
#include <cstddef>
#include <functional>

namespace df {

class WindowsFileStorage : public StoreStorage {
  public:
    static constexpr std::size_t kMaxBytes = 1 << 20;

    // `makeFolder`: write() (and lock()) may make the file's folder and those above it.
    explicit WindowsFileStorage(std::string path, bool makeFolder = false);
    ~WindowsFileStorage() override;
    WindowsFileStorage(const WindowsFileStorage&) = delete;
    WindowsFileStorage& operator=(const WindowsFileStorage&) = delete;

    std::string name() const override { return m_path; }
    bool lock(std::string& why) override;
    // Refuses a folder, a device and files over kMaxBytes.
    ReadStatus read(std::string& text, std::string& why) override;
    bool write(const std::string& text, std::string& why) override;
    // Writes "<file>.damaged-YYYYMMDD-HHMMSS" (UTC; "-2", "-3"... when that name is taken) beside
    // the file, never over anything, through to the disk before returning.
    bool keepCopy(const std::string& text, std::string& where, std::string& why) override;

    // Test hook: called at each step of write ("write", "fsync", "rename"); returning false makes
    // the write fail at that step, as a crash there would.
    using FaultHook = std::function<bool(const char* step)>;
    void setFaultHook(FaultHook hook) { m_faultHook = std::move(hook); }

  private:
    // True when a lock or temporary file may go beside the file: it is a regular file, or not
    // there yet in a folder that exists (made here when allowed).
    bool mayMakeFilesBeside();

    std::string m_path;
    bool m_makeFolder = false;
    void* m_lock = nullptr; // the lock file's HANDLE while held
    FaultHook m_faultHook;
};

// UTF-8 <-> UTF-16 at the boundary with Windows' wide-character calls.
std::wstring wideFromUtf8(const std::string& text);
std::string utf8FromWide(const std::wstring& text);

} // namespace df
