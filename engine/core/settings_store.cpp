/*
 * Keeps named integers in a map and stores them as key=value text through a StoreStorage. Opening
 * a store locks and reads it, sorts the lines into good and damaged, and decides whether this run
 * may write. Changes then touch only the map until flush() writes the whole map out. One read-only
 * flag gates every flush; once set, it holds until the next open(). Text with damaged lines is
 * held aside, because it must be copied elsewhere before the first write replaces it.
 */
#include "engine/core/settings_store.hpp"
#include "engine/core/file_storage.hpp"
#include "engine/core/log.hpp"
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace df {

namespace {

// Stripping '\r' as well lets lines with Windows endings parse, since getline leaves it on. A
// string of blanks comes back empty.
std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

// Succeeds only if the whole text is one decimal number, and leaves out untouched otherwise. "+5"
// gives 5, while "12x" fails because parsing stops before the x.
bool parseValue(const std::string& text, int& out) {
    if (text.empty())
        return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+')
        ++first; // from_chars takes no plus sign
    if (first == last)
        return false;
    long long v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v, 10);
    if (ec != std::errc() || ptr != last)
        return false;
    // Parsing into the wider type lets 2147483648 be refused here instead of wrapping when
    // narrowed to int.
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    out = int(v);
    return true;
}

// The store's messages, by what its file is to the player.
struct Words {
    const char* file;         // "the save file"
    const char* defaults;     // what the game plays with when it cannot read the file
    const char* readOnly;     // what a read-only store means for this run
    const char* locked;       // the same, when another copy holds the file
    const char* saveTo;       // a failed flush's opening
    const char* keptInMemory; // and what it means
};

// The tables are static, so the returned reference stays valid for the rest of the run.
const Words& wordsFor(StoreKind kind) {
    static const Words save{"the save file",
                            "playing with defaults",
                            "nothing is saved this run",
                            "this copy plays but saves nothing",
                            "cannot save to",
                            "progress is kept in memory and saving is tried again at each change"};
    static const Words display{"the display settings file",
                               "using the default display settings",
                               "display settings are not saved this run; the game's progress is still saved",
                               "display settings are not saved this run; the game's progress is still saved",
                               "cannot save the display settings file",
                               "display settings last this run only; the game's progress is still saved"};
    return kind == StoreKind::DisplaySettings ? display : save;
}

std::string folderOfPath(const std::string& path) {
    const auto slash = path.find_last_of(kPathSeparators);
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace

void SettingsStore::open(const std::string& path, StoreKind kind) {
    // The folders are compared as text, and a bare file name counts as being in ".".
    const bool own = !path.empty() && folderOfPath(path) == ownDataFolder();
    open(makeFileStorage(path, own), kind);
}

void SettingsStore::open(std::unique_ptr<StoreStorage> storage, StoreKind kind) {
    // The old storage lets go of its lock first, or reopening the same save would find it held.
    m_storage.reset();
    m_storage = std::move(storage);
    m_kind = kind;
    m_path = m_storage ? m_storage->name() : std::string();
    // All state of the previous store goes before the null check, so opening with null storage
    // leaves an empty store: getInt() gives defaults and flush() returns false.
    m_values.clear();
    m_readOnly = false;
    m_flushFailureSaid = false;
    m_damagedLines = 0;
    m_original.clear();
    m_error.clear();
    m_notice.clear();
    if (!m_storage)
        return;
    const Words& w = wordsFor(m_kind);
    const std::string file = std::string(w.file) + " " + m_path;
    std::string lockWhy;
    // A failed lock does not stop the read. The saved values still load, and the result only
    // matters further down, where it makes the store read-only.
    const bool locked = m_storage->lock(lockWhy);
    std::string text, why;
    const StoreStorage::ReadStatus status = m_storage->read(text, why);
    Reading reading;
    if (status == StoreStorage::ReadStatus::Ok || status == StoreStorage::ReadStatus::ReadOnly) {
        reading = inspect(text);
        m_values = reading.values;
    }
    // The first matching case wins, so at most one reason is reported. A status handled by none of
    // the read cases leaves the reading empty, which counts as neither foreign nor damaged.
    if (status == StoreStorage::ReadStatus::Unreadable) {
        // Writing defaults over a save we could not read would lose it; it stays as it is.
        m_readOnly = true;
        report("cannot read " + file + " (" + why + "); " + w.defaults +
               " and leaving the file as it is: " + w.readOnly);
    } else if (status == StoreStorage::ReadStatus::ReadOnly) {
        m_readOnly = true;
        report(file + " cannot be replaced (" + why +
               "); playing with what it holds and leaving it as it is: " + w.readOnly);
    } else if (std::string notOne = notAStore(reading);
               status == StoreStorage::ReadStatus::Ok && !notOne.empty()) {
        // Another program's file reached through --store or a link: it is theirs, not a damaged save.
        m_readOnly = true;
        // The lines that did parse stay in m_values, so getInt() still returns them.
        report(file + " " + notOne + ", so it may not be one; it is left as it is: " + w.readOnly);
    } else if (!locked) {
        m_readOnly = true;
        report(file + " is " + lockWhy + "; " + w.locked);
    } else if (reading.damaged > 0) {
        // The store stays writable, but format() writes only good values, so the full text is kept
        // until flush() has had it copied.
        m_damagedLines = reading.damaged;
        m_original = std::move(text);
    }
}

void SettingsStore::report(const std::string& message) {
    m_error = message;
    logWarning(message);
}

int SettingsStore::getInt(const std::string& key, int defaultValue) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : it->second;
}

// Changes memory only, even in a read-only store. A refused key is one that inspect() would count
// as damaged when read back.
bool SettingsStore::setInt(const std::string& key, int value) {
    if (!isValidKey(key))
        return false;
    m_values[key] = value;
    return true;
}

// Barring '=', '#' and blanks from keys is what lets a line from format() parse back to the same
// key. "up_1" passes, "1up" does not.
bool SettingsStore::isValidKey(const std::string& key) {
    if (key.empty() || key.size() > 256)
        return false;
    auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!alpha(key[0]))
        return false;
    for (char c : key) {
        if (!alpha(c) && !(c >= '0' && c <= '9'))
            return false;
    }
    return true;
}

