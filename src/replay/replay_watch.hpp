#pragma once
// Watching a replay: the game plays itself from the file while the player's own input only
// pauses it (Escape, P, a controller's Start, a tap), changes its speed (1, 2, 4) or leaves (Q,
// Backspace, a controller's B). The save is never read or written meanwhile: playback runs on a
// copy of the recorded values in memory while the save's own store is held aside untouched, and
// leaving puts it, the globals and the random numbers back as they were. A "Replay" label stays
// on screen.
#include "engine/core/key.hpp"
#include "engine/core/label.hpp"
#include "engine/core/replay_file.hpp"
#include "engine/core/settings_store.hpp"
#include "src/replay/replay_session.hpp"
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace df {
class Scene;
}

namespace replay {

class Watch {
  public:
    // What leaving goes to: a new scene to run; an empty one (or one that gives no scene) ends
    // the application.
    using ReturnTo = std::function<df::Scene*()>;
    static Watch& instance();
    // A new scene of the registered class `className`.
    static ReturnTo toScene(const std::string& className, GameState& state);

    // Plays the replay at `path` in place of what runs. False, with why on the notice strip,
    // when the file is damaged or of another version: nothing of it is played.
    bool start(GameState& state, const std::string& path, ReturnTo returnTo);
    // The same for a replay in memory; `name` says which in messages.
    bool start(GameState& state, const df::ReplayFile& replay, const std::string& name, ReturnTo returnTo);
    // "Watch again": the game recorded last, or the one still open (closed and kept first, as it
    // stands). False when there is none, or when no game is being recorded (a replay plays).
    bool watchAgain(GameState& state, ReturnTo returnTo);
    bool isWatching() const { return m_watching; }
    // How many engine frames the launcher steps for one frame of the display: 0 while paused or
    // after the end, else the speed.
    int framesPerStep() const;
    // One frame of the display while watching: framesPerStep() engine frames through
    // `stepOne(drawn)`, only the last of them drawn (a paused picture is drawn again). False when
    // no replay is watched: the launcher steps its own frame.
    bool stepDisplay(bool drawn, const std::function<void(bool drawn)>& stepOne);
    // After each stepped engine frame.
    void afterFrame();
    // The player's input while watching; true when it was one of the controls.
    bool key(df::Key key, bool down);
    void tap();
    // Paused (the window went to the background): the replay waits for the player.
    void pause() {
        if (m_watching && !m_paused)
            tap();
    }
    // x1, x2 or x4 (the keys 1, 2 and 4).
    void setSpeed(int speed);
    void leave();
    bool isPaused() const { return m_paused; }
    int speed() const { return m_speed; }
    // The platform's going to the background and back (recorded ones reach it as well).
    void setLifecycleHandler(std::function<void(bool background)> handler) {
        m_lifecycle = std::move(handler);
    }

  private:
    void showLabel();

    bool m_watching = false, m_paused = false, m_ended = false;
    int m_speed = 1;
    ReturnTo m_returnTo;
    df::SettingsStore m_heldStore;       // the save's store, as it was, while the replay plays on a copy
    Session::Finished m_resumeRecording; // what recorded games before watching (empty: nothing)
    GameState* m_state = nullptr;        // the state watched in, put back on leaving
    std::vector<std::pair<std::string, std::vector<int>>> m_savedGlobals; // every global before watching
    std::uint64_t m_rand = 0;
    std::function<void(bool)> m_lifecycle;
    df::Ref<df::Label> m_label;
};

} // namespace replay
