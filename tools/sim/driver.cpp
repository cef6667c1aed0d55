#include "tools/sim/driver.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/rand48.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/headless/headless_backend.hpp"
#include "tools/script/dump.hpp"
#include "tools/sim/replays.hpp"
#include "tools/sim/sim_app.hpp"
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace sim {

Driver::Driver(const DriverOptions& o)
    : m_options(o), m_backend(std::make_unique<df::HeadlessBackend>(
                        df::HeadlessOptions{.assetRoot = o.assets,
                                            .storePath = o.store,
                                            .software = !o.nullRender,
                                            .width = o.pack2x ? 1600 : 800,
                                            .height = o.pack2x ? 960 : 480,
                                            .contentScale = o.pack2x ? 2.0f : 1.0f,
                                            // Nothing looks at a frame but `shot`, which draws its own.
                                            .drawEachFrame = false,
                                            // Damaged sounds are named as the launcher names them.
                                            .checkSounds = true})) {
    m_backend->start();
    df::seedRand48(o.seed);
    m_app = std::make_unique<SimApp>(!o.noQuit);
    if (!o.record.empty())
        beginRecording(o.record);
    if (!o.replayShots.empty())
        shootEvery5s(o.replayShots, *m_backend);
}

// The game's application object goes before the engine it lives in.
Driver::~Driver() {
    m_app.reset();
    m_backend.reset();
}

int Driver::run(const std::vector<Command>& script) {
    for (const Command& c : script) {
        std::string error;
        if (!execute(c, error)) {
            std::cout.flush();
            std::fprintf(stderr, "deepfeast-sim: line %d: %s\n", c.line, error.c_str());
            if (!m_options.record.empty())
                endRecording();
            return kExitFailed;
        }
    }
    std::cout.flush();
    if (!m_options.record.empty() && !endRecording())
        return kExitFailed;
    return 0;
}

void Driver::frames(long n) {
    for (long i = 0; i < n; ++i) {
        m_backend->frames(1);
        m_app->afterFrame();
    }
}

void Driver::tap(float x, float y) {
    const df::Point p{x, y};
    df::engine().queueTouch(df::TouchPhase::Began, 0, p);
    frames(1);
    df::engine().queueTouch(df::TouchPhase::Ended, 0, p);
    frames(1);
}

bool Driver::execute(const Command& c, std::string& error) {
    df::SceneManager& e = df::engine();
    switch (c.op) {
    case Op::Frames:
        frames(c.count);
        return true;
    case Op::Touch:
        e.queueTouch(c.phase, 0, {c.x, c.y});
        return true;
    case Op::Tap:
        tap(c.x, c.y);
        return true;
    case Op::Press: {
        df::MenuItem* item = e.runningScene() ? df::findPressableItem(e.runningScene(), c.name) : nullptr;
        if (!item) {
            error = "press: no visible, enabled menu item shows \"" + c.name + "\"";
            if (runningTransition())
                error += " (a scene transition is running; nothing takes input until it ends)";
            else if (!e.runningScene())
                error += " (no scene is running)";
            return false;
        }
        {
            const df::Point at = df::itemCentreOnScreen(item);
            tap(at.x, at.y);
        }
        return true;
    }
    case Op::Tilt:
        e.queueAccelerometer(c.x, c.y, c.z);
        return true;
    case Op::Back:
        e.queueBackKey();
        return true;
    case Op::Key:
        // F10 switches the scale mode, as the launcher does; a shot then shows it.
        if (c.key == df::Key::F10 && c.count != 2)
            e.switchScaleMode();
        if (c.count != 0) {
            e.queueKey(c.key, c.count == 1); // dispatched with the next frame, as a touch is
            return true;
        }
        e.queueKey(c.key, true);
        frames(1);
        e.queueKey(c.key, false);
        frames(1);
        return true;
    case Op::Background:
        m_app->enterBackground();
        return true;
    case Op::Foreground:
        m_app->enterForeground();
        return true;
    case Op::Run: {
        df::Scene* scene = SimApp::makeScene(c.name);
        if (!scene) {
            error = "run: " + SimApp::whyNoScene(c.name);
            return false;
        }
        // The game always resumes before it replaces the scene; a jump does the same, or a
        // screen opened over a paused one would never move.
        e.resume();
        e.replaceSceneNow(scene);
        return true;
    }
    case Op::Set:
        setGlobal(c);
        return true;
    case Op::Store:
        e.settings().setInt(c.name, c.values[0]);
        if (!e.settings().flush()) {
            error = "store: could not write the store file \"" + e.settings().path() + "\"";
            if (!e.settings().error().empty())
                error += ": " + e.settings().error();
            return false;
        }
        return true;
    case Op::Dump: {
        nlohmann::json d = makeDump({.audio = &m_backend->audio(), .quitCodes = &m_app->quitCodes()});
        std::cout << d.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        std::cout.flush();
        return true;
    }
    case Op::Shot:
        if (m_options.nullRender) {
            error =
                "shot: drawing is off (--null-render), so there is nothing to write to \"" + c.name + "\"";
            return false;
        }
        if (!m_backend->shot(c.name)) {
            error = "shot: could not write \"" + c.name + "\"";
            return false;
        }
        return true;
    }
    error = "unknown command";
    return false;
}

} // namespace sim
