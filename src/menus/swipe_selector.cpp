/*
 * Stateless helpers that turn touches and keys into steps, taps and focus moves for a strip of
 * cards. The caller keeps the touch's start point and the selected index: stepDirection() feeds
 * steppedIndex() while the finger moves, and isTap() is asked before hits() when it lifts. Keys
 * pass through keyUse(), then keyStep() for the direction.
 */
#include "src/menus/swipe_selector.hpp"
#include "engine/core/scene_manager.hpp"
#include <cmath>
#include <cstdlib>

namespace swipe {

void registerHandler(df::TouchHandler* handler) {
    df::engine().touchDispatcher().addTargetedHandler(handler, kPriority, true);
}

bool isTap(df::Point start, df::Point end) {
    // A travel of 4.9 becomes 4 and is still a tap, while 5.0 is not. Vertical travel is not
    // looked at.
    const int travel = int(end.x - start.x); // truncated toward zero
    return std::abs(travel) <= kTapTravel;
}

int stepDirection(df::Point start, df::Point now) {
    if (now.x > start.x)
        return -1;
    if (now.x < start.x)
        return +1;
    return 0;
}

int steppedIndex(int selected, int direction, int count) {
    int next = selected + direction;
    if (next < 1)
        next = 1;
    if (next > count)
        next = count;
    return next;
}

df::Rect atlasRect(const df::Sprite* sprite) {
    const df::Size s = sprite->textureRect().size;
    // A 200 x 100 picture gives (-100, -50, 200, 100), centred on the origin, so hits() needs the
    // touch relative to the anchor.
    return df::Rect(-s.width / 2, -s.height / 2, s.width, s.height);
}

df::Point toAnchorSpace(const df::Sprite* sprite, df::Point screen) {
    const df::Point local = sprite->convertToNodeSpace(screen);
    const df::Size cs = sprite->contentSize();
    const df::Point a = sprite->anchorPoint();
    // With a content width of 200 and an anchor of 0.5, a local x of 100 becomes 0.
    return {local.x - cs.width * a.x, local.y - cs.height * a.y};
}

bool hits(const df::Sprite* sprite, df::Point screen) {
    return sprite && atlasRect(sprite).containsPoint(toAnchorSpace(sprite, screen));
}

KeyUse keyUse(df::Key key, bool down) {
    if (!down)
        return KeyUse::None;
    // A focused menu item changes what Press and Down mean, but not Left and Right.
    const bool onButton = df::engine().focus().item() != nullptr;
    switch (df::keyAction(key)) {
    case df::KeyAction::Left:
    case df::KeyAction::Right:
        return KeyUse::Step;
    case df::KeyAction::Press:
        return onButton ? KeyUse::None : KeyUse::Enter;
    case df::KeyAction::Down:
        return onButton ? KeyUse::BackToStrip : KeyUse::None;
    default:
        return KeyUse::None;
    }
}

int keyStep(df::Key key) {
    const df::KeyAction a = df::keyAction(key);
    return a == df::KeyAction::Left ? -1 : a == df::KeyAction::Right ? 1 : 0;
}

void ringEntry(df::Node* entry) {
    df::MenuFocus& focus = df::engine().focus();
    // A shown ring on a button (the back button) stays there; otherwise it follows the strip,
    // also while hidden, so that the next key shows it on the centred entry.
    if (!focus.isShown() || !focus.item())
        focus.focus(entry);
}

void focusEntry(df::Node* entry) {
    df::MenuFocus& focus = df::engine().focus();
    focus.focus(entry);
    focus.show(df::engine().runningScene());
}

} // namespace swipe
