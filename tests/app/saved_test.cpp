// The saved part of the game state: every key named once beside its field, each one round-trips
// through the store, and trades whose parts reach the file in one flush.
#include "src/state/saved_state.hpp"
#include "src/state/state_fields.hpp"
#include "tests/support/test_support.hpp"
#include <map>
#include <set>
#include <string>

namespace {

using SavedTest = dftest::EngineFixture;

// The keys every player's save file holds, with the field each keeps: they may never change.
struct KeyOfField {
    const char* key;
    int GameState::*field;
};
// This list is written out apart from saved::kAll on purpose: a key renamed there, or tied to
// another field, then fails the comparison below instead of changing both sides at once.
const KeyOfField kSaveFileKeys[] = {
    {"level_count", &GameState::normalUnlocked},
    {"level1_count", &GameState::shengHuaUnlocked},
    {"fishType_size", &GameState::normalSizeStage},
    {"shfishType_size", &GameState::shengHuaSizeStage},
    {"fishLife", &GameState::lives},
    {"skill1_count", &GameState::speedSkillUses},
    {"skill2_count", &GameState::growthSkillUses},
    {"skill3_count", &GameState::invincibilitySkillUses},
    {"g_gamejinbinumj", &GameState::coins},
    {"g_fisegamg", &GameState::firstStartMark},
    {"paihang_i", &GameState::lastScoreSlot},
};

TEST_F(SavedTest, TheTableHoldsEverySaveFileKeyWithItsField) {
    // The keys above are all different, so equal sizes plus finding every one of them below also
    // rule out an extra or doubled entry in saved::kAll.
    ASSERT_EQ(std::size(saved::kAll), std::size(kSaveFileKeys));
    for (const KeyOfField& want : kSaveFileKeys) {
        SCOPED_TRACE(want.key);
        const SavedInt* found = nullptr;
        // Keys are compared as strings, since == on two const char pointers would compare
        // addresses.
        for (const SavedInt& s : saved::kAll)
            if (std::string(s.key) == want.key)
                found = &s;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->field, want.field);
        // The driver's `set` and the dump name the field by the same word.
        const StateField* outside = findStateField(want.key);
        ASSERT_NE(outside, nullptr);
        // Comparing addresses rather than values keeps two int fields that happen to hold the same
        // number from passing for one another.
        EXPECT_EQ(outside->locate(testState()), &(testState().*want.field));
    }
    EXPECT_EQ(saved::scoreSlotKey(0), "jifen0");
    EXPECT_EQ(saved::scoreSlotKey(9), "jifen9");
}

TEST_F(SavedTest, EveryKeyRoundTripsThroughTheStore) {
    // The counter goes up before each use, so the fields get 101, 102 and so on; with no value
    // shared, a save that took the wrong field would show.
    int v = 100;
    std::map<std::string, int> written;
    GameState state;
    for (const SavedInt& s : saved::kAll) {
        SCOPED_TRACE(s.key);
        state.*s.field = ++v;
        s.save(state);
        written[s.key] = v;
        EXPECT_EQ(storeFile(), written) << "only this key joins the file, with its field's value";
    }
    // A second state is loaded into, so the values set above cannot stand in for a load that did
    // nothing.
    GameState loaded;
    for (const SavedInt& s : saved::kAll) {
        SCOPED_TRACE(s.key);
        s.load(loaded);
        EXPECT_EQ(loaded.*s.field, written[s.key]);
    }
}

TEST_F(SavedTest, PutWaitsForAFlushSaveDoesNot) {
    testState().lives = 7;
    saved::lives.put(testState());
    // After put alone the value is still pending and the file must not have the key.
    EXPECT_EQ(storeFile().count("fishLife"), 0u);
    testState().growthSkillUses = 4;
    saved::growthSkillUses.save(testState());
    // The flush made by this save also carries the pending fishLife, so both keys arrive together.
    EXPECT_EQ(storeFile(), (std::map<std::string, int>{{"fishLife", 7}, {"skill2_count", 4}}));
    // The field is changed to 3 so that reading 7 afterwards proves the load took it from the
    // store.
    testState().lives = 3;
    saved::lives.load(testState());
    EXPECT_EQ(testState().lives, 7);
    testState().firstStartMark = 5;
    saved::firstStartMark.load(testState()); // no such key: the field stays
    EXPECT_EQ(testState().firstStartMark, 5);
}

TEST_F(SavedTest, ATradeReachesTheFileInOneFlush) {
    testState().coins = 40;
    testState().lives = 3;
    saveTogether(testState(), {saved::coins, saved::lives});
    EXPECT_EQ(storeFile(), (std::map<std::string, int>{{"fishLife", 3}, {"g_gamejinbinumj", 40}}));
}

TEST_F(SavedTest, TheRunningCampaignPicksItsKeys) {
    for (flag_t campaign : {flag_t(0), flag_t(1)}) {
        testState().shengHuaCampaign = campaign;
        EXPECT_STREQ(saved::currentUnlocked(testState()).key, campaign ? "level1_count" : "level_count");
        EXPECT_STREQ(saved::currentSizeStage(testState()).key,
                     campaign ? "shfishType_size" : "fishType_size");
        // Same address means that the saved entry and the state's own accessor lead to one field
        // for this campaign.
        EXPECT_EQ(&saved::currentUnlocked(testState()).value(testState()), &testState().currentUnlocked());
        EXPECT_EQ(&saved::currentSizeStage(testState()).value(testState()), &testState().currentSizeStage());
    }
}

TEST_F(SavedTest, TheSoundSwitchesRoundTripUnderTheirKeys) {
    // The two switches get opposite values, so swapped keys would be noticed.
    testState().musicOn = 0;
    testState().soundOn = 1;
    saveSoundSwitches(testState());
    EXPECT_EQ(storeFile(), (std::map<std::string, int>{{"music_on_off", 0}, {"sound_on_off", 1}}));
    resetGameState(testState());
    loadSoundSwitches(testState());
    EXPECT_EQ(testState().musicOn, 0);
    EXPECT_EQ(testState().soundOn, 1);
}

} // namespace
