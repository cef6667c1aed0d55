/*
 * Turns a touch into a knob point kept within a circle: the touch's start sets it, its moves are
 * clamped to the radius and its end puts it back on the centre. A scheduled update eases the
 * knob's picture toward that point, so the picture lags behind knobPoint. Keys go through steer,
 * which makes up touches and calls the same three handlers, so both kinds of input share one
 * state.
 */
#include "src/widgets/joystick.hpp"
#include "engine/core/field_sink.hpp"
#include "engine/core/scene_manager.hpp"

namespace {
constexpr int kBaseTag = 88;
}

Joystick* Joystick::create(df::Point centre, float radius, df::Sprite* knob, df::Sprite* base,
                           bool followTouch) {
    Joystick* rocker = df::createNode<Joystick>();
    if (rocker)
        rocker->initWithCentre(centre, radius, knob, base, followTouch);
    return rocker;
}

void Joystick::initWithCentre(df::Point centre, float r, df::Sprite* knob, df::Sprite* base, bool follow) {
    followTouch = follow;
    homePoint = centre;
    active = false;
    radius = r;
    // A stick that follows the touch gets its real centre when a finger lands; the given one lives
    // on in homePoint, where steer starts its drags.
    centrePoint = followTouch ? df::Point(0, 0) : centre;
    knobPoint = centrePoint;
    knobSprite = knob;
    if (knobSprite)
        knobSprite->setPosition(centrePoint);
    if (base) {
        base->setPosition(centrePoint);
        addChild(base, 0, kBaseTag);
    }
    if (knobSprite)
        addChild(knobSprite);
    if (followTouch)
        setVisible(false);
    activate();
}

void Joystick::activate() {
    // A second call must not schedule the update again.
    if (active)
        return;
    active = true;
    DF_SCHEDULE(updatePos, 0);
    setTouchEnabled(true);
}

void Joystick::registerWithTouchDispatcher() {
    // Below the menus and not swallowing, so the buttons keep working while the stick is held.
    df::engine().touchDispatcher().addTargetedHandler(this, 0, false);
}

void Joystick::updatePos(float) {
    if (!knobSprite)
        return;
    const df::Point p = knobSprite->position();
    // Closes half of the remaining gap at each call: from 40 units away the picture moves 20, then
    // 10, then 5.
    knobSprite->setPosition(p + (knobPoint - p) * 0.5f);
}

bool Joystick::onTouchBegan(df::Touch& t) {
    if (!active || df::engine().isPaused())
        return false;
    setVisible(true);
    const df::Point p = t.location;
    // A fixed stick refuses touches outside its circle, while one that follows takes any point as
    // its new centre.
    if (!followTouch && df::distance(p, centrePoint) > radius)
        return false;
    knobPoint = p;
    if (followTouch) {
        centrePoint = knobPoint;
        // The picture jumps to the finger here; left to the easing, it would slide over from where
        // the last touch was.
        if (knobSprite)
            knobSprite->setPosition(centrePoint);
        if (df::Node* base = getChildByTag(kBaseTag))
            base->setPosition(centrePoint);
    }
    return true;
}

void Joystick::onTouchMoved(df::Touch& t) {
    const df::Point p = t.location;
    // With a radius of 50, a finger 80 to the right of the centre gives a knob point 50 to the
    // right: the direction stays and the length is cut. A finger on the centre takes the other
    // branch, so normalize gets no zero vector.
    if (df::distance(p, centrePoint) > radius)
        knobPoint = centrePoint + df::normalize(p - centrePoint) * radius;
    else
        knobPoint = p;
}

void Joystick::onTouchEnded(df::Touch&) {
    knobPoint = centrePoint;
    if (followTouch)
        setVisible(false);
}

void Joystick::steer(df::Point direction) {
    if (direction.x == 0 && direction.y == 0) {
        // Only a drag that steer began is let go, so a zero direction from idle keys does not end
        // the drag of a finger.
        if (steeredByKeys) {
            steeredByKeys = false;
            df::Touch lift;
            lift.location = knobPoint;
            onTouchEnded(lift);
        }
        return;
    }
    if (!steeredByKeys) {
        df::Touch down;
        down.location = homePoint;
        // The press is refused while the engine is paused; steeredByKeys then stays false and the
        // next call tries again.
        if (!onTouchBegan(down))
            return;
        steeredByKeys = true;
    }
    df::Touch drag;
    drag.location = centrePoint + direction * radius;
    onTouchMoved(drag);
}

void Joystick::describeFields(df::FieldSink& out) const {
    out.field("centrePoint", centrePoint);
    out.field("knobPoint", knobPoint);
    out.field("active", active);
    out.field("radius", radius);
    out.field("followTouch", followTouch);
}
