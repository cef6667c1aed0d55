#pragma once
// What a store kept in one file shares on every system: its path, whether it may make its own
// folder, the size it refuses past, and the test hook that fails a write at one of its steps.
//
// The rules each system's storage keeps: nothing is made where the user named no such thing (the
// lock file and the temporary file only go beside a regular file, or one not saved yet, in a
// folder that exists, and a folder is made only when asked: the game's own data folder, never one
// the user named); a file the user protected reads as ReadOnly; a write keeps what the user set on
// the file (its mode and owner, or its attributes).
#include "engine/core/store_storage.hpp"
#include <cstddef>
#include <ctime>
#include <functional>
#include <string>

namespace df {

class FileStorageRules : public StoreStorage {
  public:
    // Far above any real save (a few hundred bytes); a bigger file is not ours to parse or replace.
    static constexpr std::size_t kMaxBytes = 1 << 20;

    FileStorageRules(const FileStorageRules&) = delete;
    FileStorageRules& operator=(const FileStorageRules&) = delete;

    std::string name() const override { return m_path; }

    // Test hook: called at each step of write (the steps each storage names); returning false
    // makes the write fail at that step, as a crash there would.
    using FaultHook = std::function<bool(const char* step)>;
    void setFaultHook(FaultHook hook) { m_faultHook = std::move(hook); }

  protected:
    // `makeFolder`: write() (and lock()) may make the file's folder and those above it.
    FileStorageRules(std::string path, bool makeFolder) : m_path(std::move(path)), m_makeFolder(makeFolder) {}
    ~FileStorageRules() override = default;

    // False where the test hook fails the write at `step`.
    bool stepAllowed(const char* step) const { return !m_faultHook || m_faultHook(step); }

    // What writing a file that must not exist yet came to.
    enum class NewFile { Written, NameTaken, Failed };
    using WriteNew = std::function<NewFile(const std::string& path, std::string& why)>;
    // The name a damaged file's copy is first tried under: "<file>.damaged-YYYYMMDD-HHMMSS" of
    // `now` in UTC.
    static std::string damagedCopyName(const std::string& file, std::time_t now);
    // Keeps a damaged file's copy under the first free name of `base`, `base-2`, ... `base-99`
    // (never over another copy): true with the name in `where`; false with why when a write
    // failed otherwise or every name is taken.
    static bool writeUnderFreeName(const std::string& base, const WriteNew& writeNew, std::string& where,
                                   std::string& why);

    std::string m_path;
    bool m_makeFolder = false;

  private:
    FaultHook m_faultHook;
};

} // namespace df
