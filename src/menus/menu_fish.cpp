#include "src/menus/menu_fish.hpp"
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
        direction = int(lrand48() % 3 + 3);
    if (p.x > kScreenWidth + cs.width * s)
        direction = int(lrand48() % 3);
    if (p.y < -cs.height * s) {
        if (direction == kDirDownLeft || direction == kDirDownRight)
            direction = kDirUpRight;
        else
            direction = int(lrand48() % 6);
    }
    if (p.y > kScreenHeight + cs.height * s) {
        if (direction == kDirUpLeft || direction == kDirUpRight)
            direction = kDirDownRight;
        else
            direction = int(lrand48() % 6);
    }
}

void FishSprite1::NormalMove() {
    switch (direction) {
    case kDirLeft:
        moveLeft();
        break;
    case kDirUpLeft:
        moveUpLeft();
        break;
    case kDirDownLeft:
        moveDownLeft();
        break;
    case kDirRight:
        moveRight();
        break;
    case kDirUpRight:
        moveUpRight();
        break;
    case kDirDownRight:
        moveDownRight();
        break;
    case kDirStay:
        onStay();
        break;
    default:
        break;
    }
}

void FishSprite1::step(float dx, float dy) {
    df::Point p = position();
    p.x += dx;
    p.y += dy;
    setPosition(p);
}

void FishSprite1::moveLeft() {
    facingRight = false;
    step(-speed, 0);
}
void FishSprite1::moveUpLeft() {
    facingRight = false;
    step(-speed, speed);
}
void FishSprite1::moveDownLeft() {
    facingRight = false;
    step(-speed, -speed);
}
void FishSprite1::moveRight() {
    facingRight = true;
    step(speed, 0);
}
void FishSprite1::moveUpRight() {
    facingRight = true;
    step(speed, speed);
}
void FishSprite1::moveDownRight() {
    facingRight = true;
    step(speed, -speed);
}
void FishSprite1::onStay() {}

bool FishSprite1::EvadeRect1(FishSprite1* a, FishSprite1* b, float margin) {
    return a && mouthTouches(a, a->facingRight, b, margin);
}

void FishSprite1::describeFields(df::FieldSink& out) const {
    describeFishFields(out);
}
