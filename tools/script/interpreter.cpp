/*
 * Carries out parsed driver commands in order, stopping at the first failure. Each goes through
 * execute, which acts on the engine directly or asks the host for what differs between programs.
 * Touch, tilt and back only queue input, so a script needs a later command that runs frames before
 * the game sees it. Tap and press run their own frames.
 */
#include "tools/script/interpreter.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/app/scene_registry.hpp"
#include "src/state/game_state.hpp"

namespace sim {
namespace {

// The two phases go in separate frames, so the game sees the finger down for one frame. A tap
// therefore advances the game by two.
void tap(ScriptHost& host, df::Point p) {
    df::engine().queueTouch(df::TouchPhase::Began, 0, p);
    host.frames(1);
    df::engine().queueTouch(df::TouchPhase::Ended, 0, p);
    host.frames(1);
}

// Searches the running scene, not the incoming one that a dump shows during a transition. True
// means the item was found and tapped, not that it reacted.
bool press(ScriptHost& host, const std::string& picture, std::string& error) {
    df::SceneManager& e = df::engine();
    df::MenuItem* item = e.runningScene() ? df::findPressableItem(e.runningScene(), picture) : nullptr;
    if (!item) {
        error = "press: no visible, enabled menu item shows \"" + picture + "\"";
        if (runningTransition())
            error += " (a scene transition is running; nothing takes input until it ends)";
        else if (!e.runningScene())
            error += " (no scene is running)";
        return false;
    }
    tap(host, df::itemCentreOnScreen(item));
    return true;
}

// A count of 0 presses and releases the key over two frames; 1 queues only the press and 2 only
// the release, and neither runs a frame.
void key(ScriptHost& host, const Command& c) {
    df::SceneManager& e = df::engine();
    // F10 switches the scale mode, as the launchers do; a shot then shows it.
    if (c.key == df::Key::F10 && c.count != 2)
        e.switchScaleMode();
    if (c.count != 0) {
        e.queueKey(c.key, c.count == 1); // dispatched with the next frame, as a touch is
        return;
    }
    e.queueKey(c.key, true);
    host.frames(1);
    e.queueKey(c.key, false);
    host.frames(1);
}

bool run(GameState& state, const std::string& className, std::string& error) {
    df::Scene* scene = makeSceneForClass(className, state);
    if (!scene) {
        error = "run: " + whyNoScene(className);
        return false;
    }
    // The game always resumes before it replaces the scene; a jump does the same, or a screen
    // opened over a paused one would never move.
    df::SceneManager& e = df::engine();
    e.resume();
    e.replaceSceneNow(scene);
    return true;
}

// The value is set before the write, so a failed flush reports an error but does not undo the
// setting.
bool store(const Command& c, std::string& error) {
    df::SettingsStore& settings = df::engine().settings();
    settings.setInt(c.name, c.values[0]);
    if (settings.flush())
        return true;
    error = "store: could not write the store file \"" + settings.path() + "\"";
    if (!settings.error().empty())
        error += ": " + settings.error();
    return false;
}

} // namespace

std::string whyNoScene(const std::string& className) {
    std::string known;
    for (const std::string& name : sceneClassNames())
        known += (known.empty() ? "" : ", ") + name;
    return className + " is not a screen of this build (screens: " + known + ")";
}

// Commands that cannot fail return true at once; the others set the error themselves.
bool execute(const Command& c, ScriptHost& host, std::string& error) {
    df::SceneManager& e = df::engine();
    switch (c.op) {
    case Op::Frames:
        host.frames(c.count);
        return true;
    case Op::Touch:
        e.queueTouch(c.phase, 0, {c.x, c.y});
        return true;
    case Op::Tap:
        tap(host, {c.x, c.y});
        return true;
    case Op::Press:
        return press(host, c.name, error);
    case Op::Tilt:
        e.queueAccelerometer(c.x, c.y, c.z);
        return true;
    case Op::Back:
        e.queueBackKey();
        return true;
    case Op::Key:
        key(host, c);
        return true;
    case Op::Background:
        host.enterBackground();
        return true;
    case Op::Foreground:
        host.enterForeground();
        return true;
    case Op::Run:
        return run(host.state(), c.name, error);
    case Op::Set:
        setGlobal(host.state(), c);
        return true;
    case Op::Store:
        return store(c, error);
    case Op::Dump:
        // Indent -1 keeps the dump on one line. Invalid UTF-8 is replaced, where the default
        // handler would throw.
        host.writeDump(
            makeDump(host.dumpSources()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        return true;
    case Op::Shot:
        return host.shot(c.name, error);
    }
    error = "unknown command";
    return false;
}

// Commands before the failing one keep their effect. On success failedLine is left untouched.
bool runScript(const std::vector<Command>& script, ScriptHost& host, int& failedLine, std::string& error) {
    for (const Command& c : script)
        if (!execute(c, host, error)) {
            failedLine = c.line;
            return false;
        }
    return true;
}

} // namespace sim
