#pragma once
// The saved part of the game state: each field's key in the store, named once here. The keys are
// older than the fields' names and never change (every player's save file holds them). The store
// writes its whole file at each flush, so what one flush carries reaches the file together or not
// at all.
#include "src/state/game_state.hpp"
#include <initializer_list>
#include <string>

struct SavedInt {
    const char* key;
    int GameState::*field;

    // The field from the store; unchanged when the store has no such key.
    void load(GameState& state) const;
    // The field into the store; it reaches the file with the next flush.
    void put(const GameState& state) const;
    // The field into the store and the file.
    void save(const GameState& state) const;
    int& value(GameState& state) const { return state.*field; }
    int value(const GameState& state) const { return state.*field; }
};

namespace saved {
inline constexpr SavedInt normalUnlocked{"level_count", &GameState::normalUnlocked};
inline constexpr SavedInt shengHuaUnlocked{"level1_count", &GameState::shengHuaUnlocked};
inline constexpr SavedInt normalSizeStage{"fishType_size", &GameState::normalSizeStage};
inline constexpr SavedInt shengHuaSizeStage{"shfishType_size", &GameState::shengHuaSizeStage};
inline constexpr SavedInt lives{"fishLife", &GameState::lives};
inline constexpr SavedInt speedSkillUses{"skill1_count", &GameState::speedSkillUses};
inline constexpr SavedInt growthSkillUses{"skill2_count", &GameState::growthSkillUses};
inline constexpr SavedInt invincibilitySkillUses{"skill3_count", &GameState::invincibilitySkillUses};
inline constexpr SavedInt coins{"g_gamejinbinumj", &GameState::coins};
inline constexpr SavedInt firstStartMark{"g_fisegamg", &GameState::firstStartMark};
inline constexpr SavedInt lastScoreSlot{"paihang_i", &GameState::lastScoreSlot};

// Every saved number above, for the tests and the README's glossary.
inline constexpr SavedInt kAll[] = {normalUnlocked, shengHuaUnlocked, normalSizeStage, shengHuaSizeStage,
                                    lives,          speedSkillUses,   growthSkillUses, invincibilitySkillUses,
                                    coins,          firstStartMark,   lastScoreSlot};

// The running campaign's unlocked count and size stage.
inline const SavedInt& currentUnlocked(const GameState& state) {
    return state.shengHuaCampaign ? shengHuaUnlocked : normalUnlocked;
}
inline const SavedInt& currentSizeStage(const GameState& state) {
    return state.shengHuaCampaign ? shengHuaSizeStage : normalSizeStage;
}
// Score slot 0..9 ("jifen0".."jifen9"); in memory, scoreSlots holds what this run wrote.
std::string scoreSlotKey(int slot);

// The sound switches' keys ("music_on_off", "sound_on_off"), with the fields they keep.
struct SavedSwitch {
    const char* key;
    flag_t GameState::*field;
};
inline constexpr SavedSwitch kSoundSwitches[] = {{"music_on_off", &GameState::musicOn},
                                                 {"sound_on_off", &GameState::soundOn}};
} // namespace saved

// Music and sound on/off: read once at launch (a missing or out-of-range key keeps the switch on),
// written at each switch, so every platform remembers them with the rest of the save.
void loadSoundSwitches(GameState& state);
void saveSoundSwitches(const GameState& state);

// The parts of one trade (coins paid for lives or for skill uses) into the store and the file in
// one flush, so a crash keeps all of it or none.
void saveTogether(const GameState& state, std::initializer_list<SavedInt> parts);
