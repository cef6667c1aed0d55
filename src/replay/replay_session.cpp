/*
 * One session object either records a game or plays one back, driven by the engine's calls at the
 * start of a frame, at each dispatched event and at the frame's end. Recording takes a snapshot
 * when the play scene is made, then appends events and periodic digests to m_file until the game
 * closes and goes to the finished handler. Playback restores the snapshot, queues the same events
 * by relative frame and compares digests, keeping the first difference for verdict(). Both modes
 * share m_file, m_tally and m_open, and the frame calls do nothing while m_open is false.
 */
#include "src/replay/replay_session.hpp"
#include "engine/core/memory_storage.hpp"
#include "engine/core/rand48.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/host/screen_opener.hpp"
#include "src/state/state_fields.hpp"
#include <cstdlib>
#include <memory>

#ifndef DF_GAME_VERSION
#define DF_GAME_VERSION "unknown"
#endif

namespace replay {

namespace {
// A digest once a second of play: a departure shows within 60 frames of where it starts.
constexpr std::uint32_t kDigestEvery = 60;
constexpr const char* kPlayScene = "GameLayer";
} // namespace

const char* gameVersion() {
    return DF_GAME_VERSION;
}

// The keys are part of the replay format: startPlayback looks up "frames", and verdict() matches
// the rest by name and compares the values as text.
std::vector<std::pair<std::string, std::string>> Summary::fields() const {
    return {{"frames", std::to_string(frames)},
            {"score", std::to_string(score)},
            {"cleared", std::to_string(cleared)},
            {"livesLost", std::to_string(livesLost)},
            {"end", end}};
}

std::uint64_t randState() {
    return df::rand48State();
}

void setRandState(std::uint64_t state) {
    df::setRand48State(state);
}

// Each table entry gives its name and g.count values, so an array field is stored whole.
GlobalValues snapshotGlobals(const GameState& state) {
    GlobalValues out;
    for (const StateField& g : stateFields()) {
        std::vector<int> values;
        for (int i = 0; i < g.count; ++i)
            values.push_back(g.get(state, i));
        out.emplace_back(g.name, std::move(values));
    }
    return out;
}

// Unknown names are skipped, and a list shorter than the field leaves the remaining elements as
// they were.
void restoreGlobals(GameState& state, const GlobalValues& values) {
    for (const auto& [name, v] : values) {
        const StateField* g = findStateField(name);
        for (int i = 0; g && i < g->count && i < int(v.size()); ++i)
            g->set(state, i, v[std::size_t(i)]);
    }
}

Session& Session::instance() {
    static Session s;
    return s;
}

// --- Recording ---

void Session::startRecording(Finished finished) {
    // The two modes share m_file and the observer slot, so playback has to end before recording
    // takes them over.
    if (m_mode == Mode::Playing)
        stopPlayback();
    m_mode = Mode::Recording;
    m_finished = std::move(finished);
    // Nothing is captured until the next playSceneCreating(). A recording still open here would be
    // dropped without reaching a handler; stopRecording() first keeps it.
    m_open = false;
    df::engine().setInputObserver(this);
}

void Session::stopRecording() {
    if (m_mode != Mode::Recording)
        return;
    // Must run while m_finished is still set, or the open game would be closed without being
    // handed on.
    if (m_open)
        closeGame("open", m_state->score, -1);
    m_mode = Mode::Off;
    m_finished = nullptr;
    if (df::engine().inputObserver() == this)
        df::engine().setInputObserver(nullptr);
}

void Session::playSceneCreating(GameState& state) {
    // Returning while a game is open keeps later levels in the same recording, and keeps the scene
    // made by playback from starting one.
    if (m_mode != Mode::Recording || m_open)
        return;
    m_state = &state;
    df::SceneManager& e = df::engine();
    m_file = df::ReplayFile{};
    m_file.game = gameVersion();
    m_file.pack = e.contentScale() > 1.5f ? "2x" : "1x";
    // Base for relative(): the current frame becomes 0.
    m_file.startFrame = e.frameCount();
    m_file.rand = randState();
    m_file.globals = snapshotGlobals(state);
    m_file.store = e.settings().values();
    m_tally = Summary{};
    m_lastLives = state.lives;
    // Kept only to be compared by address in frameBegins().
    m_sceneBefore = e.runningScene();
    m_startSeen = false;
    m_open = true;
}

void Session::applicationLifecycle(bool background) {
    if (m_mode != Mode::Recording || !m_open)
        return;
    df::ReplayInput in;
    in.kind = background ? df::ReplayInput::Background : df::ReplayInput::Foreground;
    // Between frames: it takes effect in the next one.
    in.frame = relative(df::engine().frameCount() + 1);
    // With startFrame 100 and the counter at 130, the entry gets frame 31.
    m_file.input.push_back(in);
}

void Session::levelCleared() {
    if (m_open)
        m_tally.cleared += 1;
}

// Recording hands the file on; playback only notes what it reached, so a game that ends sooner
// than recorded still shows up in verdict().
void Session::gameEnded(const char* end, int score, int scoreSlot) {
    if (!m_open)
        return;
    if (m_mode == Mode::Recording) {
        closeGame(end, score, scoreSlot);
        return;
    }
    m_tally.frames = relative(df::engine().frameCount());
    m_tally.score = score;
    m_tally.end = end;
    m_open = false;
    m_done = true;
}

void Session::closeGame(const char* end, int score, int scoreSlot) {
    m_tally.frames = relative(df::engine().frameCount());
    m_tally.score = score;
    m_tally.end = end;
    // The summary has to be in m_file before the copy to m_lastGame, since "Watch again" reads its
    // frame count from there.
    m_file.summary = m_tally.fields();
    m_open = false;
    m_lastGame = m_file;
    m_hasLastGame = true;
    if (m_finished)
        m_finished(m_file, scoreSlot);
}

void Session::frameBegins(std::uint64_t frame) {
    if (!m_open)
        return;
    if (m_mode == Mode::Recording) {
        // The scene may have been put in place at once (the driver's `run`) or be waiting for
        // this frame (the loading screen's replace); playback must do the same.
        if (!m_startSeen) {
            m_startSeen = true;
            m_file.startsNow = df::engine().runningScene() != m_sceneBefore;
        }
        return;
    }
    const std::uint32_t rel = relative(frame);
    // A game recorded to its end in the background has no frame end there to stop at: the frame
    // after its last one stops it.
    if (rel > m_recordedFrames) {
        // This frame is not part of the game: with 600 recorded frames, the start of frame 601
        // reports 600.
        m_tally.frames = rel - 1;
        m_tally.score = m_state->score;
        m_open = false;
        m_done = true;
        return;
    }
    // Events of one frame are queued in recorded order; m_nextInput only moves forward during a
    // playback.
    while (m_nextInput < m_file.input.size() && m_file.input[m_nextInput].frame == rel) {
        const df::ReplayInput& in = m_file.input[m_nextInput++];
        if (in.kind == df::ReplayInput::Queued)
            df::engine().queueInput(in.event);
        else if (m_lifecycle)
            m_lifecycle(in.kind == df::ReplayInput::Background);
    }
}

void Session::inputDispatched(std::uint64_t frame, const df::InputEvent& event) {
    // The mode check keeps events dispatched during playback out of the file being played.
    if (m_mode != Mode::Recording || !m_open)
        return;
    df::ReplayInput in;
    in.frame = relative(frame);
    in.event = event;
    m_file.input.push_back(in);
}

void Session::frameEnds(std::uint64_t frame) {
    if (!m_open)
        return;
    // Only drops count, so gained lives do not cancel lost ones: 3, 2, 3, 1 gives 1 + 2 = 3 lost.
    if (m_state->lives < m_lastLives)
        m_tally.livesLost += m_lastLives - m_state->lives;
    m_lastLives = m_state->lives;
    const std::uint32_t rel = relative(frame);
    if (m_frameHook && rel > 0)
        m_frameHook(rel);
    // Frame 0 is the one the recording began in, which playback never steps.
    if (rel > 0 && rel % kDigestEvery == 0) {
        if (m_mode == Mode::Recording)
            m_file.digests.push_back(digestNow(*m_state, rel));
        else
            checkDigest(rel);
    }
    // Comes after the digest check, so a digest on the last frame still counts. The tally's end
    // stays "open", as in a recording stopped in mid-game.
    if (m_mode == Mode::Playing && rel >= m_recordedFrames) {
        m_tally.frames = rel;
        m_tally.score = m_state->score;
        m_open = false;
        m_done = true;
    }
}

// --- Playback ---

bool Session::startPlayback(const df::ReplayFile& replay, GameState& state, df::ReplayError& why) {
    if (replay.game != gameVersion()) {
        why = {replay.gameLine, "recorded by version " + replay.game + "; this is version " + gameVersion() +
                                    ", which plays only its own replays"};
        return false;
    }
    std::uint32_t frames = 0;
    bool sawFrames = false;
    for (const auto& [name, value] : replay.summary)
        if (name == "frames") {
            char* end = nullptr;
            const unsigned long v = std::strtoul(value.c_str(), &end, 10);
            // "12x" leaves end at the x and is refused. An empty value leaves it at the
            // terminator, which needs the separate empty() test.
            sawFrames = *end == '\0' && !value.empty() && v <= 0xffffffffUL;
            frames = std::uint32_t(v);
        }
    if (!sawFrames) {
        why = {replay.summaryLine, "the summary has no frame count"};
        return false;
    }
    // The checks all come before the first change, so a refusal leaves the state, the store and a
    // running recording untouched.
    for (std::size_t i = 0; i < replay.globals.size(); ++i) {
        const auto& [name, values] = replay.globals[i];
        const StateField* g = findStateField(name);
        if (!g || int(values.size()) != g->count) {
            // A replay recorded in this run has no line numbers, as playSceneCreating() fills none
            // in; 0 is given then.
            why = {i < replay.globalLines.size() ? replay.globalLines[i] : 0,
                   g ? "global \"" + name + "\" takes " + std::to_string(g->count) + " values"
                     : "\"" + name + "\" is not a global of this version"};
            return false;
        }
    }
    // Has to precede resetGameState(): closing an open game reads its score from the state.
    if (m_mode == Mode::Recording)
        stopRecording();
    df::SceneManager& e = df::engine();
    m_state = &state;
    resetGameState(state);
    restoreGlobals(state, replay.globals);
    // Replaces what the engine's settings held, so the caller must have moved the save's store
    // aside, as Watch::start does.
    e.settings().open(std::make_unique<df::MemoryStorage>(df::SettingsStore::format(replay.store)));
    m_file = replay;
    m_recordedFrames = frames;
    m_tally = Summary{};
    m_lastLives = state.lives;
    m_nextInput = m_nextDigest = 0;
    m_diffFrame = 0;
    m_diffField.clear();
    m_done = false;
    // Set before the scene is made, so that playSceneCreating() returns early.
    m_open = true;
    m_mode = Mode::Playing;
    e.setInputObserver(this);
    e.resume();
    e.startAnimation();
    // With the recorded frame count back in place, relative() gives the same numbers as while
    // recording.
    e.setFrameCount(replay.startFrame);
    // Set before openScreen(), because recording captured the state as the scene was being made;
    // numbers drawn while making it then match.
    setRandState(replay.rand);
    df::Scene* scene = openScreen(kPlayScene, state);
    if (replay.startsNow)
        e.replaceSceneNow(scene);
    else
        e.replaceScene(scene);
    return true;
}

void Session::checkDigest(std::uint32_t frame) {
    while (m_nextDigest < m_file.digests.size() && m_file.digests[m_nextDigest].frame < frame)
        ++m_nextDigest; // a digest of a frame playback never ended (the background)
    // A missing digest is itself a difference, named "digest", unless an earlier one was already
    // found.
    if (m_nextDigest >= m_file.digests.size() || m_file.digests[m_nextDigest].frame != frame) {
        if (m_diffField.empty() && frame <= m_recordedFrames) {
            m_diffFrame = frame;
            m_diffField = "digest";
        }
        return;
    }
    // The cursor moves on even after a difference, but only the first is kept.
    const df::ReplayDigest& want = m_file.digests[m_nextDigest++];
    if (!m_diffField.empty())
        return;
    const df::ReplayDigest got = digestNow(*m_state, frame);
    // When several parts differ, the first in this order is named: rand, then globals, then scene.
    const char* field = got.rand != want.rand         ? "rand"
                        : got.globals != want.globals ? "globals"
                        : got.scene != want.scene     ? "scene"
                                                      : nullptr;
    if (field) {
        m_diffFrame = frame;
        m_diffField = field;
    }
}

Verdict Session::verdict() const {
    Verdict v;
    v.reached = m_tally;
    // A digest difference is reported first, since it gives the frame where play departed; the
    // summary is compared only when none was found.
    if (!m_diffField.empty()) {
        v.frame = m_diffFrame;
        v.field = m_diffField;
        return v;
    }
    const auto reached = m_tally.fields();
    for (const auto& [name, value] : reached) {
        std::string recorded;
        for (const auto& [n, val] : m_file.summary)
            if (n == name)
                recorded = val;
        // A field absent from the recorded summary leaves an empty string and so counts as
        // different.
        if (recorded != value) {
            // The shorter run bounds the frame: 540 reached against 600 recorded reports 540.
            v.frame = std::min(m_tally.frames, m_recordedFrames);
            v.field = name;
            return v;
        }
    }
    v.equal = true;
    return v;
}

void Session::stopPlayback() {
    if (m_mode != Mode::Playing)
        return;
    m_mode = Mode::Off;
    m_open = false;
    m_done = false;
    if (df::engine().inputObserver() == this)
        df::engine().setInputObserver(nullptr);
}

} // namespace replay
