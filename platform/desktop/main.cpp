// The desktop launcher: one SDL window, the event pump, fixed 1/60 s logic frames drawn at the
// display's pace, and the host the game asks to quit.
#include "engine/core/display_settings.hpp"
#include "engine/core/frame_stepper.hpp"
#include "engine/core/gated_renderer.hpp"
#include "engine/core/present_pacing.hpp"
#include "engine/core/rand48.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/sdl/late_libraries.hpp"
#include "engine/sdl/sdl_audio.hpp"
#include "engine/sdl/sdl_events.hpp"
#include "engine/sdl/sdl_media_loader.hpp"
#include "engine/sdl/sdl_presentation.hpp"
#include "engine/sdl/sdl_renderer.hpp"
#include "platform/desktop/asset_lookup.hpp"
#include "platform/desktop/launcher_options.hpp"
#include "platform/desktop/platform_start.hpp"
#include "platform/desktop/replay_controls.hpp"
#include "platform/desktop/start_error.hpp"
#include "src/app/game_app.hpp"
#include "src/app/scene_registry.hpp"
#include "src/host/game_host.hpp"
#include "src/replay/replay_library.hpp"
#include "src/replay/replay_watch.hpp"
#include "src/state/game_state.hpp"
#include "src/widgets/design_size.hpp"
#include <SDL.h>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using desktop::Options;

class Launcher : public df::SdlEventHost {
  public:
    explicit Launcher(Options o) : m_options(std::move(o)) {}
    int run();

  private:
    bool createWindow();
    bool presentsPaceTheLoop() const;
    void presented(double nowSeconds);
    void setWindowIcon();
    void startWhatCanWait();
    bool openFirstScene(GameApp& app);
    // The steps of run(), in order.
    bool startSdl();
    void startEngine();
    void runFrames();
    void stepFrame(bool drawn);
    int takeShot();
    void shutDown();
    void handle(const SDL_Event& e);
    void goBackground(bool on);
    // What the desktop does with SDL's events that are not the game's input.
    void closeRequested() override { m_quit = true; }
    void windowEvent(const SDL_WindowEvent& e) override;
    void nextScaleMode() override;
    void toggleFullscreen() override;
    void remember();
    bool stepWatched(bool drawn);

    Options m_options;
    SDL_Window* m_window = nullptr;
    std::unique_ptr<df::SdlRenderer> m_renderer;
    std::unique_ptr<df::GatedRenderer> m_gate;
    std::unique_ptr<df::SdlMediaLoader> m_media;
    df::SdlAudio* m_audio = nullptr; // the engine's, opened once the first frame is up
    QuitAfterFrameHost m_host;       // a quit ends the game
    df::SdlEventDispatch m_events;
    GameApp* m_app = nullptr; // while the game runs
    df::DisplaySettings m_settings;
    std::string m_settingsPath;
    bool m_quit = false;
    bool m_background = false;
    df::GlRendererProbe m_probe; // asked only for --renderer auto
    bool m_vsyncClaimed = false;
    df::PresentPacing m_pacing;
    bool m_startedWhatCanWait = false;
};

bool Launcher::createWindow() {
    // A driver that has not answered by then would not be one to draw with.
    constexpr int kProbeTimeoutMs = 3000;
    const bool automatic = m_options.renderer == df::RendererRequest::Auto;
    const df::PresentationChoice choice = df::choosePresentation(
        m_options.renderer, automatic ? m_probe.answer(kProbeTimeoutMs) : std::nullopt);
    df::SdlPresentation p;
    if (!df::openPresentation("deepfeast", kDesignWidth, kDesignHeight, m_options.fullscreen, choice.software,
                              p)) {
        std::fprintf(stderr, "deepfeast: cannot open a window to draw into: %s\n", SDL_GetError());
        return false;
    }
    // The software renderer that auto chose says nothing: it is the right one for the machine.
    if (p.software && !choice.software)
        std::fprintf(stderr, "deepfeast: OpenGL would not open (%s); drawing with SDL's software renderer\n",
                     SDL_GetError());
    m_window = p.window;
    m_renderer = std::move(p.renderer);
    m_vsyncClaimed = p.vsyncClaimed;
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(m_window, &mode) == 0 && mode.refresh_rate > 0)
        m_pacing = df::PresentPacing({.refreshSeconds = 1.0 / mode.refresh_rate});
    m_gate = std::make_unique<df::GatedRenderer>(*m_renderer);
    return true;
}

