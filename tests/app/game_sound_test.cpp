/*
 * Checks which sounds reach the audio backend, by the file names and counts it records. Effects
 * and music are each tried with good ids, with ids outside their tables and with their switch off,
 * and a refused request must start nothing. Many ids are cast from plain ints, so the order of the
 * enums is tested along with the tables.
 */
#include "src/audio/game_sound.hpp"
#include "src/state/game_state.hpp"
#include "tests/support/test_support.hpp"
#include <string>
#include <utility>
#include <vector>

namespace {

using GameSoundTest = dftest::EngineFixture;

TEST_F(GameSoundTest, EveryEffectPlaysItsFile) {
    const std::pair<Effect, const char*> effects[] = {
        {Effect::MineExplode, "sound/mineExplode.mp3"}, {Effect::ButtonPress, "sound/Quest_create.mp3"},
        {Effect::PlayerEat, "sound/playerEat.mp3"},     {Effect::PlayerGrow, "sound/playerGrow.mp3"},
        {Effect::PlayerDie, "sound/playerDie.mp3"},     {Effect::StarPickup, "sound/starPickup.mp3"},
        {Effect::StunBubble, "sound/stunBubble.mp3"},   {Effect::SpeedStart, "sound/speedStart.mp3"},
        {Effect::OysterPearl, "sound/oysterPearl.mp3"}, {Effect::SchoolBonus, "sound/schoolBonus.mp3"},
        {Effect::LevelUp, "sound/levelup.mp3"},
    };
    for (const auto& [effect, file] : effects) {
        SCOPED_TRACE(file);
        GameSound::playEffect(testState(), effect);
        // This relies on takeEffects emptying the list as it returns it; otherwise the second
        // effect would be compared with two files.
        EXPECT_EQ(backend().audio().takeEffects(), std::vector<std::string>{file});
    }
    // An effect added after LevelUp would play here and fail the check, which tells the maintainer
    // to extend the list above.
    GameSound::playEffect(testState(), Effect(int(Effect::LevelUp) + 1));
    EXPECT_TRUE(backend().audio().takeEffects().empty()) << "LevelUp is the last effect";
}

TEST_F(GameSoundTest, EffectsOutsideTheTableOrWithSoundOffPlayNothing) {
    struct Case {
        int id;
        flag_t sound;
        bool plays;
    };
    // Ids 10 and 11 lie on either side of the table's end and -1 just before its start. The first
    // two cases differ only in the switch, so the silence of the second comes from it.
    const Case cases[] = {
        {1, 1, true},   {1, 0, false},       {10, 1, true},    {11, 1, false},
        {-1, 1, false}, {-100000, 1, false}, {1000, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id) + " sound " + std::to_string(c.sound));
        testState().soundOn = c.sound;
        GameSound::playEffect(testState(), Effect(c.id));
        EXPECT_EQ(backend().audio().takeEffects().size(), c.plays ? 1u : 0u);
    }
}

TEST_F(GameSoundTest, MusicStartsOnceAndKeepsTheRunningTrack) {
    GameSound::playMusic(testState(), Music::Menu, true);
    GameSound::playMusic(testState(), Music::Menu, true);
    EXPECT_EQ(backend().audio().music, "sound/menuMusic.mp3");
    EXPECT_TRUE(backend().audio().musicLoop);
    // The file name would be the same after a restart; only the count shows that the second
    // request left the track running.
    EXPECT_EQ(backend().audio().musicStarts, 1);
}

TEST_F(GameSoundTest, MusicOutsideTheTableOrWithMusicOffPlaysNothing) {
    struct Case {
        int id;
        flag_t music;
    };
    // The first case has the switch off. The other three have it on, so only their ids can keep
    // the music silent.
    const Case cases[] = {{0, 0}, {2, 1}, {-1, 1}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id) + " music " + std::to_string(c.music));
        testState().musicOn = c.music;
        GameSound::playMusic(testState(), Music(c.id), true);
        EXPECT_FALSE(backend().audio().isMusicPlaying());
        // Nothing resets the count between cases, so one wrong start would fail this and each
        // later case.
        EXPECT_EQ(backend().audio().musicStarts, 0);
    }
    EXPECT_TRUE(missing().empty());
}

TEST_F(GameSoundTest, SwitchingMusicOffAndOnRestartsTheTrack) {
    GameSound::playMusic(testState(), Music::Menu, true);
    GameSound::stopMusic();
    EXPECT_FALSE(backend().audio().isMusicPlaying());
    GameSound::playMusic(testState(), Music::Menu, true);
    EXPECT_EQ(backend().audio().music, "sound/menuMusic.mp3");
    // A count of 2 shows that stopMusic ended the track for good, so the same request was not
    // taken for a repeat.
    EXPECT_EQ(backend().audio().musicStarts, 2);
}

TEST_F(GameSoundTest, StopAllEffectsReachesTheEngine) {
    GameSound::stopAllEffects();
    // The call must get through even when no effect has been played.
    EXPECT_EQ(backend().audio().stopAllEffectsCalls, 1);
}

TEST_F(GameSoundTest, EverySoundFileIsInTheAssetPack) {
    GameSound::playMusic(testState(), Music::Menu, false);
    // Ids 0 to 10 are the eleven effects up to LevelUp. Files that are not found gather in
    // missing(), so one check after the loop covers the music and all the effects.
    for (int id = 0; id <= 10; ++id)
        GameSound::playEffect(testState(), Effect(id));
    EXPECT_TRUE(missing().empty()) << "first missing: " << (missing().empty() ? "" : *missing().begin());
}

} // namespace
