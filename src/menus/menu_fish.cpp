#include "src/menus/menu_fish.hpp"
#include "engine/core/rand48.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/app/globals.hpp"
#include "src/fish/fish_sprite.hpp"
#include <cmath>
#include <cstdio>
#include <cstdlib>

FishSprite1* FishSprite1::createFish(df::SpriteFrame* frame) {
    return createFishFromFrame<FishSprite1>(frame);
}

void FishSprite1::FishInit() {
    resetFishFields();
}

df::Animation* FishSprite1::animationWithSingleFrames(const char* name, int first, int end, float delay,
                                                      bool jpg) {
    return FishSprite::animationWithSingleFrames(name, first, end, delay, jpg);
}

void FishSprite1::activate() {
    DF_SCHEDULE(doRandomAction, 1.0f / 30.0f);
}

void FishSprite1::doRandomAction(float) {
    if (ShengHua) {
        guardTicks += 1;
        if (guardTicks > 15) {
            untouchable = false;
            guardTicks = 0;
        }
    }
    if (state == kStatePick) {
        state = kStateCruise;
    } else if (state == kStateCruise) {
        NormalMove();
    }
    setFlipX(facingRight);

    const df::Point p = position();
    const df::Size cs = contentSize();
    const float s = scale();
    if (p.x < -cs.width * s)
        direction = int(df::rand48() % 3 + 3);
    if (p.x > kScreenWidth + cs.width * s)
        direction = int(df::rand48() % 3);
    if (p.y < -cs.height * s) {
        if (direction == kDirDownLeft || direction == kDirDownRight)
            direction = kDirUpRight;
        else
            direction = int(df::rand48() % 6);
    }
    if (p.y > kScreenHeight + cs.height * s) {
        if (direction == kDirUpLeft || direction == kDirUpRight)
            direction = kDirDownRight;
        else
            direction = int(df::rand48() % 6);
    }
}

void FishSprite1::NormalMove() {
    swimInDirection(this, *this, direction);
}

void FishSprite1::moveLeft() {
    swimInDirection(this, *this, kDirLeft);
}
void FishSprite1::moveUpLeft() {
    swimInDirection(this, *this, kDirUpLeft);
}
void FishSprite1::moveDownLeft() {
    swimInDirection(this, *this, kDirDownLeft);
}
void FishSprite1::moveRight() {
    swimInDirection(this, *this, kDirRight);
}
void FishSprite1::moveUpRight() {
    swimInDirection(this, *this, kDirUpRight);
}
void FishSprite1::moveDownRight() {
    swimInDirection(this, *this, kDirDownRight);
}
void FishSprite1::onStay() {}

bool FishSprite1::EvadeRect1(FishSprite1* a, FishSprite1* b, float margin) {
    return a && mouthTouches(a, a->facingRight, b, margin);
}

void FishSprite1::describeFields(df::FieldSink& out) const {
    describeFishFields(out);
}
