/*
 * Handles the on-screen buttons during play: pausing, switching music and sound effects, and
 * giving the buttons back after a pause. The pause button and the automatic pause share one
 * helper, which pauses play and then puts the menu on the running scene. Both switches flip a
 * global flag, save it, act on the audio, then show whichever button of the pair matches the flag.
 */
#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/app/globals.hpp"
#include "src/audio/game_sound.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/pause_menu.hpp"

namespace {
void openPauseMenu(GameLayer& play) {
    play.pauseForDialog();
    if (df::Scene* running = df::engine().runningScene())
        if (GameMenuLayer* menu = GameMenuLayer::create())
            running->addChild(menu, 0, 1);
}
} // namespace

void GameLayer::onPauseButton(df::Object*) {
    GameSound::PlayEddects(1);
    openPauseMenu(*this);
}

// Opens the same menu as the button, without the click sound, and does nothing if the engine is
// already paused.
void GameLayer::pauseOnComingBack() {
    // The pause button is usable exactly while play is live.
    if (!isRunning() || df::engine().isPaused() || !df::isFocusable(hud.pauseButton.get()))
        return;
    openPauseMenu(*this);
}

void GameLayer::onMusicButton(df::Object*) {
    GameSound::PlayEddects(1);
    music_on_off = !music_on_off;
    saveSoundSwitches();
    if (music_on_off)
        GameSound::MusicPlay(0, true);
    else
        GameSound::StopMusic();
    if (hud.musicOnButton)
        hud.musicOnButton->setVisible(music_on_off);
    if (hud.musicOffButton)
        hud.musicOffButton->setVisible(!music_on_off);
    df::engine().focus().followToggle(hud.musicOnButton, hud.musicOffButton, music_on_off);
}

void GameLayer::onSoundButton(df::Object*) {
    // Flipped before any sound is played, so the click confirms switching on, while switching off
    // cuts the effects still playing.
    sound_on_off = !sound_on_off;
    saveSoundSwitches();
    if (sound_on_off)
        GameSound::PlayEddects(1);
    else
        GameSound::StopAllEddects();
    if (hud.soundOnButton)
        hud.soundOnButton->setVisible(sound_on_off);
    if (hud.soundOffButton)
        hud.soundOffButton->setVisible(!sound_on_off);
    df::engine().focus().followToggle(hud.soundOnButton, hud.soundOffButton, sound_on_off);
}

void GameLayer::enablePlayButtons() {
    if (inTutorial()) {
        int i = 0;
        // This order must match the order in which tutorialButtonsBeforePause was filled. The
        // index advances before the null check, so a missing button still uses up its slot and
        // later ones keep their own state.
        for (df::ImageMenuItem* item :
             {hud.skillButton1.get(), hud.skillButton2.get(), hud.skillButton3.get(), hud.musicOnButton.get(),
              hud.soundOnButton.get(), hud.musicOffButton.get(), hud.soundOffButton.get(),
              hud.pauseButton.get()})
            if (const bool was = tutorialButtonsBeforePause[i++]; item)
                item->setEnabled(was);
        return;
    }
    // With either size at 3 and skillPercent2 at 100, the second skill button is disabled; at 99
    // it is enabled.
    bool growthIdleAtTop = (shfishType_size == 3 || fishType_size == 3) && skills.skillPercent2 == 100;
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
