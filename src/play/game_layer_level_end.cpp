#include "engine/core/scene_manager.hpp"
#include "src/app/globals.hpp"
#include "src/app/replay_session.hpp"
#include "src/app/scene_registry.hpp"
#include "src/app/score_table.hpp"
#include "src/audio/game_sound.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/level_end_dialogs.hpp"
#include "src/play/play_ui.hpp"
#include <cstdio>

void GameLayer::ShiZhong_time_djs(float) {
    df::TextMenuItem::setDefaultFontSize(26);
    df::TextMenuItem::setDefaultFontName(playui::kTextFont);
    if (!clockFrozen)
        clockSeconds -= 1;
    char text[32];
    std::snprintf(text, sizeof text, "00:%2d", clockSeconds);
    if (clockLabel)
        clockLabel->setString(text);
    if (clockSeconds > 0)
        return;
    clockSeconds = 90;
    DF_UNSCHEDULE(ShiZhong_time_djs);
    if (!claimLevelEnd())
        return;
    GameLayer_Pause();
    advanceLevel();
    if (df::Scene* running = df::engine().runningScene())
        if (GameGuoGuanLayer* dialog = GameGuoGuanLayer::create())
            running->addChild(dialog);
}

void GameLayer::advanceLevel() {
    int& lvl = currentLevel();
    int& unlocked = currentLevelCount();
    lvl += 1;
    replay::Session::instance().levelCleared();
    GameSound::PlayEddects(10);
    if (unlocked < lvl) {
        unlocked += 1;
        saved::currentLevelCount().save();
    }
    resetSizeStage();
}

void GameLayer::resetSizeStage() {
    currentFishSize() = 1;
    saved::currentFishSize().save();
}

bool GameLayer::claimLevelEnd() {
    if (levelEndClaimed)
        return false;
    levelEndClaimed = true;
    return true;
}

void GameLayer::stopPlayTimers() {
    for (const df::TimerInfo& t : df::engine().scheduler().timersFor(this))
        if (t.name != "update")
            unschedule(t.name);
}

void GameLayer::detachBatchesForLeaving() {
    stopPlayTimers();
    if (!world)
        return;
    for (int atlas = 1; atlas <= kFishKindCount; ++atlas)
        if (df::SpriteBatch* b = fishBatchOfAtlas(atlas))
            world->removeChild(b, true);
    if (chengjiuBatch)
        world->removeChild(chengjiuBatch, true);
    if (currentLevel() > 15) {
        if (mainBatch)
            world->removeChild(mainBatch, true);
        if (baozaBatch)
            world->removeChild(baozaBatch, true);
    }
}

bool GameLayer::leavePlay(PlayExit destination) {
    if (leaving)
        return false;
    leaving = true;
    const bool toMenu = destination != PlayExit::NextLevel;
    if (toMenu)
        gameEnded = true;
    GameSound::PlayEddects(1);
    if (toMenu && music_on_off)
        GameSound::StopMusic();
    if (df::engine().isPaused())
        df::engine().resume();
    if (destination == PlayExit::GameOver) {
        // The score's flush takes the life to the file.
        fishLife = 1;
        saved::fishLife.put();
    }
    if (destination == PlayExit::Quit)
        stopPlayTimers();
    if (toMenu) {
        replay::Session::instance().gameEnded(destination == PlayExit::GameOver ? "over" : "quit",
                                              fish_jifen);
        recordScore(fish_jifen);
        resetSizeStage();
        fish_jifen = 0;
    }
    if (destination != PlayExit::Quit)
        detachBatchesForLeaving();
    Loading_type = toMenu ? 2 : 1;
    df::engine().replaceScene(makeSceneForClass("LoadingLayer"));
    return true;
}
