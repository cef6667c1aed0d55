#include "src/menus/menu_fish.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/app/globals.hpp"
#include <cmath>
#include <cstdio>
#include <cstdlib>

FishSprite1* FishSprite1::createFish(df::SpriteFrame* frame) {
    if (!frame)
        return nullptr;
    auto* fish = new FishSprite1();
    if (!fish->init()) {
        fish->release();
        return nullptr;
    }
    fish->setDisplayFrame(frame);
    fish->FishInit();
    fish->autorelease();
    return fish;
}

void FishSprite1::FishInit() {
    sizeClass = 1;
    facingRight = false;
    speed = 2.0f;
    state = kStatePick;
    stateTicks = 0;
    direction = int(lrand48() % 6);
    kind = 0;
    untouchable = ShengHua != 0;
    guardTicks = 0;
}

df::Animation* FishSprite1::animationWithSingleFrames(const char* name, int first, int end, float delay,
                                                      bool jpg) {
    std::vector<df::SpriteFrame*> frames;
    char buf[128];
    for (int i = first; i < end; ++i) {
        std::snprintf(buf, sizeof buf, jpg ? "%s%d.jpg" : "%s%d.png", name, i);
        if (df::SpriteFrame* f = df::engine().frameCache().frame(buf))
            frames.push_back(f);
    }
    return df::Animation::create(frames, delay);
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
    if (!a || !b)
        return false;
    const df::Size ca = a->contentSize(), cb = b->contentSize();
    const float sa = a->scale(), sb = b->scale();
    const float mouthW = ca.width * sa / 3;
    const float xa = a->facingRight ? a->x() + mouthW : a->x() - mouthW;
    const float ya = a->y();
    const float xb = b->x(), yb = b->y();
    const float ws = mouthW / 2 + cb.width * sb / 2;
    const float hs = (ca.height * sa / 2) / 2 + cb.height * sb / 2;
    const float dyTrunc = std::fabs(std::trunc(ya - yb));
    const float dxTrunc = std::fabs(std::trunc(xa - xb));
    if (xa > xb && ws + margin > xa - xb && hs > dyTrunc)
        return true;
    if (xb > xa && ws + margin > xb - xa && hs > dyTrunc)
        return true;
    if (ya > yb && hs + margin > ya - yb && ws > dxTrunc)
        return true;
    if (yb > ya && hs + margin > yb - ya && ws > dxTrunc)
        return true;
    return false;
}

void FishSprite1::describeFields(df::FieldSink& out) const {
    out.field("sizeClass", sizeClass);
    out.field("facingRight", facingRight);
    out.field("speed", speed);
    out.field("state", state);
    out.field("stateTicks", stateTicks);
    out.field("direction", direction);
    out.field("kind", kind);
    out.field("untouchable", untouchable);
    out.field("guardTicks", guardTicks);
}
