#pragma once
// The game state that screens hand to each other. Start values are those of a fresh process;
// saved values enter memory only where the screens read them.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using flag_t = unsigned char; // one byte, 0 or 1

extern flag_t ShengHua;     // campaign: 0 normal, 1 ShengHua
extern int CAOZUO_TYPE;     // control scheme: 1 touch, 2 joystick, 3 tilt
extern int fish_type;       // player fish 1..5
extern int BG_INDEX;        // sea area 1..4
extern int level;           // current level, normal campaign
extern int level1;          // current level, ShengHua campaign
extern int level_count;     // highest unlocked level, normal campaign (saved)
extern int level1_count;    // highest unlocked level, ShengHua campaign (saved)
extern int fishType_size;   // player size stage 1..3, normal campaign
extern int shfishType_size; // player size stage 1..3, ShengHua campaign
extern int fishLife;        // lives (saved)
extern int skill1_count;    // speed skill uses (saved)
extern int skill2_count;    // growth skill uses (saved)
extern int skill3_count;    // invincibility skill uses (saved)
extern int skill_type;      // skill pressed with no uses left: 1..3
extern int g_gamejinbinumj; // coins (saved)
extern int g_fisegamg;      // first-start marker (saved)
extern int fish_jifen;      // score of the game in progress
extern int jifen_array[10]; // what this run wrote into the saved score slots
extern int paihang_i;       // index of the score slot written last (saved)
extern int Loading_type;    // loading screen destination: 1 play, 2 main menu
extern flag_t music_on_off;
extern flag_t sound_on_off;

// No level cleared in either campaign yet: the selection screens show their hints and play its
// tutorial. hasProgress() is some level cleared in either.
bool isFirstRun();
bool hasProgress();

// The running campaign's level, unlocked count and size stage.
int& currentLevel();
int& currentLevelCount();
int& currentFishSize();

// Every scalar global by name, for the headless driver (set/dump) and tests.
struct GlobalVar {
    const char* name;
    enum Kind { Int, Flag, IntArray } kind;
    void* ptr;
    int count; // elements for IntArray
};
const std::vector<GlobalVar>& allGlobals();
GlobalVar* findGlobal(const std::string& name);
// Back to the start values of a fresh process (tests).
void resetGlobals();

// --- Saved globals: each one's key in the store, named once beside the global it mirrors (the
// keys are the globals' own names). The store writes its whole file at each flush, so what one
// flush carries reaches the file together or not at all. ---
struct SavedInt {
    const char* key;
    int* value;

    // The global from the store; unchanged when the store has no such key.
    void load() const;
    // The global into the store; it reaches the file with the next flush.
    void put() const;
    // The global into the store and the file.
    void save() const;
};

namespace saved {
inline constexpr SavedInt level_count{"level_count", &::level_count};
inline constexpr SavedInt level1_count{"level1_count", &::level1_count};
inline constexpr SavedInt fishType_size{"fishType_size", &::fishType_size};
inline constexpr SavedInt shfishType_size{"shfishType_size", &::shfishType_size};
inline constexpr SavedInt fishLife{"fishLife", &::fishLife};
inline constexpr SavedInt skill1_count{"skill1_count", &::skill1_count};
inline constexpr SavedInt skill2_count{"skill2_count", &::skill2_count};
inline constexpr SavedInt skill3_count{"skill3_count", &::skill3_count};
inline constexpr SavedInt g_gamejinbinumj{"g_gamejinbinumj", &::g_gamejinbinumj};
inline constexpr SavedInt g_fisegamg{"g_fisegamg", &::g_fisegamg};
inline constexpr SavedInt paihang_i{"paihang_i", &::paihang_i};

// The running campaign's unlocked count and size stage.
inline const SavedInt& currentLevelCount() {
    return ShengHua ? level1_count : level_count;
}
inline const SavedInt& currentFishSize() {
    return ShengHua ? shfishType_size : fishType_size;
}
// Score slot 0..9 ("jifen0".."jifen9"); in memory, jifen_array holds what this run wrote.
std::string scoreSlotKey(int slot);
} // namespace saved

// Music and sound on/off, kept in the store under the globals' own names ("music_on_off",
// "sound_on_off"): read once at launch (a missing or out-of-range key keeps the switch on), written
// at each switch, so every platform remembers them with the rest of the save.
void loadSoundSwitches();
void saveSoundSwitches();

// The parts of one trade (coins paid for lives or for skill uses) into the store and the file in
// one flush, so a crash keeps all of it or none.
void saveTogether(std::initializer_list<SavedInt> parts);
