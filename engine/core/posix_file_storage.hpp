#pragma once
// A store kept in one regular file. write() replaces it atomically: a temporary file in the same
// folder, fsync, rename over the file, fsync of the folder. A save that is a symbolic link is
// followed once, at construction, and the target is replaced in its own folder, so the link
// stays. lock() is an flock on "<file>.lock" beside the (followed) file. A file without write
// permission reads as ReadOnly; a write keeps the file's mode and owner.
#include "engine/core/file_storage_rules.hpp"

namespace df {

class PosixFileStorage : public FileStorageRules {
  public:
    explicit PosixFileStorage(std::string path, bool makeFolder = false);
    ~PosixFileStorage() override;

    // The file that is read and replaced: the path with its symbolic links followed.
    const std::string& target() const { return m_target; }
    bool lock(std::string& why) override;
    // Refuses, without blocking, anything that is not a regular file (a FIFO, a device, a folder)
    // and files over kMaxBytes.
    ReadStatus read(std::string& text, std::string& why) override;
    bool write(const std::string& text, std::string& why) override;
    // Writes "<file>.damaged-YYYYMMDD-HHMMSS" (UTC; "-2", "-3"... when that name is taken) beside
    // the followed file, never over anything, and syncs it before returning.
    bool keepCopy(const std::string& text, std::string& where, std::string& why) override;
    // The fault hook's steps: "write", "fsync", "rename", "dirsync".

  private:
    // True when a lock or temporary file may go beside the file: it is a regular file, or not
    // there yet in a folder that exists (made here when allowed).
    bool mayMakeFilesBeside();

    std::string m_target;
    int m_lockFd = -1;
};

} // namespace df
