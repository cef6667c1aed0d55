#pragma once
// Where a SettingsStore keeps its text. The store owns the format and the keys; a storage only
// reads and replaces one piece of text. Desktop uses PosixFileStorage; a platform without POSIX
// files (or one that must sync them somewhere after a write) supplies its own.
#include <string>

namespace df {

class StoreStorage {
  public:
    enum class ReadStatus {
        Ok,         // `text` holds everything that was saved
        Missing,    // nothing saved yet: an empty store, safe to write
        Unreadable, // something is there that could not be read: never write over it
    };

    virtual ~StoreStorage() = default;
    // What to call this storage in messages (a path on desktop).
    virtual std::string name() const = 0;
    // Claims the storage for this process for as long as this object lives, so that two copies
    // of the game never undo each other's changes. False (with `why`) when another process holds
    // it; the store then reads but never writes. A storage that cannot be shared needs nothing.
    virtual bool lock(std::string& why) {
        (void)why;
        return true;
    }
    // The whole saved text. On Unreadable, `why` says what went wrong.
    virtual ReadStatus read(std::string& text, std::string& why) = 0;
    // Replaces the saved text as one step: a crash at any moment leaves the old or the new text,
    // never a mix. On failure the old text stays and `why` says what went wrong.
    virtual bool write(const std::string& text, std::string& why) = 0;
};

} // namespace df
