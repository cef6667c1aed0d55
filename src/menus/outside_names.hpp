#pragma once
// The names scripts, dumps and the scene registry know the menu screens and the menu fish by.
// They are older than the classes' own names and never change: saved scripts, tests and dumps
// read them.
namespace outside_name {

inline constexpr const char* kSchemeSelect = "XuanCaoZuoLayer"; // SchemeSelectLayer
inline constexpr const char* kFishSelect = "XuanFishLayer";     // FishSelectLayer
inline constexpr const char* kAreaSelect = "XuanBGLayer";       // AreaSelectLayer
inline constexpr const char* kLevelSelect = "XuanGuanLayer";    // LevelSelectLayer
inline constexpr const char* kMenuFish = "FishSprite1";         // MenuFish

} // namespace outside_name
