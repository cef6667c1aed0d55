// Placeholder bodies until this concern is built; the owner replaces this file.
#include "src/play/fish_sprite.hpp"
void FishSprite::activate() {}
void FishSprite::doRandomAction(float) {}
bool FishSprite::EvadeRect(df::Sprite*, df::Sprite*, float) { return false; }
bool FishSprite::EvadeRect1(FishSprite*, df::Sprite*, float) { return false; }
