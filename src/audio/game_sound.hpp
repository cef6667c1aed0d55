#pragma once
// The game's one door to the audio engine: music and effects by name. Each effect is named after
// its sound, which several moments of the game may share (a button press and a card chosen both
// play ButtonPress).
enum class Music { Menu, Silence };

enum class Effect {
    MineExplode, // a mine goes off
    ButtonPress,
    PlayerEat,
    PlayerGrow,
    PlayerDie,
    StarPickup,
    StunBubble,
    SpeedStart,
    OysterPearl,
    SchoolBonus,
    LevelUp,
};

struct GameState;

// Each call is handed the state whose music and sound switches it obeys.
class GameSound {
  public:
    // Starts the music unless it is off or some music already plays.
    static void playMusic(const GameState& state, Music music, bool loop);
    static void stopMusic();
    // Plays the effect unless sound is off.
    static void playEffect(const GameState& state, Effect effect);
    static void stopAllEffects();
};
