#pragma once
// Integers under string keys in one small text: one "key=value" per line, kept by a
// StoreStorage (a file on desktop, replaced atomically on each flush). Damaged lines are skipped
// and their good neighbours kept; keys that are not plain identifiers and values outside the
// 32-bit range are refused.
#include "engine/core/store_storage.hpp"
#include <map>
#include <memory>
#include <string>

namespace df {

class SettingsStore {
  public:
    // Opens (and reads) the file at `path` through a PosixFileStorage; a missing or unreadable
    // file gives an empty store.
    void open(const std::string& path);
    // The same with a storage of the platform's own.
    void open(std::unique_ptr<StoreStorage> storage);
    // The storage's name (the file's path on desktop); "" before open.
    const std::string& path() const { return m_path; }
    // The value, or `defaultValue` when the key is missing.
    int getInt(const std::string& key, int defaultValue) const;
    // Refused (returns false) for a key that is not [A-Za-z_][A-Za-z0-9_]*.
    bool setInt(const std::string& key, int value);
    // Writes every key to storage; false when it could not be replaced (memory keeps the values).
    bool flush();
    const std::map<std::string, int>& values() const { return m_values; }
    // The keys as the storage holds them now (what survives a crash).
    std::map<std::string, int> readBack() const;
    // Parses a store file as it is on disk now.
    static std::map<std::string, int> readFile(const std::string& path);
    // Parses store text; damaged lines are skipped.
    static std::map<std::string, int> parse(const std::string& text);
    static std::string format(const std::map<std::string, int>& values);
    static bool isValidKey(const std::string& key);
    // The default location: $DEEPFEAST_STORE, else $XDG_DATA_HOME/deepfeast/store.txt, else
    // ~/.local/share/deepfeast/store.txt.
    static std::string defaultPath();

  private:
    std::string m_path;
    std::map<std::string, int> m_values;
    std::unique_ptr<StoreStorage> m_storage;
};

} // namespace df
