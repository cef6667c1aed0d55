/*
 * Turns the launcher's start, background and foreground calls into engine calls. Launch configures
 * the engine, loads the sound switches into the state, then builds the menu from that same state.
 * The background and foreground handlers pass to static functions, which tell the replay session
 * first and then stop or start animation and music.
 */
#include "src/app/game_app.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/menus/main_menu.hpp"
#include "src/play/game_layer.hpp"
#include "src/replay/replay_session.hpp"
#include "src/replay/replay_watch.hpp"
#include "src/state/saved_state.hpp"
#include "src/widgets/design_size.hpp"

GameApp::~GameApp() {
    // The engine may have no audio, hence the null check here and in both lifecycle functions.
    if (df::AudioEngine* audio = df::engine().audio())
        audio->shutdown();
}

void GameApp::configureEngine() {
    df::SceneManager& sm = df::engine();
    sm.setDesignResolution(kDesignWidth, kDesignHeight);
    sm.setFrameInterval(1.0 / 60.0);
}

bool GameApp::applicationDidFinishLaunching() {
    df::SceneManager& sm = df::engine();
    configureEngine();
    // Before the menu starts its music: a player who turned it off does not hear it begin.
    loadSoundSwitches(m_state);
    // Until the main menu is built its factory gives nothing, and there is nothing to run.
    if (df::Scene* first = MainMenu::scene(m_state))
        sm.runWithScene(first);
    return true;
}

void GameApp::applicationDidEnterBackground() {
    enterBackground();
}

void GameApp::applicationWillEnterForeground() {
    enterForeground();
}

void GameApp::setBackground(bool background) {
    if (background)
        applicationDidEnterBackground();
    else
        applicationWillEnterForeground();
}

void GameApp::platformBackground(bool background) {
    // While a replay is watched only going away acts, as a pause; coming back matches neither
    // branch and is ignored.
    replay::Watch& watch = replay::Watch::instance();
    if (!watch.isWatching())
        setBackground(background);
    else if (background)
        watch.pause();
}

void GameApp::enterBackground() {
    replay::Session::instance().applicationLifecycle(true);
    df::engine().stopAnimation();
    if (df::AudioEngine* audio = df::engine().audio())
        audio->pauseMusic();
}

void GameApp::enterForeground() {
    replay::Session::instance().applicationLifecycle(false);
    df::engine().startAnimation();
    if (df::AudioEngine* audio = df::engine().audio())
        audio->resumeMusic();
    // Comes last, once animation and music run again; with no running play layer nothing more
    // happens.
    if (GameLayer* play = runningPlayLayer())
        play->pauseOnComingBack();
}
