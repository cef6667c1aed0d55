// Placeholder bodies until this concern is built; the owner replaces this file.
#include "src/play/game_layer.hpp"
void GameLayer::createTutorial() {}
void GameLayer::YinDao_Update() {}
