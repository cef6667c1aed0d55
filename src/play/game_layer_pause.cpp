/*
 * Runs the pause menu, the music and sound switches, and the return of the buttons after a pause.
 * The pause button and the return to the game share one helper, which stops play before the menu
 * joins the running scene. A switch is flipped in the game state and saved at once, and then its
 * pair of pictures is matched to it.
 */
#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/audio/game_sound.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/pause_menu.hpp"
#include "src/state/saved_state.hpp"

namespace {
void openPauseMenu(GameLayer& play) {
    play.pauseForDialog();
    if (df::Scene* running = df::engine().runningScene())
        if (PauseMenu* menu = PauseMenu::create(play.state(), &play))
            running->addChild(menu, 0, 1);
}
} // namespace

void GameLayer::onPauseButton(df::Object*) {
    GameSound::playEffect(m_state, Effect::ButtonPress);
    openPauseMenu(*this);
}

void GameLayer::pauseOnComingBack() {
    // The pause button is usable exactly while play is live.
    if (!isRunning() || df::engine().isPaused() || !df::isFocusable(hud.pauseButton.get()))
        return;
    openPauseMenu(*this);
}

void GameLayer::onMusicButton(df::Object*) {
    GameSound::playEffect(m_state, Effect::ButtonPress);
    m_state.musicOn = !m_state.musicOn;
    saveSoundSwitches(m_state);
    if (m_state.musicOn)
        GameSound::playMusic(m_state, Music::Menu, true);
    else
        GameSound::stopMusic();
    if (hud.musicOnButton)
        hud.musicOnButton->setVisible(m_state.musicOn);
    if (hud.musicOffButton)
        hud.musicOffButton->setVisible(!m_state.musicOn);
    // One picture of the pair has just been hidden, so the focus is told which of the two now
    // stands for the button.
    df::engine().focus().followToggle(hud.musicOnButton, hud.musicOffButton, m_state.musicOn);
}

void GameLayer::onSoundButton(df::Object*) {
    // The flip comes first here, so the click marks effects coming on, while switching them off
    // cuts short those still sounding.
    m_state.soundOn = !m_state.soundOn;
    saveSoundSwitches(m_state);
    if (m_state.soundOn)
        GameSound::playEffect(m_state, Effect::ButtonPress);
    else
        GameSound::stopAllEffects();
    if (hud.soundOnButton)
        hud.soundOnButton->setVisible(m_state.soundOn);
    if (hud.soundOffButton)
        hud.soundOffButton->setVisible(!m_state.soundOn);
    df::engine().focus().followToggle(hud.soundOnButton, hud.soundOffButton, m_state.soundOn);
}

void GameLayer::enablePlayButtons() {
    if (inTutorial()) {
        int i = 0;
        // The list order is the index into tutorialButtonsBeforePause, from skill button 1 at 0 to
        // the pause button at 7. The index moves on for a missing button too, so the others keep
        // their own entries.
        for (df::ImageMenuItem* item :
             {hud.skillButton1.get(), hud.skillButton2.get(), hud.skillButton3.get(), hud.musicOnButton.get(),
              hud.soundOnButton.get(), hud.musicOffButton.get(), hud.soundOffButton.get(),
              hud.pauseButton.get()})
            if (const bool was = tutorialButtonsBeforePause[i++]; item)
                item->setEnabled(was);
        return;
    }
    // A percentage of 100 means the growth countdown is not running. At the top size the button
    // then stays off, since there is no larger stage to reach.
    bool growthIdleAtTop =
        (m_state.shengHuaSizeStage == 3 || m_state.normalSizeStage == 3) && skills.skillPercent2 == 100;
    if (hud.skillButton1)
        hud.skillButton1->setEnabled(true);
    if (hud.skillButton2)
        hud.skillButton2->setEnabled(!growthIdleAtTop);
    for (df::ImageMenuItem* item :
         {hud.skillButton3.get(), hud.musicOnButton.get(), hud.soundOnButton.get(), hud.musicOffButton.get(),
          hud.soundOffButton.get(), hud.pauseButton.get()})
        if (item)
            item->setEnabled(true);
}