// Presents pace the loop only where the renderer says they wait for the display and they were
// seen to (timed while they are measured, the loop draws back to back as if they did).
bool Launcher::presentsPaceTheLoop() const {
    return m_vsyncClaimed && (m_pacing.measuring() || m_pacing.presentsWait());
}

void Launcher::presented(double nowSeconds) {
    if (m_vsyncClaimed && m_pacing.measuring())
        m_pacing.presented(nowSeconds);
}

// The pack's icon; without it the window keeps the desktop's default, and the name is logged.
void Launcher::setWindowIcon() {
    const char* name = "icon.png";
    std::string why;
    const df::ImageCalls* img = df::images(&why);
    SDL_RWops* file = img ? SDL_RWFromFile(df::engine().assetPath(name).c_str(), "rb") : nullptr;
    SDL_Surface* icon = file ? img->Load_RW(file, 1) : nullptr;
    if (!icon) {
        df::engine().recordMissing(name, img ? SDL_GetError() : why.c_str());
        return;
    }
    SDL_SetWindowIcon(m_window, icon);
    SDL_FreeSurface(icon);
}

// What the first frame does not need waits until it is up: finding game controllers and sensors
// (a scan of the system's input devices) and the window's icon. Controllers found then come as
// the SDL_CONTROLLERDEVICEADDED events of any plugged in later.
void Launcher::startWhatCanWait() {
    if (m_startedWhatCanWait)
        return;
    m_startedWhatCanWait = true;
    m_audio->openDevice();
    // Without them (a system SDL cannot read them on) tilt comes from the keys.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) == 0)
        m_events.open();
    setWindowIcon();
}

void Launcher::goBackground(bool on) {
    if (on == m_background || !m_app)
        return;
    m_background = on;
    m_app->platformBackground(on);
}

void Launcher::toggleFullscreen() {
    // Asked of the window rather than m_settings, which does not hold a --fullscreen from the
    // command line.
    bool full = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    m_settings.fullscreen = !full;
    remember();
}

void Launcher::nextScaleMode() {
    m_settings.scale = df::engine().switchScaleMode();
    remember();
}

void Launcher::remember() {
    // A failure is said by the store, naming the display settings file; the game goes on.
    df::saveDisplaySettings(m_settingsPath, m_settings);
}

// While a replay is watched, one display step runs 0 (paused), 1, 2 or 4 engine frames of it,
// with no input but the replay's. False when no replay is watched.
bool Launcher::stepWatched(bool drawn) {
    return replay::Watch::instance().stepDisplay(drawn, [this](bool draw) {
        m_gate->setDrawing(draw);
        df::engine().stepFrame();
        m_host.afterFrame();
    });
}

void Launcher::windowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
        goBackground(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
        if (!(SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED))
            goBackground(false);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        m_quit = true;
        break;
    }
}

void Launcher::handle(const SDL_Event& e) {
    if (desktop::watchControls(e))
        return;
    m_events.handle(e, *this, m_window, m_renderer->outputWidth(), m_renderer->outputHeight());
}

