// Placeholder bodies until this concern is built; the owner replaces this file.
#include "src/play/game_layer.hpp"
void GameLayer::OnGameMenuLayer(df::Object*) {}
void GameLayer::OnYue(df::Object*) {}
void GameLayer::OnXiao(df::Object*) {}
