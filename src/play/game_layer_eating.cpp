// Placeholder bodies until this concern is built; the owner replaces this file.
#include "src/play/game_layer.hpp"
void GameLayer::isHit() {}
void GameLayer::enemyIsHit() {}
void GameLayer::enemy_delete(df::Node*) {}
void GameLayer::me_delete() {}
void GameLayer::gameover() {}
void GameLayer::growing() {}
void GameLayer::Fish_ChengJiu() {}
void GameLayer::create_chengjiu(int, df::Point) {}
void GameLayer::chengjiu_delete(df::Node*) {}
void GameLayer::create_jiafenTX(FishSprite*, int) {}
void GameLayer::update_jiafenTX() {}
void GameLayer::addjifen() {}
void GameLayer::fish_JianShu(float) {}