bool Launcher::openFirstScene(GameApp& app) {
    df::SceneManager& sm = df::engine();
    bool setFish = false, setScheme = false;
    for (auto& [name, value] : m_options.sets) {
        if (!desktop::setGlobal(app.state(), name, value))
            return false;
        setFish = setFish || name == "fish_type";
        setScheme = setScheme || name == "CAOZUO_TYPE";
    }
    replay::Watch::instance().setLifecycleHandler([&app](bool background) { app.setBackground(background); });
    if (!m_options.replay.empty()) {
        GameApp::configureEngine();
        // Refused (damaged, another version): said on stderr, and nothing is played.
        return replay::Watch::instance().start(app.state(), m_options.replay, nullptr);
    }
    // Every game played from here on is kept, beside the save.
    replay::Library::instance().open(replay::Library::folderBeside(sm.settings().path()));
    if (m_options.scene.empty()) {
        app.applicationDidFinishLaunching();
        if (!sm.runningScene()) {
            std::fprintf(stderr, "deepfeast: the main menu could not be opened\n");
            return false;
        }
        return true;
    }

    // The start steps without the main menu, whose creation would touch the store and the music.
    GameApp::configureEngine();
    if (!isKnownSceneClass(m_options.scene)) {
        std::fprintf(stderr, "deepfeast: --scene: unknown screen \"%s\"; known:", m_options.scene.c_str());
        for (const auto& n : sceneClassNames())
            std::fprintf(stderr, " %s", n.c_str());
        std::fprintf(stderr, "\n");
        return false;
    }
    if (m_options.scene == "GameLayer" || m_options.scene == "LoadingLayer") {
        // A level needs a fish and a control scheme, which the skipped screens would have chosen.
        GameState& state = app.state();
        if (!setFish && state.playerFish == 0)
            state.playerFish = 1;
        if (!setScheme && state.controlScheme == 0)
            state.controlScheme = 1;
    }
    df::Scene* s = makeSceneForClass(m_options.scene, app.state());
    if (!s) {
        std::fprintf(stderr, "deepfeast: --scene: \"%s\" is not a screen of this build\n",
                     m_options.scene.c_str());
        return false;
    }
    if (sm.runningScene())
        sm.replaceSceneNow(s);
    else
        sm.runWithScene(s);
    return true;
}

// SDL, the display settings (the scale mode is the engine's from the start) and the child asking
// OpenGL what draws it, which runs meanwhile.
bool Launcher::startSdl() {
    if (m_options.renderer == df::RendererRequest::Auto)
        m_probe.start();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "deepfeast: cannot start SDL: %s\n", SDL_GetError());
        return false;
    }
    m_settingsPath =
        df::displaySettingsPath(m_options.store.empty() ? df::SettingsStore::defaultPath() : m_options.store);
    m_settings = df::loadDisplaySettings(m_settingsPath);
    m_options.fullscreen = m_options.fullscreen || m_settings.fullscreen;
    m_settings.scale = m_options.scale.value_or(m_settings.scale);
    df::engine().setScaleMode(m_settings.scale);
    return true;
}

// The engine on the window: the pack the window's pixels want, the store, the renderer, the
// pictures and the sound, and the launcher as the game's host.
void Launcher::startEngine() {
    m_media = std::make_unique<df::SdlMediaLoader>();
    df::EngineConfig config;
    int dw = 0, dh = 0;
    if (SDL_GetRendererOutputSize(m_renderer->sdlRenderer(), &dw, &dh) != 0)
        dw = dh = 0;
    const df::PackChoice pack =
        df::choosePack(m_options.assets, m_options.pack, dw, dh, kDesignWidth, kDesignHeight);
    if (m_options.pack == df::PackRequest::TwoX && pack.contentScale == 1)
        std::fprintf(stderr, "deepfeast: no 2x pack beside %s; drawing with the 1x pack\n",
                     pack.root.c_str());
    config.assetRoot = pack.root;
    config.contentScale = pack.contentScale;
    config.storePath = m_options.store;
    config.renderer = m_gate.get();
    config.media = m_media.get();
    // Finding an audio driver takes milliseconds (a sound server to ask, ALSA's configuration to
    // read, or no device at all to find): the window's first frame does not wait for it.
    auto audio = std::make_unique<df::SdlAudio>(false);
    m_audio = audio.get();
    config.audio = std::move(audio);
    config.lazyTextures = true;
    df::engine().configure(std::move(config));
    setGameHost(&m_host);
}

