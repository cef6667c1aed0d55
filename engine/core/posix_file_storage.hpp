#pragma once
// A store kept in one file. write() replaces it atomically: a temporary file in the same folder,
// fsync, rename over the file, fsync of the folder.
#include "engine/core/store_storage.hpp"
#include <functional>

namespace df {

class PosixFileStorage : public StoreStorage {
  public:
    explicit PosixFileStorage(std::string path);
    std::string name() const override { return m_path; }
    ReadStatus read(std::string& text, std::string& why) override;
    bool write(const std::string& text, std::string& why) override;

    // Test hook: called at each step of write ("write", "fsync", "rename", "dirsync"); returning
    // false makes the write fail at that step, as a crash there would.
    using FaultHook = std::function<bool(const char* step)>;
    void setFaultHook(FaultHook hook) { m_faultHook = std::move(hook); }

  private:
    std::string m_path;
    FaultHook m_faultHook;
};

} // namespace df
