// Placeholder bodies until this concern is built; the owner replaces this file.
#include "src/play/game_layer.hpp"
void GameLayer::create_enemy(int, int, int, int, int, bool, df::Point) {}
void GameLayer::delete_enemy(df::Node*) {}
void GameLayer::enemy_delete1(df::Node*) {}
df::SpriteBatch* GameLayer::batchForKind(int) const { return nullptr; }
