#pragma once
// The launcher's replays: a `replays/` folder beside the save holding the last games played and
// the best game begun at each level of each campaign, within a size budget. Each replay is written
// as the save is (a temporary file, then a rename); a file that does not read back whole is named
// on the notice strip and never played.
#include "engine/core/replay_file.hpp"
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace replay {

class Library {
  public:
    static constexpr std::size_t kRecent = 20;              // the last games, whatever their score
    static constexpr std::uintmax_t kMaxBytes = 5u << 20;   // every replay together
    static constexpr const char* kLinksFile = "scores.txt"; // score slot -> replay

    static Library& instance();
    // The folder beside a save file.
    static std::string folderBeside(const std::string& savePath);

    // Keeps replays in `folder` (made when the first is written) and records every game from now
    // on. Until then (the sim, the web page) nothing is kept.
    void open(const std::string& folder);
    void close();
    bool isOpen() const { return !m_folder.empty(); }
    const std::string& folder() const { return m_folder; }
    // Records every game from now on.
    void startRecording();
    // Called after each change to the folder (a replay written, old ones removed): the web page
    // writes its folder back to IndexedDB with the save.
    void setWrittenHook(std::function<void()> hook) { m_written = std::move(hook); }

    // Writes a finished game and trims the folder; `scoreSlot` is the score slot its score went
    // into (-1: none). False with why when it could not be written.
    bool add(const df::ReplayFile& replay, int scoreSlot, std::string& why);
    // The replay of score slot 0..9, or "" when it has none (or it is gone).
    std::string replayOfSlot(int slot) const;

    struct Entry {
        std::string path;
        std::uint64_t number = 0; // in the order played
        std::uintmax_t bytes = 0;
        int campaign = 0, level = 0, score = 0;
    };
    // The replays that read back whole, in the order played; the others are named in `damaged`.
    std::vector<Entry> scan(std::vector<std::string>* damaged = nullptr) const;

  private:
    void trim();
    std::string linkPath() const;

    std::string m_folder;
    std::vector<std::string> m_reported; // damaged files already named
    std::function<void()> m_written;
};

} // namespace replay
