// Placeholder bodies until this concern is built; the owner replaces this file.
#include "src/play/pause_menu.hpp"
GameMenuLayer* GameMenuLayer::create() { return nullptr; }
GameMenuLayer* GameMenuLayer::shareGameMenuLayer() { return nullptr; }
void GameMenuLayer::OnBackGame(df::Object*) {}
void GameMenuLayer::OnTCGame(df::Object*) {}
SFFanZhuLayer* SFFanZhuLayer::create() { return nullptr; }
void SFFanZhuLayer::tuichu(df::Object*) {}
void SFFanZhuLayer::Back(df::Object*) {}
