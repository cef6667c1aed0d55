#pragma once
// Integers under string keys in one small text: one "key=value" per line, kept by a
// StoreStorage (a file on desktop, replaced atomically on each flush). Damaged lines are skipped
// and their good neighbours kept; keys that are not plain identifiers and values outside the
// 32-bit range are refused.
//
// Nothing the player had is ever written over by accident: a save that exists but cannot be
// read, and a save another copy of the game holds, leave the store read-only for this run (the
// game plays on with what it could read, or defaults). A flush that fails keeps memory as it is
// and is tried again at the next flush. Each of these is logged once (stderr and the notice strip) and kept
// in error().
#include "engine/core/store_storage.hpp"
#include <map>
#include <memory>
#include <string>

namespace df {

class SettingsStore {
  public:
    // Opens (locks and reads) the file at `path` through a PosixFileStorage; a missing file gives
    // an empty store, an unreadable one an empty read-only store.
    void open(const std::string& path);
    // The same with a storage of the platform's own.
    void open(std::unique_ptr<StoreStorage> storage);
    // The storage's name (the file's path on desktop); "" before open.
    const std::string& path() const { return m_path; }
    // The value, or `defaultValue` when the key is missing.
    int getInt(const std::string& key, int defaultValue) const;
    // Refused (returns false) for a key that is not [A-Za-z_][A-Za-z0-9_]*.
    bool setInt(const std::string& key, int value);
    // Writes every key to storage; false when it could not be replaced (memory keeps the values)
    // and always false while read-only.
    bool flush();
    // True when flush() never writes this run: the save could not be read or another copy holds it.
    bool isReadOnly() const { return m_readOnly; }
    // Why the store is read-only or why the last flush failed; "" while all is well.
    const std::string& error() const { return m_error; }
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
    void report(const std::string& message);

    std::string m_path;
    std::map<std::string, int> m_values;
    std::unique_ptr<StoreStorage> m_storage;
    bool m_readOnly = false;
    bool m_flushFailureSaid = false;
    std::string m_error;
};

} // namespace df
