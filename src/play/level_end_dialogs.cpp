#include "src/play/level_end_dialogs.hpp"

#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/audio/game_sound.hpp"
#include "src/host/screen_opener.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/pause_menu.hpp"
#include "src/play/play_ui.hpp"
#include "src/replay/replay_session.hpp"
#include "src/replay/replay_watch.hpp"
#include "src/state/game_state.hpp"

using playui::addButton;
using playui::addDialogBackdrop;
using playui::addPicture;

// --- Level cleared ---

GameGuoGuanLayer* GameGuoGuanLayer::create() {
    return df::createNode<GameGuoGuanLayer>();
}

namespace {

// The score this level added to the game's.
int levelScore() {
    const GameLayer* layer = GameLayer::shareGameLayer();
    return layer ? gameState().score - layer->levelStartScore : gameState().score;
}

} // namespace

bool GameGuoGuanLayer::init() {
    if (!df::Layer::init())
        return false;
    df::Size win = df::engine().winSize();
    addDialogBackdrop(this, "gamemenu/resultbg.png");
    addPicture(this, "gamemenu/gongxiguoguan.png", {win.width / 2, 330});
    playui::addTextLine(this, "Level score  " + std::to_string(levelScore()), 26, playui::kMainLine,
                        {win.width / 2, 232});
    // The main menu beside the way on: leaving here ends the game as the pause menu's leave does.
    addButton(this, "gamemenu/fanzhu1menu.png", "gamemenu/fanzhu2menu.png", &SFFanZhuLayer::tuichu,
              {282, 131});
    nextItem = addButton(this, "gamemenu/xiaguan1.png", "gamemenu/xiaguan2.png",
                         [this](df::Object* s) { onNext(s); }, {518, 131});
    // Offered in play and in its playback alike, so that both show the same dialog.
    if (replay::Session::instance().isActive())
        watchAgainItem =
            playui::addTextButton(this, "Watch again", 20, playui::kGoldLine,
                                  [this](df::Object* s) { onWatchAgain(s); }, {win.width / 2, 186});
    setKeyboardEnabled(true);
    return true;
}

void GameGuoGuanLayer::onNext(df::Object*) {
    if (GameLayer* layer = GameLayer::shareGameLayer())
        layer->leavePlay(GameLayer::PlayExit::NextLevel);
}

void GameGuoGuanLayer::onWatchAgain(df::Object*) {
    GameSound::playEffect(Effect::ButtonPress);
    // The level is cleared and saved; after watching, the game goes on as "next level" takes it.
    replay::Watch::instance().watchAgain(
        [] { return openLoadingScreen(gameState(), LoadingDestination::Play); });
}

// --- All levels cleared ---

GameTongGuanLayer* GameTongGuanLayer::create() {
    return df::createNode<GameTongGuanLayer>();
}

bool GameTongGuanLayer::init() {
    if (!df::Layer::init())
        return false;
    df::Size win = df::engine().winSize();
    addDialogBackdrop(this, "gamemenu/resultbg.png");
    addPicture(this, "gamemenu/tongguan.png", {win.width / 2, 335});
    playui::addTextLine(this, "Level score  " + std::to_string(levelScore()), 24, playui::kMainLine,
                        {win.width / 2, 248});
    playui::addTextLine(this, "Campaign total  " + std::to_string(gameState().score), 26, playui::kGoldLine,
                        {win.width / 2, 212});
    // As low as the level-cleared dialog's buttons, clear of the lines above it.
    addButton(this, "gamemenu/fanzhu1menu.png", "gamemenu/fanzhu2menu.png", &SFFanZhuLayer::tuichu,
              {win.width / 2, 131});
    return true;
}
