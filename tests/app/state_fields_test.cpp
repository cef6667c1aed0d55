// The state's outside names (the driver's `set` and dump, the launcher's --set, a replay's
// snapshot): each one names the field it should, in the order files list them.
#include "src/state/state_fields.hpp"
#include "tests/support/test_support.hpp"
#include <string>

namespace {

using StateFieldsTest = dftest::EngineFixture;

// Every outside name with the field it stands for, read straight from the state, in the order
// dumps and replay files hold them.
struct Named {
    const char* name;
    // Lambdas without captures convert to this plain function pointer, and returning int lets
    // flags and numbers share one table.
    int (*read)(const GameState&);
};
// The order matters: the first test compares this table with stateFields() position by position,
// so a new name has to go in at the same place in both.
const Named kOutsideNames[] = {
    {"ShengHua", [](const GameState& s) { return int(s.shengHuaCampaign); }},
    {"CAOZUO_TYPE", [](const GameState& s) { return s.controlScheme; }},
    {"fish_type", [](const GameState& s) { return s.playerFish; }},
    {"BG_INDEX", [](const GameState& s) { return s.seaArea; }},
    {"level", [](const GameState& s) { return s.normalLevel; }},
    {"level1", [](const GameState& s) { return s.shengHuaLevel; }},
    {"level_count", [](const GameState& s) { return s.normalUnlocked; }},
    {"level1_count", [](const GameState& s) { return s.shengHuaUnlocked; }},
    {"fishType_size", [](const GameState& s) { return s.normalSizeStage; }},
    {"shfishType_size", [](const GameState& s) { return s.shengHuaSizeStage; }},
    {"fishLife", [](const GameState& s) { return s.lives; }},
    {"skill1_count", [](const GameState& s) { return s.speedSkillUses; }},
    {"skill2_count", [](const GameState& s) { return s.growthSkillUses; }},
    {"skill3_count", [](const GameState& s) { return s.invincibilitySkillUses; }},
    {"skill_type", [](const GameState& s) { return s.refillSkill; }},
    {"g_gamejinbinumj", [](const GameState& s) { return s.coins; }},
    {"g_fisegamg", [](const GameState& s) { return s.firstStartMark; }},
    {"fish_jifen", [](const GameState& s) { return s.score; }},
    {"jifen_array", [](const GameState& s) { return s.scoreSlots[3]; }}, // element 3 is the one set
    {"paihang_i", [](const GameState& s) { return s.lastScoreSlot; }},
    {"Loading_type", [](const GameState& s) { return s.loadingDestination; }},
    {"music_on_off", [](const GameState& s) { return int(s.musicOn); }},
    {"sound_on_off", [](const GameState& s) { return int(s.soundOn); }},
};

TEST_F(StateFieldsTest, TheTableListsEveryOutsideNameInFileOrder) {
    // This is held by reference because the lookups below are checked against the addresses of its
    // own elements.
    const std::vector<StateField>& fields = stateFields();
    ASSERT_EQ(fields.size(), std::size(kOutsideNames));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_STREQ(fields[i].name, kOutsideNames[i].name) << "position " << i;
        // Getting back this very element also shows that no other entry answers to the same name.
        EXPECT_EQ(findStateField(kOutsideNames[i].name), &fields[i]);
    }
    EXPECT_EQ(findStateField("coins"), nullptr) << "the fields' own names are not outside names";
    EXPECT_EQ(findStateField("jifen_array")->count, 10);
}

TEST_F(StateFieldsTest, EachNameChangesItsOwnFieldAndNoOther) {
    for (const Named& named : kOutsideNames) {
        SCOPED_TRACE(named.name);
        // Resetting in every round keeps the value set in the previous round from being reported
        // as a field that moved.
        resetGameState(testState());
        const StateField* field = findStateField(named.name);
        ASSERT_NE(field, nullptr);
        // A flag holds 0 or 1, so it is flipped (1 - 0 = 1, 1 - 1 = 0) and is sure to change; a
        // value of 7 would be stored as 1 and fail the comparison.
        const int value = field->kind == StateField::Flag ? 1 - named.read(testState()) : 7;
        // The array is written at element 3 because its reader in the table looks at
        // scoreSlots[3]; a single value has just element 0.
        const int element = field->kind == StateField::IntArray ? 3 : 0;
        field->set(testState(), element, value);
        EXPECT_EQ(named.read(testState()), value);
        EXPECT_EQ(field->get(testState(), element), value);
        const GameState fresh;
        // Reading the other fields through the table's own lambdas, not through StateField, means
        // a wrong location in stateFields() cannot hide itself.
        for (const Named& other : kOutsideNames) {
            if (&other != &named) {
                EXPECT_EQ(other.read(testState()), other.read(fresh)) << other.name << " moved too";
            }
        }
    }
}

// A reset starts a replay: every field it plays from is back at its start value, while where the
// player left the menus is theirs and stays.
TEST_F(StateFieldsTest, AResetGivesEveryOutsideFieldItsStartValueButKeepsTheMenuMemory) {
    // Every element up to count is moved, which takes in all ten score slots and not just the one
    // the table above reads.
    for (const StateField& f : stateFields())
        for (int i = 0; i < f.count; ++i)
            f.set(testState(), i, f.kind == StateField::Flag ? 1 - f.get(testState(), i) : 7);
    // The menu memory has no outside name, so the loop above does not reach it and it is filled in
    // by hand.
    testState().menus = {"mainmenu/help.png", 3, 4};
    resetGameState(testState());
    const GameState fresh;
    for (const StateField& f : stateFields())
        for (int i = 0; i < f.count; ++i)
            EXPECT_EQ(f.get(testState(), i), f.get(fresh, i)) << f.name << "[" << i << "]";
    EXPECT_EQ(testState().menus.leftMainMenuBy, "mainmenu/help.png");
    EXPECT_EQ(testState().menus.areaToShow, 3);
    EXPECT_EQ(testState().menus.fishToRing, 4);
}

TEST_F(StateFieldsTest, AFlagKeepsOnlyWhetherItIsSet) {
    const StateField* music = findStateField("music_on_off");
    music->set(testState(), 0, 0);
    EXPECT_EQ(testState().musicOn, 0);
    // Any value other than zero is stored as 1, so 5 reads back as 1 both from the field and
    // through get.
    music->set(testState(), 0, 5);
    EXPECT_EQ(testState().musicOn, 1);
    EXPECT_EQ(music->get(testState()), 1);
}

} // namespace
