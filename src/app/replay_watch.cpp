/*
 * Shows a recorded replay in place of the live game and puts the game back afterwards. start()
 * reads and parses the file, remembers the player's globals, random state and store path, and
 * hands the replay to the session. From then on framesPerStep() gives the pace, afterFrame()
 * notices the end, and the input methods change pause and speed. leave() stops playback and
 * restores what start() remembered.
 */
#include "src/app/replay_watch.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/app/game_app.hpp"
#include "src/app/replay_library.hpp"
#include "src/app/replay_session.hpp"
#include "src/app/scene_registry.hpp"

namespace replay {

Watch& Watch::instance() {
    static Watch w;
    return w;
}

bool Watch::start(const std::string& path, const std::string& returnTo) {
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
    df::SceneManager& e = df::engine();
    // What leaving puts back; the save itself is only read again.
    const GlobalValues before = snapshotGlobals();
    // Read before startPlayback(), because afterwards the values could already be the replay's and
    // not the player's.
    const std::uint64_t rand = randState();
    const std::string storePath = e.settings().path();
    Session& session = Session::instance();
    session.setLifecycleHandler(m_lifecycle);
    if (!session.startPlayback(r, error)) {
        df::logWarning("the replay \"" + path + "\" cannot be played: " + error.describe());
        // Refused before anything changed; recording goes on as it was.
        return false;
    }
    // The members change only after playback was accepted, so a refused start leaves the previous
    // watch state untouched.
    m_savedGlobals = before;
    m_rand = rand;
    m_storePath = storePath;
    m_returnTo = returnTo;
    m_watching = true;
    m_paused = false;
    m_ended = false;
    m_speed = 1;
    showLabel();
    return true;
}

// Pausing does not touch m_speed: at x4 a pause gives 0, and going on gives 4 again.
int Watch::framesPerStep() const {
    return m_watching && !m_paused && !m_ended ? m_speed : 0;
}

void Watch::afterFrame() {
    if (!m_watching || m_ended)
        return;
    if (Session::instance().playbackDone()) {
        // Set once, after which the early return above skips the check. Watching itself stays on
        // until leave().
        m_ended = true;
        showLabel();
    }
}

bool Watch::key(df::Key k, bool down) {
    if (!m_watching)
        return false;
    // While watching, releasing a key handled below also returns true, so this list and the switch
    // cases must stay in step.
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

// Speeds other than 1, 2 and 4 are ignored: setSpeed(3) keeps the current one.
void Watch::setSpeed(int speed) {
    if (!m_watching || (speed != 1 && speed != 2 && speed != 4))
        return;
    m_speed = speed;
    showLabel();
}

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
    m_watching = false;
    m_label.reset();
    e.setOverlay(nullptr);
    e.settings().open(m_storePath);
    restoreGlobals(m_savedGlobals);
    setRandState(m_rand);
    e.resume();
    e.startAnimation();
    // Recording restarts only after the store, globals and random state are back, so it begins
    // from the player's state.
    Library::instance().startRecording();
    if (m_returnTo.empty()) {
        exitApp();
        return;
    }
    if (df::Scene* scene = makeSceneForClass(m_returnTo))
        e.replaceScene(scene);
}

// The end hides the pause text, and a pause hides the speed. The label is made on the first call
// and reused until leave() drops it.
void Watch::showLabel() {
    std::string text = "Replay";
    if (m_ended)
        text += " - the end (Q leaves)";
    else if (m_paused)
        text += " - paused (Esc goes on, Q leaves)";
    else if (m_speed != 1)
        text.append(" x").append(std::to_string(m_speed));
    if (!m_label) {
        m_label = df::Label::create({.text = text, .size = 18, .color = {255, 236, 120}});
        m_label->setAnchorPoint({0, 1});
        // The anchor is the label's top left corner: with a height of 720 its top edge sits at
        // 660.
        m_label->setPosition(12, df::engine().winSize().height - 60);
    }
    m_label->setString(text);
    df::engine().setOverlay(m_label.get());
}

} // namespace replay
