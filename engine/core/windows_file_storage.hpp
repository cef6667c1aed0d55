#pragma once
// A store kept in one file on Windows, with the rules PosixFileStorage keeps on POSIX systems.
// write() replaces it as one step: a temporary file in the same folder, written through to the
// disk and flushed, then moved over the file with MoveFileExW (replace-existing, write-through).
// lock() holds a LockFileEx lock in "<file>.lock" beside it. Paths are UTF-8; every call into
// Windows takes them as wide characters, so a user folder of any name works. A file marked
// read-only reads as ReadOnly; a write keeps the file's attributes (hidden, say).
#include "engine/core/file_storage_rules.hpp"

namespace df {

class WindowsFileStorage : public FileStorageRules {
  public:
    explicit WindowsFileStorage(std::string path, bool makeFolder = false);
    ~WindowsFileStorage() override;

    bool lock(std::string& why) override;
    // Refuses a folder, a device and files over kMaxBytes.
    ReadStatus read(std::string& text, std::string& why) override;
    bool write(const std::string& text, std::string& why) override;
    // Writes "<file>.damaged-YYYYMMDD-HHMMSS" (UTC; "-2", "-3"... when that name is taken) beside
    // the file, never over anything, through to the disk before returning.
    bool keepCopy(const std::string& text, std::string& where, std::string& why) override;
    // The fault hook's steps: "write", "fsync", "rename".

  private:
    // True when a lock or temporary file may go beside the file: it is a regular file, or not
    // there yet in a folder that exists (made here when allowed).
    bool mayMakeFilesBeside();

    void* m_lock = nullptr; // the lock file's HANDLE while held
};

// UTF-8 <-> UTF-16 at the boundary with Windows' wide-character calls.
std::wstring wideFromUtf8(const std::string& text);
std::string utf8FromWide(const std::wstring& text);

} // namespace df
