// The browser launcher: the SDL backend on a canvas that fills the page, fixed 1/60 s logic
// frames stepped from the browser's animation frames, touches, tilt, keys, page visibility and
// a save kept in IndexedDB. The pictures come at 1x or 2x as on the desktop; the page fetches
// only the pack its canvas chose (pre.js), in two parts: what the main menu draws, with which the
// game starts, and the rest, fetched behind it. Until the rest is in, the main menu plays but
// takes no input, so that no screen is built before its pictures are there.
#include "engine/core/frame_stepper.hpp"
#include "engine/core/gated_renderer.hpp"
#include "engine/core/pack_choice.hpp"
#include "engine/core/presentation_choice.hpp"
#include "engine/core/rand48.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/view_transform.hpp"
#include "engine/core/whole_number.hpp"
#include "engine/sdl/sdl_audio.hpp"
#include "engine/sdl/sdl_media_loader.hpp"
#include "engine/sdl/sdl_renderer.hpp"
#include "platform/web/page_app.hpp"
#include "platform/web/web_input.hpp"
#include "platform/web/web_storage.hpp"
#include "src/app/game_app.hpp"
#include "src/app/scene_registry.hpp"
#include "src/host/game_host.hpp"
#include "src/replay/replay_library.hpp"
#include "src/replay/replay_watch.hpp"
#include "src/state/game_state.hpp"
#include "src/widgets/design_size.hpp"
#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <memory>
#include <string>

extern "C" void df_keep_audio_helpers();              // platform/web/library.js
extern "C" void df_show_notice(const char* utf8Line); // platform/web/library.js

namespace {

// The 1x pack's folder; the 2x pack is "/assets@2x" beside it. Both share the sounds.
constexpr const char* kAssets = "/assets";

// A quit in a page: a page cannot close itself, so the game goes back to the main menu as it opens
// at the start.
class WebHost : public QuitAfterFrameHost {
  public:
    bool canQuit() const override { return false; }
    // The state the menu opens on.
    void setState(GameState* state) { m_state = state; }

  protected:
    void endGame() override {
        df::SceneManager& sm = df::engine();
        if (!m_state)
            return;
        if (df::Scene* menu = makeSceneForClass("MainMenu", *m_state)) {
            sm.resume();
            sm.replaceSceneNow(menu);
        }
    }

  private:
    GameState* m_state = nullptr;
};

struct Options {
    std::int64_t seed = -1; // below 0: from the clock
    bool manual = false;    // test page: frames advance only when the test hook asks
    df::PackRequest pack = df::PackRequest::Auto;
    df::RendererRequest renderer = df::RendererRequest::Auto; // "opengl" is WebGL here
};

Options parseArgs(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--seed" && i + 1 < argc)
            df::parseWholeNumber(argv[++i], o.seed); // a seed that is no number: the clock
        else if (a == "--pack" && i + 1 < argc) {
            // From the page's address (?pack=): anything but the two names is left out.
            std::string v = argv[++i];
            if (v == "1x" || v == "2x")
                o.pack = v == "2x" ? df::PackRequest::TwoX : df::PackRequest::OneX;
            else
                std::fprintf(stderr,
                             "deepfeast: ignoring the pack \"%.40s\": it is 1x or 2x; the canvas chooses\n",
                             v.c_str());
        } else if (a == "--renderer" && i + 1 < argc) {
            // From the page's address (?renderer=), checked as the desktop checks it.
            if (!df::rendererRequestFromName(argv[++i], o.renderer))
                std::fprintf(stderr,
                             "deepfeast: ignoring the renderer \"%.40s\": it is auto, software or opengl\n",
                             argv[i]);
        }
#ifdef DF_WEB_TEST_HOOK
        else if (a == "--manual")
            o.manual = true;
#endif
    }
    return o;
}

