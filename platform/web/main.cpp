// The browser launcher: the SDL backend on a canvas that fills the page, fixed 1/60 s logic
// frames stepped from the browser's animation frames, touches, tilt, keys, page visibility and
// a save kept in IndexedDB.
#include "engine/core/frame_stepper.hpp"
#include "engine/core/gated_renderer.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/sdl/sdl_audio.hpp"
#include "engine/sdl/sdl_media_loader.hpp"
#include "engine/sdl/sdl_renderer.hpp"
#include "platform/web/web_input.hpp"
#include "platform/web/web_storage.hpp"
#include "src/app/game_app.hpp"
#include "src/app/launcher_bridge.hpp"
#include "src/app/scene_registry.hpp"
#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <memory>
#include <string>

extern "C" void df_keep_audio_helpers(); // platform/web/library.js

namespace {

constexpr const char* kAssets = "/assets";

// "QuitGame" in a page: a page cannot close itself, so the game goes back to the main menu as it
// opens at the start. Done after the frame: the button's scene is still running its handler.
class WebBridge : public LauncherBridge {
  public:
    void callStaticVoidInt(const char* className, const char* method, const char* signature,
                           int arg) override {
        (void)signature;
        (void)arg;
        if (std::strcmp(className, "tidewell/appPack/JniTestHelper") == 0 &&
            std::strcmp(method, "QuitGame") == 0)
            quitPending = true;
    }
    void afterFrame() {
        if (!quitPending)
            return;
        quitPending = false;
        df::SceneManager& sm = df::engine();
        if (df::Scene* menu = makeSceneForClass("MainMenu")) {
            sm.resume();
            sm.replaceSceneNow(menu);
        }
    }
    bool quitPending = false;
};

struct Options {
    long seed = -1;      // -1: from the clock
    bool manual = false; // test page: frames advance only when the test hook asks
};

Options parseArgs(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--seed" && i + 1 < argc)
            o.seed = std::strtol(argv[++i], nullptr, 10);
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
    bool start();
    void animationFrame();
    // One logic frame, drawn or not.
    void step(bool draw);
    void drawNow();
    WebInput& input() { return m_input; }

  private:
    Options m_options;
    SDL_Window* m_window = nullptr;
    std::unique_ptr<df::SdlRenderer> m_renderer;
    std::unique_ptr<df::GatedRenderer> m_gate;
    std::unique_ptr<df::SdlMediaLoader> m_media;
    std::unique_ptr<GameApp> m_app;
    WebBridge m_bridge;
    WebInput m_input;
    bool m_shownFirstFrame = false;
    df::FrameStepper m_stepper; // 60 Hz steps; a hidden tab or a slow frame drops time past four
};

bool WebLauncher::start() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0 &&
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "deepfeast: cannot start SDL: %s\n", SDL_GetError());
        return false;
    }
    m_window = SDL_CreateWindow("deepfeast", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 480,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window) {
        std::fprintf(stderr, "deepfeast: cannot open the canvas: %s\n", SDL_GetError());
        return false;
    }
    // vsync off: the browser paces the loop; SDL would otherwise switch the main loop's timing.
    m_renderer = df::SdlRenderer::createForWindow(m_window, {.accelerated = true, .vsync = false});
    if (!m_renderer)
        m_renderer = df::SdlRenderer::createForWindow(m_window, {.accelerated = false, .vsync = false});
    if (!m_renderer) {
        std::fprintf(stderr, "deepfeast: cannot draw into the canvas: %s\n", SDL_GetError());
        return false;
    }
    m_gate = std::make_unique<df::GatedRenderer>(*m_renderer);
    m_input.attach(m_window, m_renderer.get());

    srand48(m_options.seed >= 0 ? m_options.seed : long(std::time(nullptr)));
    m_media = std::make_unique<df::SdlMediaLoader>();

    df::EngineConfig config;
    config.assetRoot = kAssets;
    config.storage = std::make_unique<IndexedDbStorage>();
    config.renderer = m_gate.get();
    config.media = m_media.get();
    config.audio = std::make_unique<df::SdlAudio>();
    df::SceneManager& sm = df::engine();
    sm.configure(std::move(config));
    setLauncherBridge(&m_bridge);

    m_input.loadDisplaySettings(sm.settings().path());
    m_app = std::make_unique<GameApp>();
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
    // The test hook's scripts give their own tilt, as the sim's do.
    if (!m_options.manual) {
        double x, y, z;
        m_input.readTilt(x, y, z);
        sm.queueAccelerometer(x, y, z);
    }
    m_gate->setDrawing(draw);
    sm.stepFrame();
    m_gate->setDrawing(true);
    m_bridge.afterFrame();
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
    while (SDL_PollEvent(&e))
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

int main(int argc, char** argv) {
    Options options = parseArgs(argc, argv);
    df_keep_audio_helpers();
    g_launcher = new WebLauncher(options); // lives as long as the page
    if (!g_launcher->start()) {
        EM_ASM(if (Module.dfFailed) Module.dfFailed("The game could not start; the console says why."));
        return 1;
    }
    EM_ASM(if (Module.dfStarted) Module.dfStarted());
    // The browser's animation frames drive the loop; main returns to the browser here.
    emscripten_set_main_loop(onAnimationFrame, 0, true);
    return 0;
}