// Good lines are counted, not distinct keys, and the last duplicate wins: "a=1", "a=2", "=3" give
// good 2, damaged 1 and a = 2.
SettingsStore::Reading SettingsStore::inspect(const std::string& text) {
    Reading r;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const std::string t = trim(line);
        if (t.empty())
            continue;
        if (t[0] == '#') {
            ++r.comments;
            continue;
        }
        // The split is at the first '=', so "a=1=2" has the value text "1=2" and is damaged.
        const auto eq = t.find('=');
        int v = 0;
        if (eq == std::string::npos || !isValidKey(trim(t.substr(0, eq))) ||
            !parseValue(trim(t.substr(eq + 1)), v)) {
            ++r.damaged;
            continue;
        }
        ++r.good;
        r.values[trim(t.substr(0, eq))] = v;
    }
    return r;
}

std::map<std::string, int> SettingsStore::parse(const std::string& text) {
    return inspect(text).values;
}

// Returns the reason, or "" for a plausible store. An empty file passes, and so does a tie such as
// two good and two damaged lines.
std::string SettingsStore::notAStore(const Reading& r) {
    if (r.good == 0 && (r.damaged > 0 || r.comments > 0))
        return "holds no key=value line";
    if (r.damaged > r.good)
        return "has more damaged lines (" + std::to_string(r.damaged) + ") than good ones (" +
               std::to_string(r.good) + ")";
    return {};
}

std::string SettingsStore::format(const std::map<std::string, int>& values) {
    std::string text;
    for (const auto& [k, v] : values)
        text += k + "=" + std::to_string(v) + "\n";
    return text;
}

std::map<std::string, int> SettingsStore::readFile(const std::string& path) {
    std::string text, why;
    if (makeFileStorage(path, false)->read(text, why) != StoreStorage::ReadStatus::Ok)
        return {};
    return parse(text);
}

// Shows what the storage holds, so changes not yet flushed are absent.
std::map<std::string, int> SettingsStore::readBack() const {
    std::string text, why;
    if (!m_storage || m_storage->read(text, why) != StoreStorage::ReadStatus::Ok)
        return {};
    return parse(text);
}

// True means flush() may overwrite the file. A failed copy makes the store read-only, so later
// flushes stop before reaching this.
bool SettingsStore::keepDamagedOriginal() {
    if (m_damagedLines == 0)
        return true;
    const Words& w = wordsFor(m_kind);
    std::string where, why;
    if (!m_storage->keepCopy(m_original, where, why)) {
        m_readOnly = true;
        report("cannot keep a copy of " + std::string(w.file) + " " + m_path + " before dropping its " +
               std::to_string(m_damagedLines) + " damaged line(s) (" + why +
               "); it is left as it is: " + w.readOnly);
        return false;
    }
    m_notice = std::string(w.file) + " " + m_path + " had " + std::to_string(m_damagedLines) +
               " damaged line(s), dropped at this save; the file as it was is kept in " + where;
    logWarning(m_notice);
    // With the count at zero, later flushes skip the copy.
    m_damagedLines = 0;
    m_original.clear();
    return true;
}

bool SettingsStore::flush() {
    // The copy step comes last because it uses m_storage and has side effects.
    if (!m_storage || m_readOnly || !keepDamagedOriginal())
        return false;
    std::string why;
    if (m_storage->write(format(m_values), why)) {
        // Every other error also sets m_readOnly, so one found here can only come from an earlier
        // failed write.
        if (!m_error.empty()) {
            m_error.clear();
            logWarning("saving to " + m_path + " works again");
        }
        return true;
    }
    const Words& w = wordsFor(m_kind);
    const std::string message = std::string(w.saveTo) + " " + m_path + " (" + why + "); " + w.keptInMemory;
    // Only the first failure after open() is logged; later ones just update m_error.
    if (m_flushFailureSaid) {
        m_error = message;
    } else {
        m_flushFailureSaid = true;
        report(message);
    }
    return false;
}

// A variable that is set but empty counts as unset. Without a data folder the name is relative to
// the working directory.
std::string SettingsStore::defaultPath() {
    if (const char* s = std::getenv("DEEPFEAST_STORE"); s && *s)
        return s;
    const std::string own = ownDataFolder();
    return own.empty() ? "deepfeast-store.txt" : own + kPathSeparator + "store.txt";
}

std::string SettingsStore::ownDataFolder() {
    return platformDataFolder();
}

} // namespace df
