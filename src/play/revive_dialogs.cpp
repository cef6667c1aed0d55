// Placeholder bodies until this concern is built; the owner replaces this file.
#include "src/play/revive_dialogs.hpp"
GameSFFuHuoLayer* GameSFFuHuoLayer::create() { return nullptr; }
void GameFHCGLayer::QueDing(df::Object*) {}
void GameOverLayer::Back(df::Object*) {}
DaoJuBuGouLayer* DaoJuBuGouLayer::create() { return nullptr; }
void DaoJuBuGouLayer::QueDing(df::Object*) {}
void DaoJuBuGouLayer::Back(df::Object*) {}
