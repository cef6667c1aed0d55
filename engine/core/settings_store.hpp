#pragma once
// Integers under string keys in one small text: one "key=value" per line, kept by a
// StoreStorage (a file on desktop, replaced atomically on each flush). Damaged lines are skipped
// and their good neighbours kept; keys that are not plain identifiers and values outside the
// 32-bit range are refused.
//
// Nothing the player had is ever written over by accident: a save that exists but cannot be
// read, one the storage may not replace (write-protected, in a folder that is not there), text
// that is not a store at all (no good line, or more damaged lines than good ones) and a save
// another copy of the game holds leave the store read-only for this run (the game plays on with
// what it could read, or defaults). A save with a few damaged lines is copied aside once, before
// the first flush drops them. A flush that fails keeps memory as it is and is tried again at the
// next flush. Each of these is logged once (stderr and the notice strip) and kept in error()
// (or notice()).
#include "engine/core/store_storage.hpp"
#include <map>
#include <memory>
#include <string>

namespace df {

// What the store's file is to the player, for its messages.
enum class StoreKind {
    Save,            // the game's progress
    DisplaySettings, // a platform's window settings (launcher.txt): losing them loses no progress
};

class SettingsStore {
  public:
    // Opens (locks and reads) the file at `path` through the platform's file storage (see
    // file_storage.hpp); a missing file gives an empty store, an unreadable one an empty read-only
    // store. Folders are made only for a file in the game's own data folder (ownDataFolder()),
    // never for a path the user named.
    void open(const std::string& path, StoreKind kind = StoreKind::Save);
    // The same with a storage of the platform's own.
    void open(std::unique_ptr<StoreStorage> storage, StoreKind kind = StoreKind::Save);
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
    // What the player should know though all is well: where the copy of a damaged save went.
    const std::string& notice() const { return m_notice; }
    const std::map<std::string, int>& values() const { return m_values; }
    // The keys as the storage holds them now (what survives a crash).
    std::map<std::string, int> readBack() const;
    // Parses a store file as it is on disk now.
    static std::map<std::string, int> readFile(const std::string& path);
    // Parses store text; damaged lines are skipped.
    static std::map<std::string, int> parse(const std::string& text);
    // What a text holds: its good keys, and how many lines were good, damaged (neither blank nor
    // a '#' comment nor a good line) or comments.
    struct Reading {
        std::map<std::string, int> values;
        int good = 0, damaged = 0, comments = 0;
    };
    static Reading inspect(const std::string& text);
    // Why a text is not one the store may replace ("" when it is): some content but no good line,
    // or more damaged lines than good ones.
    static std::string notAStore(const Reading& reading);
    static std::string format(const std::map<std::string, int>& values);
    static bool isValidKey(const std::string& key);
    // The default location: $DEEPFEAST_STORE, else store.txt in ownDataFolder().
    static std::string defaultPath();
    // $XDG_DATA_HOME/deepfeast, else ~/.local/share/deepfeast (%APPDATA%\deepfeast on
    // Windows): the one folder the store makes.
    static std::string ownDataFolder();

  private:
    void report(const std::string& message);
    // Keeps the text as read once before the first flush that drops damaged lines.
    bool keepDamagedOriginal();

    std::string m_path;
    std::map<std::string, int> m_values;
    std::unique_ptr<StoreStorage> m_storage;
    bool m_readOnly = false;
    bool m_flushFailureSaid = false;
    StoreKind m_kind = StoreKind::Save;
    int m_damagedLines = 0; // in the text as read; copied aside before a flush drops them
    std::string m_original; // that text, until it is copied
    std::string m_error;
    std::string m_notice;
};

} // namespace df
