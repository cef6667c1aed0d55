#pragma once
// A recorded game as small text: what the game read when it began, the input the engine received
// stamped with the frame that dispatched it, a digest of the state once a second and a closing
// summary. The layout is in README.md ("Replays"). Numbers are written without the locale and
// readings as exact steps between floats, so a file reads back to the same bits on any platform.
#include "engine/core/input_event.hpp"
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace df {

struct ReplayInput {
    // Going to the background and back reach the application, not the engine's queue.
    enum Kind { Queued, Background, Foreground } kind = Queued;
    std::uint32_t frame = 0; // frames since the recording began: 1 is the first one played
    InputEvent event{InputEvent::Back, TouchPhase::Began, 0, Point(), 0, 0, 0};
};

struct ReplayDigest {
    std::uint32_t frame = 0; // as ReplayInput::frame
    // Digests, not states: enough bits that a departure never matches by chance.
    std::uint32_t rand = 0;    // df::rand48's state (the low 32 of its 48 bits)
    std::uint32_t globals = 0; // every global variable
    std::uint64_t scene = 0;   // the running scene's nodes and their fields (48 bits)
};

struct ReplayFile {
    static constexpr int kFormat = 2;    // what this version writes
    static constexpr int kOldFormat = 1; // read too
    std::string game;                    // the version that recorded it
    std::string pack = "1x";             // the asset pack it was played with: 1x or 2x
    std::uint64_t startFrame = 0;        // the engine's frame count when the recording began
    std::uint64_t rand = 0;              // the 48-bit state of df::rand48 then
    // The recorded scene was put in place at once (true) or from the next frame on.
    bool startsNow = false;
    std::vector<std::pair<std::string, std::vector<int>>> globals; // by name, in the game's order
    std::map<std::string, int> store;                              // every saved key then
    std::vector<ReplayInput> input;
    std::vector<ReplayDigest> digests;
    // The closing summary, each field by name in the order written (values without spaces).
    std::vector<std::pair<std::string, std::string>> summary;

    // Where the parser found these (0 for a replay made in memory), so a reader that refuses one
    // can name its line.
    int gameLine = 0, summaryLine = 0;
    std::vector<int> globalLines;
};

// The text of a replay, in the current format or (for making older files) the old one.
std::string formatReplay(const ReplayFile& replay, int format = ReplayFile::kFormat);

struct ReplayError {
    int line = 0; // 1-based line of the text it concerns (0: the text as a whole)
    std::string message;
    // "line N: message".
    std::string describe() const;
};

// Reads a replay; false with `error` naming the first bad line. Never reads half: on failure
// `out` is left as it was.
bool parseReplay(std::string_view text, ReplayFile& out, ReplayError& error);

// Writes a replay as the store writes the save: a temporary file beside it, then a rename, so a
// crash leaves the old file or the new one, never half of one. False with why.
bool writeReplayText(const std::string& path, const std::string& text, std::string& why);

// A file's whole text; false (with why) when it cannot be read or is larger than any replay.
bool readReplayText(const std::string& path, std::string& text, std::string& why);

} // namespace df
