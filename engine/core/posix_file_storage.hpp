#pragma once
// A store kept in one regular file. write() replaces it atomically: a temporary file in the same
// folder, fsync, rename over the file, fsync of the folder. A save that is a symbolic link is
// followed once, at construction, and the target is replaced in its own folder, so the link
// stays. lock() is an flock on "<file>.lock" beside the (followed) file.
//
// Nothing is made where the user named no such thing: the lock file and the temporary file only
// go beside a regular file (or one not saved yet) in a folder that exists, and a folder is made
// only when asked (the game's own data folder, never one the user named). A file the user
// protected (no write permission) reads as ReadOnly, and a write keeps the file's mode and owner.
#include "engine/core/store_storage.hpp"
#include <cstddef>
#include <functional>

namespace df {

class PosixFileStorage : public StoreStorage {
  public:
    // Far above any real save (a few hundred bytes); a bigger file is not ours to parse or replace.
    static constexpr std::size_t kMaxBytes = 1 << 20;

    // `makeFolder`: write() (and lock()) may make the file's folder and those above it.
    explicit PosixFileStorage(std::string path, bool makeFolder = false);
    ~PosixFileStorage() override;
    PosixFileStorage(const PosixFileStorage&) = delete;
    PosixFileStorage& operator=(const PosixFileStorage&) = delete;

    std::string name() const override { return m_path; }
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

    // Test hook: called at each step of write ("write", "fsync", "rename", "dirsync"); returning
    // false makes the write fail at that step, as a crash there would.
    using FaultHook = std::function<bool(const char* step)>;
    void setFaultHook(FaultHook hook) { m_faultHook = std::move(hook); }

  private:
    // True when a lock or temporary file may go beside the file: it is a regular file, or not
    // there yet in a folder that exists (made here when allowed).
    bool mayMakeFilesBeside();

    std::string m_path;
    std::string m_target;
    bool m_makeFolder = false;
    int m_lockFd = -1;
    FaultHook m_faultHook;
};

} // namespace df
