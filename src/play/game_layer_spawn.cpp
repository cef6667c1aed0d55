// Placeholder bodies until this concern is built; the owner replaces this file.
#include "src/play/game_layer.hpp"
void GameLayer::enemy_zl(float) {}
void GameLayer::fishyun_update(float) {}
void GameLayer::create_JingTan(int) {}
void GameLayer::delete_JingTan(df::Node*) {}