class WebLauncher {
  public:
    explicit WebLauncher(Options o) : m_options(o) {}
    // Opens the canvas and starts fetching the pack its drawable size asks for.
    bool open();
    void animationFrame();
    // One logic frame, drawn or not.
    void step(bool draw);
    // One engine frame, drawn or not.
    void stepOne(bool draw);
    void drawNow();
    WebInput& input() { return m_input; }
    GameApp* app() { return m_app.get(); }

  private:
    void fetchPack(bool twoX);
    // The page's own controls (pre.js / the shell): the scale button, portrait, the pack's rest.
    void followThePage();
    // Once the fetched pack is in: the engine on the pack chosen as the desktop chooses, and the
    // main menu. False when the game cannot start.
    bool start();
    // Waits for the pack; true once the game runs.
    bool startWhenPackIsIn();

    Options m_options;
    SDL_Window* m_window = nullptr;
    std::unique_ptr<df::SdlRenderer> m_renderer;
    std::unique_ptr<df::GatedRenderer> m_gate;
    std::unique_ptr<df::SdlMediaLoader> m_media;
    std::unique_ptr<GameApp> m_app;
    WebHost m_host;
    WebInput m_input;
    int m_drawableW = 0, m_drawableH = 0; // the canvas's pixels at start
    bool m_fetching2x = false;
    bool m_started = false;
    bool m_shownFirstFrame = false;
    bool m_restIn = false;      // the rest of the pack: until then input is dropped
    int m_scaleRequests = 0;    // the page's scale button presses handled so far
    bool m_software = false;    // drawing with SDL's software renderer into a 2D canvas
    df::FrameStepper m_stepper; // 60 Hz steps; a hidden tab or a slow frame drops time past four
};

bool WebLauncher::open() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0 &&
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "deepfeast: cannot start SDL: %s\n", SDL_GetError());
        return false;
    }
    // Without WebGL (switched off, or the GPU blocklisted) SDL's software renderer draws into the
    // canvas's 2D context instead, at the page's CSS pixels: its frame fills the canvas only at
    // that size, and the browser scales it up.
    char gl[256] = {};
    const bool webgl = EM_ASM_INT(
                           {
                               var name = Module.dfWebGLRenderer;
                               if (name == null)
                                   return 0;
                               stringToUTF8(String(name), $0, $1);
                               return 1;
                           },
                           gl, int(sizeof gl)) != 0;
    // Auto: WebGL, unless the CPU draws it (SwiftShader, llvmpipe), where the software renderer
    // draws the same frame several times faster, as on the desktop. That one draws the CSS pixels,
    // so auto takes it only where those are the screen's own (a device pixel ratio of 1).
    bool software = !webgl || m_options.renderer == df::RendererRequest::Software;
    if (webgl && m_options.renderer == df::RendererRequest::Auto)
        software =
            EM_ASM_DOUBLE({ return window.devicePixelRatio || 1; }) <= 1 && df::namesSoftwareRasteriser(gl);
    m_window = SDL_CreateWindow("deepfeast", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 480,
                                SDL_WINDOW_RESIZABLE | (software ? 0 : SDL_WINDOW_ALLOW_HIGHDPI));
    if (!m_window) {
        std::fprintf(stderr, "deepfeast: cannot open the canvas: %s\n", SDL_GetError());
        return false;
    }
    // vsync off: the browser paces the loop; SDL would otherwise switch the main loop's timing.
    if (!software)
        m_renderer = df::SdlRenderer::createForWindow(m_window, {.accelerated = true, .vsync = false});
    if (!m_renderer) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        m_renderer = df::SdlRenderer::createForWindow(m_window, {.accelerated = false, .vsync = false});
        m_software = m_renderer != nullptr;
        // The software renderer chosen (by hand or by auto) says nothing.
        if (m_software && !software)
            std::fprintf(stderr, "deepfeast: WebGL would not open; drawing with the software renderer\n");
        else if (m_software && !webgl)
            std::fprintf(stderr, "deepfeast: no WebGL here; drawing with the software renderer\n");
    }
    if (!m_renderer) {
        std::fprintf(stderr, "deepfeast: cannot draw into the canvas: %s\n", SDL_GetError());
        return false;
    }
    m_gate = std::make_unique<df::GatedRenderer>(*m_renderer);
    m_input.attach(m_window, m_renderer.get());

    // The canvas is its CSS size times devicePixelRatio from the window's creation on.
    if (SDL_GetRendererOutputSize(m_renderer->sdlRenderer(), &m_drawableW, &m_drawableH) != 0)
        m_drawableW = m_drawableH = 0;
    fetchPack(df::wants2xPack(m_options.pack, m_drawableW, m_drawableH, kDesignWidth, kDesignHeight));
    return true;
}

