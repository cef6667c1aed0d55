#pragma once
// Where a SettingsStore keeps its text. The store owns the format and the keys; a storage only
// reads and replaces one piece of text. Desktop uses PosixFileStorage; a platform without POSIX
// files (or one that must sync them somewhere after a write) supplies its own.
//
// What a storage must never do, whatever the platform: write over something that is not a save
// (a device, a folder, a file it could not read), write over a save the user protected, make
// folders or lock files where the user named no such thing. Each of these ends as Unreadable or
// ReadOnly with a reason, and the store plays on without writing.
#include <string>

namespace df {

class StoreStorage {
  public:
    enum class ReadStatus {
        Ok,         // `text` holds everything that was saved
        Missing,    // nothing saved yet: an empty store, safe to write
        Unreadable, // something is there that could not be read: never write over it
        ReadOnly,   // `text` was read (or nothing is saved yet), but it must not be replaced: a
                    // write-protected file, a folder that does not exist; `why` says which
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
    // The whole saved text. On Unreadable or ReadOnly, `why` says what went wrong.
    virtual ReadStatus read(std::string& text, std::string& why) = 0;
    // Replaces the saved text as one step: a crash at any moment leaves the old or the new text,
    // never a mix. On failure the old text stays and `why` says what went wrong.
    virtual bool write(const std::string& text, std::string& why) = 0;
    // Keeps `text` (the save as it was read) once, beside the save and under a new name, before
    // a write drops lines the store could not read. True with `where` (what to tell the player)
    // once the copy is complete; a storage that cannot keep copies says why, and the store then
    // never writes.
    virtual bool keepCopy(const std::string& text, std::string& where, std::string& why) {
        (void)text;
        (void)where;
        why = "this storage cannot keep a copy of a damaged save";
        return false;
    }
};

} // namespace df
