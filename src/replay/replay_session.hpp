#pragma once
// Records each game as a replay, and plays one back through the same code. A game begins when a
// play scene is made while no game is open and ends when play is left for the main menu; levels
// played on through the loading screen belong to the same game.
//
// Recording snapshots what the game reads (every global, every saved key, the state of the random sequence,
// the frame count) and then keeps what the engine dispatches each frame. Playback restores the snapshot on a
// store held in memory (the save is never read or written), makes the play scene the same way and queues each
// event on its frame. Everything runs on the main thread.
#include "engine/core/input_event.hpp"
#include "engine/core/replay_file.hpp"
#include "src/state/game_state.hpp"
#include <cstdint>
#include <functional>
#include <string>

namespace replay {

// What a replay's closing line says; compared field by field.
struct Summary {
    std::uint32_t frames = 0; // frames played
    int score = 0;            // the game's score when it ended (or when recording stopped)
    int cleared = 0;          // levels cleared
    int livesLost = 0;
    std::string end = "open"; // "over" (lives gone), "quit" (left from a dialog) or "open" (still on)
    std::vector<std::pair<std::string, std::string>> fields() const;
};

struct Verdict {
    bool equal = false;
    std::uint32_t frame = 0; // the first frame that differs (when not equal)
    std::string field;       // what differs there: "rand", "globals", "scene" or a summary field
    Summary reached;
};

// The version replays are recorded and verified with.
const char* gameVersion();

class Session : public df::InputObserver {
  public:
    static Session& instance();

    // --- Recording ---
    // Every game from now on is recorded; `finished` receives each when it ends (or is stopped),
    // with the score slot its score was written into (-1: none).
    using Finished = std::function<void(const df::ReplayFile&, int scoreSlot)>;
    void startRecording(Finished finished);
    // Closes an open game (its summary says "open") and records no more.
    void stopRecording();
    bool isRecording() const { return m_mode == Mode::Recording; }
    bool isGameOpen() const { return m_open; }
    // Recording or playing: a game can be watched again (the same either way, so that a dialog
    // offering it is the same in play and in playback).
    bool isActive() const { return m_mode != Mode::Off; }
    // What receives each finished game now (empty while not recording).
    const Finished& finishedHandler() const { return m_finished; }
    // The game recorded last (nullptr before the first ends): what "Watch again" plays.
    const df::ReplayFile* lastGame() const { return m_hasLastGame ? &m_lastGame : nullptr; }

    // --- Playback ---
    // Restores the replay's state and asks for its play scene (running from the next frame).
    // False with why when this build cannot play it (another version, an unknown global).
    bool startPlayback(const df::ReplayFile& replay, GameState& state, df::ReplayError& why);
    bool isPlaying() const { return m_mode == Mode::Playing; }
    // The replay has reached its last frame (or its game ended sooner).
    bool playbackDone() const { return m_mode == Mode::Playing && m_done; }
    // What playback reached against what was recorded; valid once playbackDone().
    Verdict verdict() const;
    // Stops playing; the caller restores its own store and scene.
    void stopPlayback();
    // Playback calls this for recorded going to the background (true) and back (false); the
    // platform sets it to its application's own handlers.
    void setLifecycleHandler(std::function<void(bool background)> handler) {
        m_lifecycle = std::move(handler);
    }
    // Called at the end of each frame of a game being recorded or played, with its frame number
    // (ReplayInput::frame), before the frame is drawn: shots of the same frames, for comparing.
    void setFrameHook(std::function<void(std::uint32_t frame)> hook) { m_frameHook = std::move(hook); }

    // --- Hooks the game calls ---
    // A play scene of `state` is being made: a game of that state begins unless one is open. The
    // session reads that state (lives, score) until the game ends.
    void playSceneCreating(GameState& state);
    void applicationLifecycle(bool background);
    void levelCleared();
    // Play is left for the main menu: `end` is "over" or "quit"; the score went into `scoreSlot`
    // of the score table (-1: none).
    void gameEnded(const char* end, int score, int scoreSlot);

    // df::InputObserver
    void frameBegins(std::uint64_t frame) override;
    void inputDispatched(std::uint64_t frame, const df::InputEvent& event) override;
    void frameEnds(std::uint64_t frame) override;

  private:
    enum class Mode { Off, Recording, Playing };
    std::uint32_t relative(std::uint64_t frame) const { return std::uint32_t(frame - m_file.startFrame); }
    void closeGame(const char* end, int score, int scoreSlot);
    void checkDigest(std::uint32_t frame);

    Mode m_mode = Mode::Off;
    GameState* m_state = nullptr; // the state of the game recorded or played
    bool m_open = false;          // a game is being recorded or played
    bool m_done = false;          // playback: the game ended or the last frame is reached
    bool m_startSeen = false;
    const void* m_sceneBefore = nullptr;
    df::ReplayFile m_file; // recording: what is kept so far; playback: the replay played
    Summary m_tally;
    int m_lastLives = 0;
    std::size_t m_nextInput = 0, m_nextDigest = 0;
    std::uint32_t m_diffFrame = 0;
    std::string m_diffField;
    std::uint32_t m_recordedFrames = 0;
    Finished m_finished;
    df::ReplayFile m_lastGame;
    bool m_hasLastGame = false;
    std::function<void(bool)> m_lifecycle;
    std::function<void(std::uint32_t)> m_frameHook;
};

// The state digest the replay keeps once a second, from the running game.
df::ReplayDigest digestNow(const GameState& state, std::uint32_t frame);
// Every global by name with its values, and setting them back (names must be globals).
using GlobalValues = std::vector<std::pair<std::string, std::vector<int>>>;
GlobalValues snapshotGlobals(const GameState& state);
void restoreGlobals(GameState& state, const GlobalValues& values);
// The 48-bit state of the game's random sequence (df::rand48), and setting it back.
std::uint64_t randState();
void setRandState(std::uint64_t state);

} // namespace replay
