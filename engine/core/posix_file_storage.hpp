#pragma once
// A store kept in one regular file. write() replaces it atomically: a temporary file in the same
// folder, fsync, rename over the file, fsync of the folder. A save that is a symbolic link is
// followed once, at construction, and the target is replaced in its own folder, so the link
// stays. lock() is an flock on "<file>.lock" beside the (followed) file.
#include "engine/core/store_storage.hpp"
#include <cstddef>
#include <functional>

namespace df {

class PosixFileStorage : public StoreStorage {
  public:
    // Far above any real save (a few hundred bytes); a bigger file is not ours to parse or replace.
    static constexpr std::size_t kMaxBytes = 1 << 20;

    explicit PosixFileStorage(std::string path);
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

    // Test hook: called at each step of write ("write", "fsync", "rename", "dirsync"); returning
    // false makes the write fail at that step, as a crash there would.
    using FaultHook = std::function<bool(const char* step)>;
    void setFaultHook(FaultHook hook) { m_faultHook = std::move(hook); }

  private:
    std::string m_path;
    std::string m_target;
    int m_lockFd = -1;
    FaultHook m_faultHook;
};

} // namespace df
