/*
 * Keeps the recorded games as numbered files in one folder and decides which of them stay. open()
 * names the folder and starts the session's recording, whose callback passes each game it delivers
 * to add(). That writes the game under the next free number, links it to its place in the score
 * table if it has one, and then calls trim() to delete what is no longer wanted. The folder itself
 * is the index: scan() reads it afresh each time, and only the score links live in a separate
 * file.
 */
#include "src/replay/replay_library.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/utf8_path.hpp"
#include "src/replay/replay_session.hpp"
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace replay {

namespace {

constexpr const char* kPrefix = "game-";
constexpr const char* kSuffix = ".replay";

// Pads to six digits, so 12 gives "game-000012.replay"; larger numbers simply get longer. The
// longest 64-bit number needs 33 bytes with the closing zero, which fits in 40.
std::string fileName(std::uint64_t number) {
    char name[40];
    std::snprintf(name, sizeof name, "%s%06llu%s", kPrefix, static_cast<unsigned long long>(number), kSuffix);
    return name;
}

// The number in "game-000012.replay"; 0 for any other name.
std::uint64_t numberOf(const std::string& name) {
    const std::string prefix = kPrefix, suffix = kSuffix;
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    std::uint64_t n = 0;
    for (std::size_t i = prefix.size(); i < name.size() - suffix.size(); ++i) {
        // The bound is tested before the multiplication: from at most 2^60, times ten plus a digit
        // still fits in 64 bits, so a long run of digits yields 0 instead of wrapping round to a
        // wrong number.
        if (name[i] < '0' || name[i] > '9' || n > (std::uint64_t(1) << 60))
            return 0;
        n = n * 10 + std::uint64_t(name[i] - '0');
    }
    return n;
}

// The first value recorded under `name`. A missing or empty entry reads as 0, so a replay without
// it is grouped with those that recorded 0.
int globalOf(const df::ReplayFile& r, const char* name) {
    for (const auto& [n, values] : r.globals)
        if (n == name && !values.empty())
            return values[0];
    return 0;
}

} // namespace

Library& Library::instance() {
    static Library l;
    return l;
}

// "data/save.txt" gives "data/replays", and a bare "save.txt" gives "replays" in the working
// directory.
std::string Library::folderBeside(const std::string& savePath) {
    const fs::path parent = df::pathFromUtf8(savePath).parent_path();
    return df::utf8FromPath(parent.empty() ? fs::path("replays") : parent / "replays");
}

void Library::open(const std::string& folder) {
    m_folder = folder;
    // Damaged files are reported once for each opening of the library, so a new folder starts with
    // a fresh list.
    m_reported.clear();
    startRecording();
}

void Library::close() {
    // Recording stops while the folder is still set, since add() refuses a game once the library
    // is closed.
    if (Session::instance().isRecording())
        Session::instance().stopRecording();
    m_folder.clear();
}

void Library::startRecording() {
    if (!isOpen())
        return;
    // The callback holds `this`, which stays valid because the library is a static object. A
    // failed save is only logged: losing a replay must not disturb the game.
    Session::instance().startRecording([this](const df::ReplayFile& r, int scoreSlot) {
        std::string why;
        if (!add(r, scoreSlot, why))
            df::logWarning("the replay of this game could not be kept: " + why);
    });
}

std::string Library::linkPath() const {
    return df::utf8FromPath(df::pathFromUtf8(m_folder) / kLinksFile);
}

// Reads and parses each numbered file, so the cost grows with the whole folder. A folder that
// cannot be opened gives an empty list, and files with other names are passed over.
std::vector<Library::Entry> Library::scan(std::vector<std::string>* damaged) const {
    std::vector<Entry> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(df::pathFromUtf8(m_folder), ec)) {
        const std::string name = df::utf8FromPath(e.path().filename());
        const std::uint64_t number = numberOf(name);
        if (number == 0 || !e.is_regular_file(ec))
            continue;
        std::string text, why;
        df::ReplayFile r;
        df::ReplayError error;
        const std::string path = df::utf8FromPath(e.path());
        if (!df::readReplayText(path, text, why) || !df::parseReplay(text, r, error)) {
            // `why` is filled when reading fails; if it is empty the text was read and the
            // parser's error tells more.
            if (damaged)
                damaged->push_back(path + ": " + (why.empty() ? error.describe() : why));
            continue;
        }
        Entry entry;
        entry.path = path;
        entry.number = number;
        entry.bytes = text.size();
        entry.campaign = globalOf(r, "ShengHua");
        entry.level = globalOf(r, entry.campaign ? "level1" : "level");
        for (const auto& [n, v] : r.summary)
            if (n == "score")
                entry.score = std::atoi(v.c_str());
        out.push_back(entry);
    }
    // The directory comes in no fixed order. trim() relies on oldest first, both for its recent
    // games and for ties between scores.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.number < b.number; });
    return out;
}

