#pragma once
// The names scripts, dumps and the scene registry know the menu screens, the menu fish and the
// menus' timers by. They are older than the classes' own names and never change: saved scripts,
// tests and dumps read them.
namespace outside_name {

inline constexpr const char* kSchemeSelect = "XuanCaoZuoLayer"; // SchemeSelectLayer
inline constexpr const char* kFishSelect = "XuanFishLayer";     // FishSelectLayer
inline constexpr const char* kAreaSelect = "XuanBGLayer";       // AreaSelectLayer
inline constexpr const char* kLevelSelect = "XuanGuanLayer";    // LevelSelectLayer
inline constexpr const char* kMenuFish = "FishSprite1";         // MenuFish
inline constexpr const char* kHelp = "Help1Layer";              // HelpLayer
inline constexpr const char* kScores = "PaiHangLayer";          // ScoresLayer

// The main menu's timer that raises its bubbles (MainMenu::riseBubbles), as the dump lists it.
inline constexpr const char* kMenuBubblesTimer = "update_pao";

} // namespace outside_name
