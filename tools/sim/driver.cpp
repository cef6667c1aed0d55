/*
 * Runs a parsed script against the real game without a window. The constructor starts the backend,
 * then the application object on top of it. run hands this object to runScript as its host, which
 * calls back for frames, background changes, dumps and shots. Recording and timed shots are set up
 * last and feed from the same frames.
 */
#include "tools/sim/driver.hpp"
#include "engine/core/rand48.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/headless/headless_backend.hpp"
#include "tools/sim/replays.hpp"
#include "tools/sim/sim_app.hpp"
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace sim {

// With pack2x both the pixel size and the content scale double, so 1600 x 960 at scale 2 still
// measures 800 x 480 in game units.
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
    // Seeded before the application object exists, so a random draw made while it is built already
    // follows the seed.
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
    int line = 0;
    std::string error;
    if (!runScript(script, *this, line, error)) {
        // Flushed first, so the dumps already printed come ahead of the error when both streams
        // share one output.
        std::cout.flush();
        std::fprintf(stderr, "deepfeast-sim: line %d: %s\n", line, error.c_str());
        // A failed script still writes the game played so far; the result is ignored because the
        // exit code already says failure.
        if (!m_options.record.empty())
            endRecording();
        return kExitFailed;
    }
    std::cout.flush();
    if (!m_options.record.empty() && !endRecording())
        return kExitFailed;
    return 0;
}

// Steps one frame at a time so that afterFrame can act on a quit right after the frame that asked
// for it. Zero or a negative n runs nothing.
void Driver::frames(long n) {
    for (long i = 0; i < n; ++i) {
        m_backend->frames(1);
        m_app->afterFrame();
    }
}

void Driver::enterBackground() {
    m_app->enterBackground();
}

void Driver::enterForeground() {
    m_app->enterForeground();
}

// The pointers lead into the backend and the application object, so they hold only while this
// driver lives.
DumpSources Driver::dumpSources() {
    return {.audio = &m_backend->audio(), .quitCodes = &m_app->quitCodes(), .state = &m_app->state()};
}

GameState& Driver::state() {
    return m_app->state();
}

void Driver::writeDump(const std::string& line) {
    std::cout << line << '\n';
    std::cout.flush();
}

bool Driver::shot(const std::string& file, std::string& error) {
    if (m_options.nullRender) {
        error = "shot: drawing is off (--null-render), so there is nothing to write to \"" + file + "\"";
        return false;
    }
    if (!m_backend->shot(file)) {
        error = "shot: could not write \"" + file + "\"";
        return false;
    }
    return true;
}

} // namespace sim
