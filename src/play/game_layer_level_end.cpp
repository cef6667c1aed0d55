#include "engine/core/scene_manager.hpp"
#include "src/audio/game_sound.hpp"
#include "src/host/screen_opener.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/game_over_card.hpp"
#include "src/play/level_end_dialogs.hpp"
#include "src/play/play_ui.hpp"
#include "src/replay/replay_session.hpp"
#include "src/state/saved_state.hpp"
#include "src/state/score_table.hpp"
#include <algorithm>
#include <cstdio>

std::string GameLayer::clockText(int ticksLeft) {
    // Each tick is kClockTickSeconds of play; a countdown shows the whole seconds still to go.
    const int tenths = std::max(0, ticksLeft) * int(kClockTickSeconds * 10 + 0.5f);
    const int seconds = (tenths + 9) / 10;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

std::string GameLayer::clockLabelText(int ticksLeft) {
    // A figure space is as wide as a digit: the label keeps the width of the five-glyph clock it
    // always had, and with it the rectangle that whatever reads the HUD's items has measured.
    return "\u2007" + clockText(ticksLeft);
}

void GameLayer::levelClockTick(float) {
    df::TextMenuItem::setDefaultFontSize(26);
    df::TextMenuItem::setDefaultFontName(playui::kTextFont);
    if (!skills.clockFrozen)
        clockSeconds -= 1;
    if (hud.clockLabel)
        hud.clockLabel->setString(clockLabelText(clockSeconds));
    if (clockSeconds > 0)
        return;
    clockSeconds = 90;
    unschedule(playtimer::kLevelClock);
    if (!claimLevelEnd())
        return;
    pauseForDialog();
    advanceLevel();
    if (df::Scene* running = df::engine().runningScene())
        if (LevelClearedDialog* dialog = LevelClearedDialog::create(m_state, this))
            running->addChild(dialog);
}

void GameLayer::advanceLevel() {
    int& lvl = m_state.currentLevel();
    int& unlocked = m_state.currentUnlocked();
    lvl += 1;
    replay::Session::instance().levelCleared();
    GameSound::playEffect(m_state, Effect::LevelUp);
    if (unlocked < lvl) {
        unlocked += 1;
        saved::currentUnlocked(m_state).save(m_state);
    }
    resetSizeStage();
}

void GameLayer::resetSizeStage() {
    m_state.currentSizeStage() = 1;
    saved::currentSizeStage(m_state).save(m_state);
}

bool GameLayer::claimLevelEnd() {
    if (levelEndClaimed)
        return false;
    levelEndClaimed = true;
    return true;
}

void GameLayer::stopPlayTimers() {
    for (const df::TimerInfo& t : df::engine().scheduler().timersFor(this))
        if (t.name != playtimer::kTick)
            unschedule(t.name);
}

void GameLayer::detachBatchesForLeaving() {
    stopPlayTimers();
    if (!world)
        return;
    for (int atlas = 1; atlas <= kFishKindCount; ++atlas)
        if (df::SpriteBatch* b = fishBatchOfAtlas(atlas))
            world->removeChild(b, true);
    if (praiseBatch)
        world->removeChild(praiseBatch, true);
    if (m_state.currentLevel() > 15) {
        if (mainBatch)
            world->removeChild(mainBatch, true);
        if (explosionBatch)
            world->removeChild(explosionBatch, true);
    }
}

bool GameLayer::leavePlay(PlayExit destination) {
    if (leaving)
        return false;
    leaving = true;
    const bool toMenu = destination != PlayExit::NextLevel;
    if (toMenu)
        gameEnded = true;
    GameSound::playEffect(m_state, Effect::ButtonPress);
    if (toMenu && m_state.musicOn)
        GameSound::stopMusic();
    // At game over the sea stays still under the card until the player goes on.
    if (df::engine().isPaused() && destination != PlayExit::GameOver)
        df::engine().resume();
    if (destination == PlayExit::GameOver) {
        // The score's flush takes the life to the file.
        m_state.lives = 1;
        saved::lives.put(m_state);
    }
    if (destination != PlayExit::NextLevel)
        stopPlayTimers();
    ScoreStanding standing;
    const int score = m_state.score;
    if (toMenu) {
        standing = recordScore(m_state, m_state.score);
        // A score written into the table is in the slot written last.
        replay::Session::instance().gameEnded(destination == PlayExit::GameOver ? "over" : "quit",
                                              m_state.score, standing.place > 0 ? m_state.lastScoreSlot : -1);
        resetSizeStage();
        m_state.score = 0;
    }
    if (destination == PlayExit::GameOver) {
        // Everything the end of a game saves is saved already; the card only says how it went and
        // where to go next, over the sea the game ended in.
        if (df::Scene* running = df::engine().runningScene()) {
            running->removeChildByTag(kGameOverTag, true);
            if (GameOverCardLayer* card = GameOverCardLayer::create(m_state, this, score, standing))
                running->addChild(card, 0, kGameOverTag);
        }
        return true;
    }
    if (destination != PlayExit::Quit)
        detachBatchesForLeaving();
    df::engine().replaceScene(
        openLoadingScreen(m_state, toMenu ? LoadingDestination::MainMenu : LoadingDestination::Play));
    return true;
}

bool GameLayer::leaveGameOver(bool playAgain) {
    if (!gameEnded || leftGameOver)
        return false;
    leftGameOver = true;
    GameSound::playEffect(m_state, Effect::ButtonPress);
    df::engine().resume();
    detachBatchesForLeaving();
    // Play again is the same level, fish and scheme: the globals still hold them.
    df::engine().replaceScene(
        openLoadingScreen(m_state, playAgain ? LoadingDestination::Play : LoadingDestination::MainMenu));
    return true;
}
