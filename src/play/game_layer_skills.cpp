// Placeholder bodies until this concern is built; the owner replaces this file.
#include "src/play/game_layer.hpp"
void GameLayer::OnSkills_Acceleration(df::Object*) {}
void GameLayer::OnSkills_Growing(df::Object*) {}
void GameLayer::OnSkills_Invincible(df::Object*) {}
void GameLayer::skill_jiashu() {}
void GameLayer::skill_2x() {}
void GameLayer::skill_shizhong() {}
