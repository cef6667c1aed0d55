// The test page's hook: runs a driver script (the sim's language) inside the page and answers
// with the same dumps the sim prints, so a browser run can be compared with a native one frame
// by frame. Only the test page links it, opened with --manual so that only the script advances
// frames; the last frame of each run is drawn, so the canvas shows it.
#include "engine/core/gated_renderer.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/rand48.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/view_transform.hpp"
#include "platform/web/page_app.hpp"
#include "src/app/game_app.hpp"
#include "src/replay/replay_library.hpp"
#include "src/replay/replay_session.hpp"
#include "src/state/game_state.hpp"
#include "tools/script/interpreter.hpp"
#include <GLES2/gl2.h>
#include <cstdlib>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string g_answer; // the last answer, kept until the next call reads it

enum class Drawing { None, LastOfRun, EveryFrame };
Drawing g_drawing = Drawing::LastOfRun; // df_test_drawing

df::GatedRenderer* gate() {
    return dynamic_cast<df::GatedRenderer*>(df::engine().renderer());
}

// Only the last of a run of frames is drawn, as the sim draws only for its shots: a browser
// would otherwise have every frame's drawing queued for its GPU process to work through. Drawing
// every frame (for the bench) waits for each to be drawn before the next, so a timing of the
// run includes what the GPU process did: by reading one pixel back, since Chromium's glFinish
// returns before the GPU process has drawn. Only this hook reads back; the game never does.
void stepFrames(long n) {
    df::GatedRenderer* g = gate();
    for (long i = 0; i < n; ++i) {
        const bool draw = g_drawing == Drawing::EveryFrame || (g_drawing == Drawing::LastOfRun && i == n - 1);
        if (g)
            g->setDrawing(draw);
        df::engine().stepFrame();
        // The software renderer (no WebGL) has finished its frame once the call returns.
        if (draw && g_drawing == Drawing::EveryFrame && emscripten_webgl_get_current_context() != 0) {
            unsigned char pixel[4];
            glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        }
    }
    if (g)
        g->setDrawing(true);
}

// The page as the scripts' host: its frames are the launcher's, drawn as above; its dumps are the
// answer's lines; its picture is the canvas.
class PageHost : public sim::ScriptHost {
  public:
    void frames(long n) override { stepFrames(n); }
    // As the application object does, without owning the audio as it does.
    void enterBackground() override { GameApp::enterBackground(); }
    void enterForeground() override { GameApp::enterForeground(); }
    sim::DumpSources dumpSources() override {
        return {.audio = nullptr, .quitCodes = &m_noQuits, .state = &state()};
    }
    void writeDump(const std::string& line) override {
        g_answer += line;
        g_answer += '\n';
    }
    bool shot(const std::string&, std::string& error) override {
        error = "shot: the page's picture is the canvas; take a screenshot of it";
        return false;
    }
    GameState& state() override { return pageApp()->state(); }

  private:
    const std::vector<int> m_noQuits;
};

} // namespace

