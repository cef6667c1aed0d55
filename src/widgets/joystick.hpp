#pragma once
// The on-screen joystick: a base picture and a knob that follows the finger within a circle.
#include "engine/core/layer.hpp"
#include "engine/core/sprite.hpp"

class Joystick : public df::Layer {
  public:
    df::Point centrePoint;
    df::Point knobPoint;
    bool active = false;
    float radius = 0;
    df::Sprite* knobSprite = nullptr;
    bool followTouch = false;
    df::Point homePoint; // where a key- or stick-driven drag starts (the centre it was made with)
    bool steeredByKeys = false;

    static Joystick* create(df::Point centre, float radius, df::Sprite* knob, df::Sprite* base,
                            bool followTouch);
    void initWithCentre(df::Point centre, float radius, df::Sprite* knob, df::Sprite* base, bool followTouch);
    void activate();
    void updatePos(float dt);
    bool onTouchBegan(df::Touch& t) override;
    void onTouchMoved(df::Touch& t) override;
    void onTouchEnded(df::Touch& t) override;
    // Keys or a stick: as if a finger went down on the home point and dragged `direction` (length
    // up to 1) times the radius; a zero direction lets go.
    void steer(df::Point direction);
    void registerWithTouchDispatcher() override;
    const char* className() const override { return "HRocker"; }
    void describeFields(df::FieldSink& out) const override;
};
