#include "src/app/game_app.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/menus/main_menu.hpp"

GameApp::~GameApp() {
    if (df::AudioEngine* audio = df::engine().audio())
        audio->shutdown();
}

bool GameApp::applicationDidFinishLaunching() {
    df::SceneManager& sm = df::engine();
    sm.setDesignResolution(800, 480);
    sm.setFrameInterval(1.0 / 60.0);
    // Until the main menu is built its factory gives nothing, and there is nothing to run.
    if (df::Scene* first = MainMenu::scene())
        sm.runWithScene(first);
    return true;
}

void GameApp::applicationDidEnterBackground() {
    df::engine().stopAnimation();
    if (df::AudioEngine* audio = df::engine().audio())
        audio->pauseMusic();
}

void GameApp::applicationWillEnterForeground() {
    df::engine().startAnimation();
    if (df::AudioEngine* audio = df::engine().audio())
        audio->resumeMusic();
}

void exitApp() {
    df::engine().end();
}