extern "C" {

// Runs the script and returns its dumps, one JSON line each; on a failure the last line is
// "error: line N: why". A seed of 0 or more first starts over as a fresh sim process does
// (globals back to their start values, df::rand48 seeded); a negative one goes on from here.
EMSCRIPTEN_KEEPALIVE const char* df_test_run(const char* script, int seed) {
    g_answer.clear();
    std::vector<sim::Command> commands;
    std::string error;
    std::istringstream in(script ? script : "");
    if (!sim::parseScript(in, commands, error)) {
        g_answer = "error: " + error + "\n";
        return g_answer.c_str();
    }
    if (!pageApp()) {
        g_answer = "error: the game has not started\n";
        return g_answer.c_str();
    }
    if (seed >= 0) {
        resetGameState(pageApp()->state());
        df::seedRand48(seed);
    }
    PageHost host;
    int line = 0;
    if (!sim::runScript(commands, host, line, error))
        g_answer += "error: line " + std::to_string(line) + ": " + error + "\n";
    return g_answer.c_str();
}

// The newest replay the page kept, as text ("" when none): a game still open is closed and kept
// first, and recording goes on with the next game.
EMSCRIPTEN_KEEPALIVE const char* df_test_replay() {
    g_answer.clear();
    replay::Library& library = replay::Library::instance();
    if (replay::Session::instance().isGameOpen())
        replay::Session::instance().stopRecording();
    const auto kept = library.scan();
    std::string why;
    if (!kept.empty())
        df::readReplayText(kept.back().path, g_answer, why);
    library.startRecording();
    return g_answer.c_str();
}

// The dump of the page as it is now, one JSON line.
EMSCRIPTEN_KEEPALIVE const char* df_test_dump() {
    static const std::vector<int> noQuits;
    if (!pageApp()) {
        g_answer = "error: the game has not started";
        return g_answer.c_str();
    }
    g_answer = sim::makeDump({.audio = nullptr, .quitCodes = &noQuits, .state = &pageApp()->state()})
                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return g_answer.c_str();
}

// Where the visible, enabled menu item showing `picture` is, "x y" in design units (origin
// bottom left), or "" when there is none: the test taps it as a player would.
EMSCRIPTEN_KEEPALIVE const char* df_test_item(const char* picture) {
    g_answer.clear();
    df::SceneManager& e = df::engine();
    df::MenuItem* item = e.runningScene() ? df::findPressableItem(e.runningScene(), picture) : nullptr;
    if (item) {
        df::Point p = df::itemCentreOnScreen(item);
        g_answer = std::to_string(p.x) + " " + std::to_string(p.y);
    }
    return g_answer.c_str();
}

// The pack the page draws with, as the canvas or ?pack= chose it: {"root": "/assets@2x",
// "contentScale": 2}.
EMSCRIPTEN_KEEPALIVE const char* df_test_pack() {
    const df::SceneManager& e = df::engine();
    g_answer = nlohmann::json{{"root", e.assetRoot()}, {"contentScale", e.contentScale()}}.dump();
    return g_answer.c_str();
}

// Where the design picture lies in the canvas's pixels, through the scale mode, and the canvas's
// size: {"x", "y", "scaleX", "scaleY", "width", "height", "canvasWidth", "canvasHeight", "mode"}.
EMSCRIPTEN_KEEPALIVE const char* df_test_viewport() {
    const df::SceneManager& e = df::engine();
    const df::Viewport v = e.viewport();
    const df::Renderer* r = e.renderer();
    g_answer = nlohmann::json{{"x", v.x},
                              {"y", v.y},
                              {"scaleX", v.scaleX},
                              {"scaleY", v.scaleY},
                              {"width", v.width},
                              {"height", v.height},
                              {"canvasWidth", r ? r->outputWidth() : 0},
                              {"canvasHeight", r ? r->outputHeight() : 0},
                              {"mode", df::scaleModeName(e.scaleMode())}}
                   .dump();
    return g_answer.c_str();
}

// What has reached the page's renderer so far: {"geometryCalls": G, "copyCalls": C, "fillCalls": F}
// (a geometry call is one draw of one picture's run of sprites).
EMSCRIPTEN_KEEPALIVE const char* df_test_render_stats() {
    df::Renderer* r = df::engine().renderer();
    if (df::GatedRenderer* g = gate())
        r = &g->target();
    const df::RenderStats s = r ? r->stats() : df::RenderStats{};
    g_answer = nlohmann::json{{"geometryCalls", s.geometryCalls},
                              {"copyCalls", s.copyCalls},
                              {"fillCalls", s.fillCalls}}
                   .dump();
    return g_answer.c_str();
}

// What the frames the hook runs draw: 0 nothing (the game's logic alone, for timing), 1 the last
// of each run (the default), 2 every frame, each finished before the next (drawn frames timed).
EMSCRIPTEN_KEEPALIVE void df_test_drawing(int mode) {
    g_drawing = mode <= 0 ? Drawing::None : mode == 1 ? Drawing::LastOfRun : Drawing::EveryFrame;
}

} // extern "C"
