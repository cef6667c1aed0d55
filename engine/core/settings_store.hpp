#pragma once
// Integers under string keys in one small text file: one "key=value" per line.
// flush() replaces the file atomically (temporary file in the same folder, fsync, rename, fsync
// of the folder), so a crash leaves the old or the new file. Damaged lines are skipped and
// their good neighbours kept; keys that are not plain identifiers and values outside the
// 32-bit range are refused.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace df {

class SettingsStore {
  public:
    // Opens (and reads) the file; a missing or unreadable file gives an empty store.
    void open(const std::string& path);
    const std::string& path() const { return m_path; }
    // The value, or `defaultValue` when the key is missing.
    int getInt(const std::string& key, int defaultValue) const;
    // Refused (returns false) for a key that is not [A-Za-z_][A-Za-z0-9_]*.
    bool setInt(const std::string& key, int value);
    // Writes every key to storage; false when the file could not be replaced (memory keeps the values).
    bool flush();
    const std::map<std::string, int>& values() const { return m_values; }
    // Parses a store file as it is on disk now (what survives a crash).
    static std::map<std::string, int> readFile(const std::string& path);
    static bool isValidKey(const std::string& key);
    // The default location: $DEEPFEAST_STORE, else $XDG_DATA_HOME/deepfeast/store.txt, else
    // ~/.local/share/deepfeast/store.txt.
    static std::string defaultPath();

    // Test hook: called at each step of flush ("write", "fsync", "rename", "dirsync"); returning
    // false makes the flush fail at that step, as a crash there would.
    using FaultHook = std::function<bool(const char* step)>;
    void setFaultHook(FaultHook hook) { m_faultHook = std::move(hook); }

  private:
    std::string m_path;
    std::map<std::string, int> m_values;
    FaultHook m_faultHook;
};

} // namespace df
