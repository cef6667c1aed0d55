/*
 * Puts a replay in place of what runs and restores everything when the player leaves. start() sets
 * aside the settings store, the globals, the random state and the recording handler, then hands
 * over to Session. stepDisplay() runs engine frames at the chosen speed and learns of the end
 * through afterFrame(). leave() undoes start() step by step before it makes the scene to go back
 * to.
 */
#include "src/replay/replay_watch.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/host/game_host.hpp"
#include "src/host/screen_opener.hpp"
#include "src/state/game_state.hpp"

namespace replay {

Watch& Watch::instance() {
    static Watch w;
    return w;
}

// The scene is made only when leave() calls this. The state is held by reference and must outlive
// the watching; the class name is copied.
Watch::ReturnTo Watch::toScene(const std::string& className, GameState& state) {
    return [className, &state] { return openScreen(className, state); };
}

bool Watch::start(GameState& state, const std::string& path, ReturnTo returnTo) {
    std::string text, why;
    df::ReplayFile r;
    df::ReplayError error;
    if (!df::readReplayText(path, text, why)) {
        df::logWarning("cannot watch the replay: " + why);
        return false;
    }
    if (!df::parseReplay(text, r, error)) {
        df::logWarning("the replay \"" + path + "\" is damaged and is not played: " + error.describe());
        return false;
    }
    return start(state, r, "\"" + path + "\"", std::move(returnTo));
}

bool Watch::start(GameState& state, const df::ReplayFile& replay, const std::string& name,
                  ReturnTo returnTo) {
    if (m_watching)
        return false;
    df::SceneManager& e = df::engine();
    Session& session = Session::instance();
    // What leaving puts back.
    const GlobalValues before = snapshotGlobals(state);
    const std::uint64_t rand = randState();
    // Copied now because startPlayback() stops recording, which clears the session's handler.
    Session::Finished recording = session.isRecording() ? session.finishedHandler() : Session::Finished();
    // Moved out before startPlayback() opens an in-memory store in the same place.
    df::SettingsStore held = std::move(e.settings());
    session.setLifecycleHandler(m_lifecycle);
    df::ReplayError error;
    if (!session.startPlayback(replay, state, error)) {
        e.settings() = std::move(held);
        df::logWarning("the replay " + name + " cannot be played: " + error.describe());
        // Refused before anything changed; recording goes on as it was.
        return false;
    }
    m_heldStore = std::move(held);
    m_resumeRecording = std::move(recording);
    m_state = &state;
    m_savedGlobals = before;
    m_rand = rand;
    m_returnTo = std::move(returnTo);
    m_watching = true;
    m_paused = false;
    m_ended = false;
    m_speed = 1;
    showLabel();
    return true;
}

bool Watch::watchAgain(GameState& state, ReturnTo returnTo) {
    Session& session = Session::instance();
    if (m_watching || !session.isRecording())
        return false;
    // A game still open (a level just cleared) is closed and kept as it stands first; recording
    // begins again with the next play scene, after watching.
    Session::Finished recording = session.isRecording() ? session.finishedHandler() : Session::Finished();
    if (session.isRecording() && session.isGameOpen()) {
        // Closing the open game is what makes it lastGame(), so this has to come before the lookup
        // below.
        session.stopRecording();
        session.startRecording(recording);
    }
    const df::ReplayFile* last = session.lastGame();
    if (!last)
        return false;
    // A copy, because the session overwrites its last game whenever a recording closes.
    const df::ReplayFile replay = *last;
    return start(state, replay, "of this game", std::move(returnTo));
}

int Watch::framesPerStep() const {
    return m_watching && !m_paused && !m_ended ? m_speed : 0;
}

bool Watch::stepDisplay(bool drawn, const std::function<void(bool drawn)>& stepOne) {
    if (!m_watching)
        return false;
    df::SceneManager& e = df::engine();
    const int n = framesPerStep();
    // At speed 4, passes 0 to 2 are not drawn and pass 3 is. n is fixed beforehand, so a replay
    // ending on the second pass still steps the other two and gets its drawn frame. The other
    // conditions are tested again because a step may leave or end the engine.
    for (int k = 0; k < n && m_watching && !e.hasEnded(); ++k) {
        stepOne(drawn && k == n - 1);
        afterFrame();
    }
    // Paused, the frame (and the label saying so) is drawn again.
    if (n == 0 && drawn && m_watching)
        e.drawScene();
    return true;
}

void Watch::afterFrame() {
    if (!m_watching || m_ended)
        return;
    // m_ended makes this happen once per replay; from then on framesPerStep() gives 0.
    if (Session::instance().playbackDone()) {
        m_ended = true;
        showLabel();
    }
}

bool Watch::key(df::Key k, bool down) {
    if (!m_watching)
        return false;
    // Releases of the control keys are claimed too, so the game gets no release for a press it
    // never saw. The list must match the cases below.
    if (!down)
        return k == df::Key::Escape || k == df::Key::P || k == df::Key::PadStart || k == df::Key::Q ||
               k == df::Key::PadB;
    switch (k) {
    case df::Key::Escape:
    case df::Key::P:
    case df::Key::PadStart:
        tap();
        return true;
    case df::Key::Q:
    case df::Key::PadB:
        leave();
        return true;
    default:
        return false;
    }
}

void Watch::setSpeed(int speed) {
    if (!m_watching || (speed != 1 && speed != 2 && speed != 4))
        return;
    m_speed = speed;
    showLabel();
}

// After the end this still flips m_paused, but no frames run and the label keeps saying the end.
void Watch::tap() {
    if (!m_watching)
        return;
    m_paused = !m_paused;
    showLabel();
}

void Watch::leave() {
    if (!m_watching)
        return;
    df::SceneManager& e = df::engine();
    Session& session = Session::instance();
    session.stopPlayback();
    session.setLifecycleHandler(nullptr);
    // Cleared early: a loop in stepDisplay() stops after the current step, and a second leave()
    // returns at once.
    m_watching = false;
    m_label.reset();
    e.setOverlay(nullptr);
    // The store, globals and random state go back before m_returnTo() runs, so the new scene is
    // made from the player's own values.
    e.settings() = std::move(m_heldStore);
    m_heldStore = df::SettingsStore();
    restoreGlobals(*m_state, m_savedGlobals);
    setRandState(m_rand);
    e.resume();
    e.startAnimation();
    // Comes before the scene is made: if that is a play scene, playSceneCreating() must find
    // recording on to capture its game.
    if (m_resumeRecording)
        session.startRecording(std::move(m_resumeRecording));
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    m_resumeRecording = nullptr;
    df::Scene* scene = m_returnTo ? m_returnTo() : nullptr;
    m_returnTo = nullptr;
    if (!scene) {
        exitApp();
        return;
    }
    e.replaceScene(scene);
}

void Watch::showLabel() {
    std::string text = "Replay";
    // The end outranks a pause, and a pause outranks the speed: a paused x4 replay shows only the
    // pause.
    if (m_ended)
        text += " - the end (Q leaves)";
    else if (m_paused)
        text += " - paused (Esc goes on, Q leaves)";
    else if (m_speed != 1)
        text.append(" x").append(std::to_string(m_speed));
    // Made once per watching; later calls only change the text.
    if (!m_label) {
        m_label = df::Label::create({.text = text, .size = 18, .color = {255, 236, 120}});
        m_label->setAnchorPoint({0, 1});
        m_label->setPosition(12, df::engine().winSize().height - 60);
    }
    m_label->setString(text);
    df::engine().setOverlay(m_label.get());
}

} // namespace replay