void WebLauncher::fetchPack(bool twoX) {
    m_fetching2x = twoX;
    EM_ASM({ Module.dfFetchPack($0 ? "2x" : "1x"); }, twoX);
}

bool WebLauncher::startWhenPackIsIn() {
    const int state = EM_ASM_INT({ return Module.dfPackState; });
    if (state == 0)
        return false;
    if (state < 0 && m_fetching2x) {
        std::fprintf(stderr, "deepfeast: the 2x pack could not be fetched; drawing with the 1x pack\n");
        fetchPack(false);
        return false;
    }
    if (state < 0) {
        EM_ASM(if (Module.dfFailed) Module.dfFailed(
            "The game's pictures could not be downloaded. Check the connection and try again."));
        emscripten_cancel_main_loop();
        return false;
    }
    if (!start()) {
        EM_ASM(if (Module.dfFailed) Module.dfFailed("The game could not start; the console says why."));
        emscripten_cancel_main_loop();
        return false;
    }
    m_started = true;
    EM_ASM(
        {
            if (Module.dfFetchRest)
                Module.dfFetchRest();
            if (Module.dfStarted)
                Module.dfStarted($0 ? "software" : "webgl");
        },
        m_software);
    return true;
}

void WebLauncher::followThePage() {
    df::SceneManager& sm = df::engine();
    const int requests = EM_ASM_INT({ return Module.dfScaleRequests | 0; });
    if (requests != m_scaleRequests) {
        m_scaleRequests = requests;
        m_input.nextScaleMode();
    }
    m_input.setPortrait(EM_ASM_INT({ return Module.dfPortrait ? 1 : 0; }) != 0);
    if (!m_restIn) {
        const int rest = EM_ASM_INT({ return Module.dfRestState | 0; });
        if (rest > 0)
            m_restIn = true;
        else if (rest < 0) {
            EM_ASM(if (Module.dfFailed)
                       Module.dfFailed("The rest of the game's pictures could not be downloaded.", true));
            emscripten_cancel_main_loop();
        }
    }
    EM_ASM(
        {
            if (Module.dfScaleShown)
                Module.dfScaleShown(UTF8ToString($0));
        },
        df::scaleModeName(sm.scaleMode()));
}