// Fixed 1/60 s logic frames drawn at the display's pace, until the player or the game ends it
// (or --frames have run).
void Launcher::runFrames() {
    df::SceneManager& sm = df::engine();
    const Uint64 start = SDL_GetPerformanceCounter();
    const double freq = double(SDL_GetPerformanceFrequency());
    auto clock = [&] { return double(SDL_GetPerformanceCounter() - start) / freq; };
    df::FrameStepper stepper; // 60 Hz steps, at most four caught up after a stall
    long framesRun = 0;
    while (!m_quit && !sm.hasEnded() && (m_options.frames < 0 || framesRun < m_options.frames)) {
        if (framesRun > 0)
            startWhatCanWait();
        SDL_Event e;
        if (m_background ? SDL_WaitEventTimeout(&e, 100) : SDL_PollEvent(&e)) {
            handle(e);
            while (SDL_PollEvent(&e))
                handle(e);
        }
        int due = stepper.advance(clock());
        if (m_options.frames >= 0 && due > m_options.frames - framesRun)
            due = int(m_options.frames - framesRun);
        for (int i = 0; i < due && !sm.hasEnded(); ++i) {
            ++framesRun;
            stepFrame(i == due - 1); // only the last frame of a catch-up is drawn
        }
        m_gate->setDrawing(true);
        if (sm.hasEnded())
            break;
        if (due > 0) {
            presented(clock());
        } else if (!m_background && presentsPaceTheLoop()) {
            sm.drawScene(); // waits for the display
            presented(clock());
        } else {
            df::sleepUntilCounter(start + Uint64(stepper.nextStepAt() * freq));
        }
    }
}

void Launcher::stepFrame(bool drawn) {
    m_gate->setDrawing(drawn);
    if (stepWatched(drawn))
        return;
    double x, y, z;
    m_events.tilt().read(x, y, z);
    df::SceneManager& sm = df::engine();
    sm.queueAccelerometer(x, y, z);
    sm.stepFrame();
    m_host.afterFrame();
}

// --shot: the last frame drawn again into the file, not onto the window. 0, or 1 when the file
// cannot be written.
int Launcher::takeShot() {
    df::SceneManager& sm = df::engine();
    if (m_options.shot.empty() || sm.hasEnded())
        return 0;
    m_gate->setPresenting(false);
    sm.drawScene();
    m_gate->setPresenting(true);
    if (m_renderer->savePng(m_options.shot))
        return 0;
    std::fprintf(stderr, "deepfeast: cannot write %s: %s\n", m_options.shot.c_str(), SDL_GetError());
    return 1;
}

// What the pack lacked is said once the game is over; then the engine, the window and SDL go.
void Launcher::shutDown() {
    df::SceneManager& sm = df::engine();
    if (!sm.missingAssets().empty()) {
        std::fprintf(stderr, "deepfeast: %zu assets were missing or damaged:", sm.missingAssets().size());
        for (const std::string& name : sm.missingAssets())
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
    }
    sm.shutdown();
    m_events.close();
    m_gate.reset();
    m_renderer.reset();
    m_media.reset();
    SDL_DestroyWindow(m_window);
    df::quitSdl();
}

// The launcher's whole life in the order it happens: SDL and the settings, the window, the engine,
// the frames, the shot, the game's end, shutdown.
int Launcher::run() {
    if (!startSdl())
        return 1;
    if (!createWindow()) {
        SDL_Quit();
        return 1;
    }
    df::seedRand48(m_options.seeded ? m_options.seed : std::int64_t(std::time(nullptr)));
    startEngine();
    int status = 0;
    {
        GameApp app;
        m_app = &app;
        if (openFirstScene(app)) {
            runFrames();
            status = takeShot();
        } else {
            status = 2;
        }
        setGameHost(nullptr);
        // A game still open is kept as it stands.
        replay::Library::instance().close();
        if (!df::engine().hasEnded())
            exitApp();
        m_app = nullptr;
    } // the app shuts the audio down
    shutDown();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    desktop::PlatformStart start(argc, argv);
    Options options = desktop::parseArgs(start.argc(), start.argv());
    if (options.help) {
        desktop::printHelp(desktop::findAssets(options.assets));
        return 0;
    }
    if (options.version) {
        desktop::printVersion();
        return 0;
    }
    // Before any window: a game without its pictures would only show a black one.
    const df::AssetLookup pack = desktop::findAssets(options.assets);
    if (pack.found.empty()) {
        desktop::tellStartError(df::noPackMessage(pack));
        return 1;
    }
    options.assets = pack.found;
    return Launcher(std::move(options)).run();
}
