/*
 * Checks which file an effect or music id plays, when the sound and music switches silence it, and
 * that the files can be found. The tests call GameSound and then read what the fixture's backend
 * recorded: effects through takeEffects, music through the track name, the loop flag and the
 * number of starts.
 */
#include "src/app/globals.hpp"
#include "src/audio/game_sound.hpp"
#include "tests/support/test_support.hpp"
#include <string>
#include <vector>

namespace {

using GameSoundTest = dftest::EngineFixture;

TEST_F(GameSoundTest, EveryEffectIdPlaysItsFile) {
    // The index is the effect id, so the order matters: files[1] is what PlayEddects(1) must play.
    const std::vector<std::string> files = {
        "sound/mineExplode.mp3", "sound/Quest_create.mp3", "sound/playerEat.mp3",  "sound/playerGrow.mp3",
        "sound/playerDie.mp3",   "sound/starPickup.mp3",   "sound/stunBubble.mp3", "sound/speedStart.mp3",
        "sound/oysterPearl.mp3", "sound/schoolBonus.mp3",  "sound/levelup.mp3",
    };
    for (int id = 0; id < int(files.size()); ++id) {
        SCOPED_TRACE("effect " + std::to_string(id));
        GameSound::PlayEddects(id);
        // Compares the whole list with a single entry, so an extra effect fails the test just as a
        // wrong one does.
        EXPECT_EQ(backend().audio().takeEffects(), std::vector<std::string>{files[id]});
    }
}

TEST_F(GameSoundTest, EffectsOutsideTheTableOrWithSoundOffPlayNothing) {
    struct Case {
        int id;
        flag_t sound;
        bool plays;
    };
    // Ids 10 and 11 lie on either side of the table's end, and -1 lies just before its start. Id 1
    // appears with sound on and off to show that the switch alone silences a valid id.
    const Case cases[] = {
        {1, 1, true},   {1, 0, false},       {10, 1, true},    {11, 1, false},
        {-1, 1, false}, {-100000, 1, false}, {1000, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id) + " sound " + std::to_string(c.sound));
        sound_on_off = c.sound;
        GameSound::PlayEddects(c.id);
        EXPECT_EQ(backend().audio().takeEffects().size(), c.plays ? 1u : 0u);
    }
}

TEST_F(GameSoundTest, MusicStartsOnceAndKeepsTheRunningTrack) {
    GameSound::MusicPlay(0, true);
    // Asks for the track that is already running, so the start count must stay at 1.
    GameSound::MusicPlay(0, true);
    EXPECT_EQ(backend().audio().music, "sound/menuMusic.mp3");
    EXPECT_TRUE(backend().audio().musicLoop);
    EXPECT_EQ(backend().audio().musicStarts, 1);
}

TEST_F(GameSoundTest, MusicOutsideTheTableOrWithMusicOffPlaysNothing) {
    struct Case {
        int id;
        flag_t music;
    };
    // The first case is a valid track with music off; the others have music on and an id that must
    // be refused.
    const Case cases[] = {{0, 0}, {2, 1}, {-1, 1}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id) + " music " + std::to_string(c.music));
        music_on_off = c.music;
        GameSound::MusicPlay(c.id, true);
        EXPECT_FALSE(backend().audio().isMusicPlaying());
        EXPECT_EQ(backend().audio().musicStarts, 0);
    }
    EXPECT_TRUE(missing().empty());
}

TEST_F(GameSoundTest, SwitchingMusicOffAndOnRestartsTheTrack) {
    GameSound::MusicPlay(0, true);
    // Stopping must also forget the running track, or the next MusicPlay would count as a repeat
    // and the start count would stay at 1.
    GameSound::StopMusic();
    EXPECT_FALSE(backend().audio().isMusicPlaying());
    GameSound::MusicPlay(0, true);
    EXPECT_EQ(backend().audio().music, "sound/menuMusic.mp3");
    EXPECT_EQ(backend().audio().musicStarts, 2);
}

TEST_F(GameSoundTest, StopAllEffectsReachesTheEngine) {
    GameSound::StopAllEddects();
    EXPECT_EQ(backend().audio().stopAllEffectsCalls, 1);
}

TEST_F(GameSoundTest, EverySoundFileIsInTheAssetPack) {
    // Plays the one track and all eleven effects so that a file that cannot be found shows up in
    // missing(); the message names the first.
    GameSound::MusicPlay(0, false);
    for (int id = 0; id <= 10; ++id)
        GameSound::PlayEddects(id);
    EXPECT_TRUE(missing().empty()) << "first missing: " << (missing().empty() ? "" : *missing().begin());
}

} // namespace
