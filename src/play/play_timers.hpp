#pragma once
// The names the play layer's timers run under. The dump lists each node's timers by name, and
// scripts and kept dumps read them, so a name here stays as it is whatever the method it runs is
// called: the layer schedules every timer of its own through this table (GameLayer::runTimer).
namespace playtimer {
inline constexpr const char* kTick = "update";                    // the frame step, every 1/30 s
inline constexpr const char* kSpawn = "enemy_zl";                 // the spawn schedule, each second
inline constexpr const char* kLevelClock = "ShiZhong_time_djs";   // a timed level's clock
inline constexpr const char* kSlowdown = "fish_JianShu";          // the player's slowdown after a sting
inline constexpr const char* kStun = "fishyun_update";            // the stun bubble's hold on the fish
inline constexpr const char* kStunWave = "yun_tx";                // the stun bubble's spreading ring
inline constexpr const char* kDecorBubbles = "update_pao";        // the streak bubbles behind the fish
inline constexpr const char* kPuffs = "update_paoTX";             // the puffs of a size change
inline constexpr const char* kSpeed = "skill_djs";                // the speed skill's effect
inline constexpr const char* kGrowth = "skill1_djs";              // the growth skill's effect
inline constexpr const char* kDoubleGrowth = "skill_2x_djs";      // the double-growth bubble's effect
inline constexpr const char* kClockHold = "skill_shizhong_djs";   // the clock bubble's hold
inline constexpr const char* kSpeedButton = "skill_update";       // the speed button's lock
inline constexpr const char* kGrowthButton = "skill1_update";     // the growth button's lock
inline constexpr const char* kInvincibleButton = "skill2_update"; // the invincibility button's lock
// Every name above, for the test that walks the table.
inline constexpr const char* kAll[] = {
    kTick,  kSpawn,  kLevelClock,   kSlowdown,  kStun,        kStunWave,     kDecorBubbles,    kPuffs,
    kSpeed, kGrowth, kDoubleGrowth, kClockHold, kSpeedButton, kGrowthButton, kInvincibleButton};
} // namespace playtimer
