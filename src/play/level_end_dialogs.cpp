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

namespace {

// The score `play` added to the game's (all of it when shown alone).
int levelScore(const GameState& state, const GameLayer* play) {
    return play ? state.score - play->levelStartScore : state.score;
}

} // namespace

// --- Level cleared ---

LevelClearedDialog* LevelClearedDialog::create(GameState& state, GameLayer* play) {
    return playui::createDialog<LevelClearedDialog>(state, play);
}

LevelClearedDialog::~LevelClearedDialog() = default;

bool LevelClearedDialog::initWith(GameState& state, GameLayer* play) {
    if (!df::Layer::init())
        return false;
    m_state = &state;
    m_play = play;
    df::Size win = df::engine().winSize();
    addDialogBackdrop(this, "gamemenu/resultbg.png");
    addPicture(this, "gamemenu/gongxiguoguan.png", {win.width / 2, 330});
    playui::addTextLine(this, "Level score  " + std::to_string(levelScore(state, play)), 26,
                        playui::kMainLine, {win.width / 2, 232});
    // The main menu beside the way on: leaving here ends the game as the pause menu's leave does.
    addButton(this, "gamemenu/fanzhu1menu.png", "gamemenu/fanzhu2menu.png",
              [this](df::Object*) { leavePlayForMainMenu(m_play); }, {282, 131});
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

void LevelClearedDialog::onNext(df::Object*) {
    if (df::Ref<GameLayer> play = stillPlaying(m_play))
        play->leavePlay(GameLayer::PlayExit::NextLevel);
}

void LevelClearedDialog::onWatchAgain(df::Object*) {
    GameSound::playEffect(*m_state, Effect::ButtonPress);
    // The level is cleared and saved; after watching, the game goes on as "next level" takes it.
    GameState& state = *m_state;
    replay::Watch::instance().watchAgain(
        *m_state, [&state] { return openLoadingScreen(state, LoadingDestination::Play); });
}

// --- All levels cleared ---

AllClearedDialog* AllClearedDialog::create(GameState& state, GameLayer* play) {
    return playui::createDialog<AllClearedDialog>(state, play);
}

AllClearedDialog::~AllClearedDialog() = default;

bool AllClearedDialog::initWith(GameState& state, GameLayer* play) {
    if (!df::Layer::init())
        return false;
    m_play = play;
    df::Size win = df::engine().winSize();
    addDialogBackdrop(this, "gamemenu/resultbg.png");
    addPicture(this, "gamemenu/tongguan.png", {win.width / 2, 335});
    playui::addTextLine(this, "Level score  " + std::to_string(levelScore(state, play)), 24,
                        playui::kMainLine, {win.width / 2, 248});
    playui::addTextLine(this, "Campaign total  " + std::to_string(state.score), 26, playui::kGoldLine,
                        {win.width / 2, 212});
    // As low as the level-cleared dialog's buttons, clear of the lines above it.
    addButton(this, "gamemenu/fanzhu1menu.png", "gamemenu/fanzhu2menu.png",
              [this](df::Object*) { leavePlayForMainMenu(m_play); }, {win.width / 2, 131});
    return true;
}
