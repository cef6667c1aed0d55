/*
 * Turns small ids into file names for the audio engine. A play request passes only when its flag
 * is exactly 1, the id has a row and an engine exists. The stop calls ignore the flags, so sound
 * already running can still be silenced after its flag is cleared.
 */
#include "src/audio/game_sound.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/app/globals.hpp"

namespace {
constexpr int kRowLength = 100;

const char kMusicTable[2][kRowLength] = {
    "sound/menuMusic.mp3",
    "",
};

const char kEffectTable[11][kRowLength] = {
    "sound/mineExplode.mp3", "sound/Quest_create.mp3", "sound/playerEat.mp3",  "sound/playerGrow.mp3",
    "sound/playerDie.mp3",   "sound/starPickup.mp3",   "sound/stunBubble.mp3", "sound/speedStart.mp3",
    "sound/oysterPearl.mp3", "sound/schoolBonus.mp3",  "sound/levelup.mp3",
};

// The counts follow the tables: 1100 bytes in rows of 100 give 11, so effect ids run 0..10.
constexpr int kMusicRows = int(sizeof kMusicTable / sizeof kMusicTable[0]);
constexpr int kEffectRows = int(sizeof kEffectTable / sizeof kEffectTable[0]);

df::AudioEngine* audio() {
    return df::engine().audio();
}
} // namespace

void GameSound::MusicPlay(int id, bool loop) {
    // A negative id would read before the table.
    if (music_on_off != 1 || id < 0 || id >= kMusicRows)
        return;
    df::AudioEngine* a = audio();
    // Music already playing is left alone, so a change of track needs StopMusic() first.
    if (!a || a->isMusicPlaying())
        return;
    // The empty row has nothing to play.
    if (kMusicTable[id][0] == '\0')
        return;
    a->playMusic(kMusicTable[id], loop);
}

void GameSound::StopMusic() {
    if (df::AudioEngine* a = audio())
        a->stopMusic();
}

void GameSound::PlayEddects(int id) {
    if (id < 0 || id >= kEffectRows || sound_on_off != 1)
        return;
    if (df::AudioEngine* a = audio())
        a->playEffect(kEffectTable[id]);
}

void GameSound::StopAllEddects() {
    if (df::AudioEngine* a = audio())
        a->stopAllEffects();
}