bool WebLauncher::start() {
    df::seedRand48(m_options.seed >= 0 ? m_options.seed : std::int64_t(std::time(nullptr)));
    m_media = std::make_unique<df::SdlMediaLoader>();

    // Only the fetched pack is in the file system, so this is the pack fetched, or the 1x one
    // when the 2x pack could not be.
    const df::PackChoice pack =
        df::choosePack(kAssets, m_options.pack, m_drawableW, m_drawableH, kDesignWidth, kDesignHeight);
    df::EngineConfig config;
    config.assetRoot = pack.root;
    config.contentScale = pack.contentScale;
    config.storage = std::make_unique<IndexedDbStorage>();
    config.renderer = m_gate.get();
    config.media = m_media.get();
    config.audio = std::make_unique<df::SdlAudio>();
    df::SceneManager& sm = df::engine();
    // The page's own strip shows the engine's notice lines (the save opened in configure can
    // already have one), so the engine does not draw them over the canvas as well.
    sm.notice().setDrawn(false);
    sm.notice().setListener([](const std::string& line) { df_show_notice(line.c_str()); });
    sm.configure(std::move(config));
    setGameHost(&m_host);

    m_input.loadDisplaySettings(sm.settings().path());
    // Every game played in the page is kept beside the save, as on the desktop, and goes to
    // IndexedDB with it.
    replay::Library::instance().open(replay::Library::folderBeside(sm.settings().path()));
    replay::Library::instance().setWrittenHook([] { EM_ASM(if (Module.dfSyncSave) Module.dfSyncSave()); });
    m_app = std::make_unique<GameApp>();
    m_host.setState(&m_app->state());
    replay::Watch::instance().setLifecycleHandler(
        [app = m_app.get()](bool background) { app->setBackground(background); });
    m_input.setApp(m_app.get());
    m_app->applicationDidFinishLaunching();
    if (!sm.runningScene()) {
        std::fprintf(stderr, "deepfeast: the main menu could not be opened\n");
        return false;
    }
    return true;
}

void WebLauncher::step(bool draw) {
    df::SceneManager& sm = df::engine();
    // A watched replay steps its own frames (paused, none; else 1, 2 or 4), with no tilt but its own.
    if (replay::Watch::instance().stepDisplay(draw, [this](bool drawn) { stepOne(drawn); }))
        return;
    // The test hook's scripts give their own tilt, as the sim's do.
    if (!m_options.manual) {
        double x, y, z;
        m_input.readTilt(x, y, z);
        sm.queueAccelerometer(x, y, z);
    }
    stepOne(draw);
}

void WebLauncher::stepOne(bool draw) {
    m_gate->setDrawing(draw);
    df::engine().stepFrame();
    m_gate->setDrawing(true);
    m_host.afterFrame();
    if (draw && !m_shownFirstFrame) {
        m_shownFirstFrame = true;
        EM_ASM(if (Module.dfFirstFrame) Module.dfFirstFrame());
    }
}

void WebLauncher::drawNow() {
    df::engine().drawScene();
}

void WebLauncher::animationFrame() {
    SDL_Event e;
    if (!m_started) {
        // Touches and keys before the game runs are dropped, not kept for its first frame.
        while (SDL_PollEvent(&e)) {
        }
        if (!startWhenPackIsIn())
            return;
    }
    followThePage();
    // Player input is dropped while the screens after the main menu cannot be built.
    while (SDL_PollEvent(&e))
        if (m_restIn || !df::isPlayerInput(e))
            m_input.handle(e);
    int due = m_stepper.advance(emscripten_get_now() / 1000.0);
    // In the background, or with the test hook running the frames, the clock's time is dropped.
    if (m_options.manual || m_input.inBackground())
        return;
    // Only the last frame of a catch-up is drawn; a callback with nothing due keeps the picture.
    for (int i = 0; i < due; ++i)
        step(i == due - 1);
}

WebLauncher* g_launcher = nullptr; // the page's one launcher, reached from the browser's callbacks

void onAnimationFrame() {
    g_launcher->animationFrame();
}

} // namespace

GameApp* pageApp() {
    return g_launcher ? g_launcher->app() : nullptr;
}

int main(int argc, char** argv) {
    Options options = parseArgs(argc, argv);
    df_keep_audio_helpers();
    g_launcher = new WebLauncher(options); // lives as long as the page
    if (!g_launcher->open()) {
        EM_ASM(if (Module.dfFailed) Module.dfFailed("The game could not start; the console says why."));
        return 1;
    }
    // The browser's animation frames drive the loop, which starts the game once its pack is in;
    // main returns to the browser here.
    emscripten_set_main_loop(onAnimationFrame, 0, true);
    return 0;
}
