// Placeholder bodies until this concern is built; the owner replaces this file.
#include "src/play/game_layer.hpp"
// Each body in this group is empty and its parameters are unnamed, so a call returns at once,
// ignores its arguments and leaves the layer's lists, batches and timers as they were.
void GameLayer::create_Paopao(df::Point, int, float) {}
void GameLayer::Paopao_IsHit() {}
void GameLayer::Paopao_delete(df::Node*) {}
void GameLayer::delete_Paopao() {}
void GameLayer::create_pao() {}
void GameLayer::update_pao(float) {}
void GameLayer::delete_pao() {}
void GameLayer::create_paoTX(int) {}
void GameLayer::update_paoTX(float) {}
void GameLayer::create_shuiLei() {}
void GameLayer::shuiLei_isHit() {}
void GameLayer::shuiLei_delete(df::Node*) {}
void GameLayer::ShuiLeiTX_delete(df::Node*) {}
void GameLayer::create_Particle(df::Point, int) {}
void GameLayer::yun_tx(float) {}
