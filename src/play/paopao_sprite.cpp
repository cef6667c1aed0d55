/*
 * Moves a bubble sprite straight up at a speed set by the level, and tests it against a fish.
 * bulletWithLayer makes the sprite, PaoPaoInit resets its state and schedules update, and kill
 * only unschedules it, leaving the sprite in its parent. The collision test itself is
 * FishSprite's.
 */
#include "src/play/paopao_sprite.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/app/globals.hpp"
#include "src/fish/fish_sprite.hpp"

PaoPaoSprite* PaoPaoSprite::bulletWithLayer(const std::string& file, float w, float h) {
    auto* bubble = df::createNode<PaoPaoSprite>();
    if (!bubble)
        return nullptr;
    bubble->m_picture = file;
    // A missing picture leaves an empty bubble (the texture cache records the name).
    if (df::Texture* texture = df::engine().textures().load(file)) {
        bubble->setTexture(texture);
        bubble->setTextureRect(df::Rect(0, 0, w, h));
    }
    return bubble;
}

PaoPaoSprite::~PaoPaoSprite() = default;

void PaoPaoSprite::PaoPaoInit() {
    bubbleKind = 0;
    taken = false;
    DF_SCHEDULE(update, 1 / 30.f);
}

// Level 9 gives 1, level 10 gives 2, and from level 38 on the step stays 7. At 30 ticks a second,
// level 10 rises about 60 units a second.
float PaoPaoSprite::riseStep(int normalLevel) {
    if (normalLevel <= 9)
        return 1;
    if (normalLevel <= 17)
        return 2;
    if (normalLevel <= 25)
        return 3;
    if (normalLevel <= 29)
        return 4;
    if (normalLevel <= 33)
        return 5;
    if (normalLevel <= 37)
        return 6;
    return 7;
}

void PaoPaoSprite::update(float) {
    // Both campaigns follow the normal campaign's level here.
    setPosition(x(), y() + riseStep(level));
}

void PaoPaoSprite::kill() {
    DF_UNSCHEDULE(update);
}

bool PaoPaoSprite::EvadeRect(FishSprite* fish, df::Sprite* bubble, float margin) {
    if (!fish || !bubble)
        return false;
    return FishSprite::EvadeRect1(fish, bubble, margin);
}

void PaoPaoSprite::describeFields(df::FieldSink& out) const {
    out.field("bubbleKind", bubbleKind);
    out.field("taken", taken);
}
