// What every fish does alike, the play fish and the main menu's: swimming a cruise step, contact
// (body against body, and the mouth on the side a fish faces against another's body) and being
// swallowed.
#include "engine/core/action.hpp"
#include "src/fish/fish_sprite.hpp"
#include <cmath>

namespace {

// Magnitude of the difference cut toward zero to a whole number.
float truncatedGap(float a, float b) {
    return std::fabs(std::trunc(a - b));
}

// The four contact tests shared by body and mouth boxes; (xa, ya) is a's box centre, ws and hs the
// half-extent sums. Equal centres never touch.
bool boxesMeet(float xa, float ya, float xb, float yb, float ws, float hs, float m) {
    if (xa > xb && ws + m > xa - xb && hs > truncatedGap(ya, yb))
        return true;
    if (xb > xa && ws + m > xb - xa && hs > truncatedGap(ya, yb))
        return true;
    if (ya > yb && hs + m > ya - yb && ws > truncatedGap(xa, xb))
        return true;
    if (yb > ya && hs + m > yb - ya && ws > truncatedGap(xa, xb))
        return true;
    return false;
}

bool mouthTouches(const df::Sprite* a, bool aFacingRight, const df::Sprite* b, float margin) {
    if (!a || !b)
        return false;
    const float wa = a->contentSize().width * a->scale(), ha = a->contentSize().height * a->scale();
    const float wb = b->contentSize().width * b->scale(), hb = b->contentSize().height * b->scale();
    const float mouthX = aFacingRight ? a->x() + wa / 3 : a->x() - wa / 3;
    return boxesMeet(mouthX, a->y(), b->x(), b->y(), (wa / 3) / 2 + wb / 2, (ha / 2) / 2 + hb / 2, margin);
}

} // namespace

bool FishSprite::bodiesNear(df::Sprite* a, df::Sprite* b, float margin) {
    if (!a || !b)
        return false;
    const float wa = a->contentSize().width * a->scale(), ha = a->contentSize().height * a->scale();
    const float wb = b->contentSize().width * b->scale(), hb = b->contentSize().height * b->scale();
    return boxesMeet(a->x(), a->y(), b->x(), b->y(), wa / 2 + wb / 2, ha / 2 + hb / 2, margin);
}

bool SwimmingFish::mouthNear(const SwimmingFish* a, const df::Sprite* b, float margin) {
    return a && mouthTouches(a, a->facingRight, b, margin);
}

void SwimmingFish::swim(int toward) {
    const float v = speed;
    float dx = 0, dy = 0;
    switch (toward) {
    case dir_left:
        dx = -v;
        break;
    case dir_upLeft:
        dx = -v, dy = v;
        break;
    case dir_downLeft:
        dx = -v, dy = -v;
        break;
    case dir_right:
        dx = v;
        break;
    case dir_upRight:
        dx = v, dy = v;
        break;
    case dir_downRight:
        dx = v, dy = -v;
        break;
    default:
        return;
    }
    facingRight = dx > 0;
    const df::Point p = position();
    setPosition(p.x + dx, dy != 0 ? p.y + dy : p.y);
}

df::Action* swallowInto(df::Point mouth, float seconds, std::function<void(df::Node*)> done) {
    return df::Sequence::create(
        df::Spawn::create(df::MoveTo::create(seconds, mouth), df::ScaleBy::create(seconds, 0.01f)),
        df::CallFuncN::create(std::move(done)));
}
