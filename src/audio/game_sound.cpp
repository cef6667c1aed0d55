/*
 * Plays music and effects by using an enum value as the row number in a fixed table of paths, so
 * the row order must match the enums. The play calls check the player's switch and the range
 * before asking the engine for audio, which may be null. The stop calls ignore the switches, so
 * sound can still be silenced after it is turned off.
 */
#include "src/audio/game_sound.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/state/game_state.hpp"

namespace {
// Includes the closing zero, so a path has at most 99 characters.
constexpr int kRowLength = 100;

// Rows in the order of Music and Effect.
const char kMusicTable[2][kRowLength] = {
    "sound/menuMusic.mp3",
    "",
};

const char kEffectTable[11][kRowLength] = {
    "sound/mineExplode.mp3", "sound/Quest_create.mp3", "sound/playerEat.mp3",  "sound/playerGrow.mp3",
    "sound/playerDie.mp3",   "sound/starPickup.mp3",   "sound/stunBubble.mp3", "sound/speedStart.mp3",
    "sound/oysterPearl.mp3", "sound/schoolBonus.mp3",  "sound/levelup.mp3",
};

// Derived from the tables, 200 / 100 = 2 rows here, so the range checks follow when rows are
// added.
constexpr int kMusicRows = int(sizeof kMusicTable / sizeof kMusicTable[0]);
constexpr int kEffectRows = int(sizeof kEffectTable / sizeof kEffectTable[0]);

df::AudioEngine* audio() {
    return df::engine().audio();
}
} // namespace

void GameSound::playMusic(const GameState& state, Music music, bool loop) {
    // A value outside the enum (a negative one would read before the table) plays nothing.
    const int id = int(music);
    if (state.musicOn != 1 || id < 0 || id >= kMusicRows)
        return;
    df::AudioEngine* a = audio();
    // A playing track is not replaced; call stopMusic() first to change it.
    if (!a || a->isMusicPlaying())
        return;
    // The empty row has nothing to play.
    if (kMusicTable[id][0] == '\0')
        return;
    a->playMusic(kMusicTable[id], loop);
}

void GameSound::stopMusic() {
    if (df::AudioEngine* a = audio())
        a->stopMusic();
}

void GameSound::playEffect(const GameState& state, Effect effect) {
    const int id = int(effect);
    if (id < 0 || id >= kEffectRows || state.soundOn != 1)
        return;
    if (df::AudioEngine* a = audio())
        a->playEffect(kEffectTable[id]);
}

void GameSound::stopAllEffects() {
    if (df::AudioEngine* a = audio())
        a->stopAllEffects();
}
