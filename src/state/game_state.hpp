#pragma once
// What the game keeps between screens: the player's progress and purchases, the sound switches,
// the choice made on the menus before a level, and the score of the game in progress. Start values
// are those of a fresh process; saved values enter it only where the screens read them
// (saved_state.hpp names each one's key).
#include <cstdint>
#include <string>

using flag_t = unsigned char; // one byte, 0 or 1

// Where a loading screen goes. The values are those of the outside field Loading_type.
enum class LoadingDestination : int { Play = 1, MainMenu = 2 };

// Where the player left the menus, so that coming back rings what they left by. It is the player's
// own place in the menus, not part of a game: a replay's start keeps it, and after watching the
// menus are as the player left them.
struct MenuMemory {
    std::string leftMainMenuBy; // the picture of the main menu's button last left by ("": none yet)
    int areaToShow = 0;         // the next area selection opens on this area (0: the first), once
    int fishToRing = 0;         // the next fish selection rings this fish (1..5) first, once
};

struct GameState {
    // --- The choice made on the menus before a level ---
    flag_t shengHuaCampaign = 0; // 0 the normal campaign, 1 ShengHua
    int controlScheme = 0;       // 1 touch, 2 joystick, 3 tilt (0 before one is picked)
    int playerFish = 0;          // 1..5 (0 before one is picked)
    int seaArea = 0;             // 1..4 (0 before one is picked)
    int normalLevel = 1;         // the level chosen or being played, normal campaign
    int shengHuaLevel = 1;       // the same, ShengHua campaign

    // --- Progress and purchases (saved) ---
    int normalUnlocked = 1;    // highest unlocked level, normal campaign
    int shengHuaUnlocked = 1;  // highest unlocked level, ShengHua campaign
    int normalSizeStage = 1;   // the player fish's size stage 1..3, normal campaign
    int shengHuaSizeStage = 1; // the same, ShengHua campaign
    int lives = 3;
    int speedSkillUses = 3;
    int growthSkillUses = 3;
    int invincibilitySkillUses = 3;
    int coins = 60;
    int firstStartMark = 0;  // set once the first start's gift of coins has been given
    int lastScoreSlot = -1;  // the score slot written last (-1: none yet)
    int scoreSlots[10] = {}; // what this run wrote into the saved score slots

    // --- The game in progress ---
    int score = 0;
    int refillSkill = 0; // the skill pressed with no uses left, 1..3, for the refill dialog
    // Where the last loading screen went, a LoadingDestination: the loading screen takes its
    // destination when made and only records it here, for the dump and the replay files.
    int loadingDestination = 1;

    // --- Sound switches (saved) ---
    flag_t musicOn = 1;
    flag_t soundOn = 1;

    MenuMemory menus; // not saved, and no outside name

    // No level cleared in either campaign yet: the selection screens show their hints and play its
    // tutorial. hasProgress() is some level cleared in either.
    bool isFirstRun() const { return normalUnlocked == 1 && shengHuaUnlocked == 1; }
    bool hasProgress() const { return normalUnlocked > 1 || shengHuaUnlocked > 1; }

    // The running campaign's level, unlocked count and size stage.
    int& currentLevel() { return shengHuaCampaign ? shengHuaLevel : normalLevel; }
    int& currentUnlocked() { return shengHuaCampaign ? shengHuaUnlocked : normalUnlocked; }
    int& currentSizeStage() { return shengHuaCampaign ? shengHuaSizeStage : normalSizeStage; }
};

// Back to the start values of a fresh process (tests, a replay's start), but for the menu memory.
void resetGameState(GameState& state);