bool Library::add(const df::ReplayFile& replay, int scoreSlot, std::string& why) {
    if (!isOpen()) {
        why = "no replay folder";
        return false;
    }
    std::error_code ec;
    const fs::path folder = df::pathFromUtf8(m_folder);
    fs::create_directories(folder, ec);
    std::uint64_t next = 1;
    // Goes by names alone, so a damaged replay still holds its number and is not overwritten. With
    // 3 and 7 present the next is 8; gaps are not refilled.
    for (const auto& e : fs::directory_iterator(folder, ec))
        next = std::max(next, numberOf(df::utf8FromPath(e.path().filename())) + 1);
    if (!df::writeReplayText(df::utf8FromPath(folder / fileName(next)), df::formatReplay(replay), why))
        return false;
    // A slot outside 0 to 9 means the game has no place in the table. The link is written only
    // after the replay itself, so a failed write leaves the old link standing.
    if (scoreSlot >= 0 && scoreSlot <= 9) {
        std::map<std::string, int> links = df::SettingsStore::readFile(linkPath());
        links["slot" + std::to_string(scoreSlot)] = int(next);
        std::string linkWhy;
        if (!df::writeReplayText(linkPath(), df::SettingsStore::format(links), linkWhy))
            df::logWarning("the score's replay could not be linked: " + linkWhy);
    }
    // Comes after the linking, so trim() sees the new link, and the replay the slot pointed to
    // before loses that protection.
    trim();
    if (m_written)
        m_written();
    return true;
}

// The path of the replay linked to a score slot, or an empty string when the library is closed,
// the slot has no link or the file is gone.
std::string Library::replayOfSlot(int slot) const {
    if (!isOpen())
        return {};
    const auto links = df::SettingsStore::readFile(linkPath());
    const auto it = links.find("slot" + std::to_string(slot));
    if (it == links.end() || it->second <= 0)
        return {};
    const fs::path path = df::pathFromUtf8(m_folder) / fileName(std::uint64_t(it->second));
    std::error_code ec;
    return fs::is_regular_file(path, ec) ? df::utf8FromPath(path) : std::string();
}

void Library::trim() {
    std::vector<std::string> damaged;
    const std::vector<Entry> all = scan(&damaged);
    for (const std::string& d : damaged)
        if (std::find(m_reported.begin(), m_reported.end(), d) == m_reported.end()) {
            m_reported.push_back(d);
            df::logWarning("a replay is damaged and is not played: " + d);
        }
    // Kept: the last games, the best game begun at each level of each campaign (the first of
    // equal scores), and the games the score table links to.
    std::set<std::uint64_t> best, linked;
    std::map<std::pair<int, int>, const Entry*> bestOf;
    for (const Entry& e : all) {
        // A reference into the map: a new key starts as nullptr and takes the first game. The
        // pointers stay good because `all` does not change after this.
        const Entry*& b = bestOf[{e.campaign, e.level}];
        if (!b || e.score > b->score)
            b = &e;
    }
    for (const auto& [key, e] : bestOf)
        best.insert(e->number);
    for (const auto& [key, number] : df::SettingsStore::readFile(linkPath()))
        linked.insert(std::uint64_t(number));
    std::vector<const Entry*> kept;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Entry& e = all[i];
        // Adding to i rather than subtracting from the size avoids unsigned wrap-around when there
        // are fewer games than kRecent. If kRecent were 5, 12 games would keep indexes 7 to 11
        // here.
        const bool recent = i + kRecent >= all.size();
        if (recent || best.count(e.number) || linked.count(e.number)) {
            kept.push_back(&e);
            continue;
        }
        std::error_code ec;
        fs::remove(df::pathFromUtf8(e.path), ec);
    }
    // Over the budget, the oldest ordinary games go first, then the oldest of the rest.
    std::uintmax_t total = 0;
    for (const Entry* e : kept)
        total += e->bytes;
    for (int pass = 0; pass < 2 && total > kMaxBytes; ++pass)
        for (const Entry* e : kept) {
            if (total <= kMaxBytes)
                break;
            const bool special = best.count(e->number) || linked.count(e->number);
            if (pass == 0 && special)
                continue;
            std::error_code ec;
            // The second pass meets the games the first one deleted again. remove() returns false
            // for a file that is gone, so its bytes are not subtracted twice.
            if (fs::remove(df::pathFromUtf8(e->path), ec))
                total -= e->bytes;
        }
}

} // namespace replay
