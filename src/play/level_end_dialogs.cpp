// Placeholder bodies until this concern is built; the owner replaces this file.
#include "src/play/level_end_dialogs.hpp"
GameGuoGuanLayer* GameGuoGuanLayer::create() { return nullptr; }
void GameGuoGuanLayer::onNext(df::Object*) {}
GameTongGuanLayer* GameTongGuanLayer::create() { return nullptr; }
