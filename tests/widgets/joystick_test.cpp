/*
 * Drives a joystick through simulated touches and checks its state after stepped frames. A fixture
 * helper builds the joystick inside a running layer and keeps both sprites, so tests can compare
 * the logical knob point with the drawn sprite that trails it. Covered are the floating and fixed
 * kinds, clamping, easing, pausing and touch registration.
 */
#include "engine/core/layer.hpp"
#include "src/widgets/joystick.hpp"
#include "tests/support/test_support.hpp"
#include <cmath>

namespace {

class HRockerTest : public dftest::EngineFixture {
  protected:
    // Replaces the fixture's knob and base with the sprites of the newest joystick, so a test
    // reads them only after calling this. The joystick is already active on return.
    Joystick* makeRocker(bool follow, df::Point centre = {100, 100}, float radius = 60) {
        knob = df::Sprite::create("t_u_0.png");
        base = df::Sprite::create("t_d.png");
        Joystick* r = Joystick::create(centre, radius, knob, base, follow);
        df::Layer* host = df::Layer::create();
        host->addChild(r, 1);
        runLayer(host);
        return r;
    }
    df::Sprite* knob = nullptr;
    df::Sprite* base = nullptr;
};

TEST_F(HRockerTest, FloatingJoystickAppearsUnderTheFingerAndClampsToItsRadius) {
    Joystick* r = makeRocker(true);
    EXPECT_EQ(r->centrePoint, df::Point(0, 0)); // the given centre is ignored
    EXPECT_FALSE(r->isVisible());
    EXPECT_TRUE(r->active);
    EXPECT_EQ(r->getChildByTag(88), base);

    touchDown(500, 200);
    frames(1);
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(r->centrePoint, df::Point(500, 200));
    EXPECT_EQ(r->knobPoint, df::Point(500, 200));
    EXPECT_EQ(base->position(), df::Point(500, 200));

    // The finger is 100 from the centre, beyond the radius of 60, so the knob stops at x = 500 +
    // 60 = 560.
    touchMove(600, 200);
    frames(1);
    EXPECT_EQ(r->knobPoint, df::Point(560, 200));

    touchMove(520, 230); // inside the circle: the knob follows exactly
    frames(1);
    EXPECT_EQ(r->knobPoint, df::Point(520, 230));

    touchUp(520, 230);
    frames(1);
    EXPECT_EQ(r->knobPoint, r->centrePoint);
    EXPECT_FALSE(r->isVisible());
    EXPECT_TRUE(missing().empty());
}

TEST_F(HRockerTest, KnobGlidesHalfTheRemainingDistanceEachFrame) {
    Joystick* r = makeRocker(true);
    touchDown(300, 300);
    frames(1);
    touchMove(300, 360);
    // Halving the 60-pixel gap 30 times leaves far less than the 0.01 tolerance.
    frames(30);
    EXPECT_NEAR(knob->y(), 360, 0.01);
    touchUp(300, 360);
    frames(1);
    ASSERT_EQ(r->knobPoint, df::Point(300, 300));
    float gap = knob->y() - 300;
    EXPECT_NEAR(gap, 30, 0.01); // the frame of the lift already moved it half-way
    // The lift resets knobPoint at once, while the sprite closes in by halves: 30, 15, 7.5, 3.75,
    // 1.875.
    for (int i = 0; i < 4; ++i) {
        frames(1);
        EXPECT_NEAR(knob->y() - 300, gap / 2, 0.001);
        gap = knob->y() - 300;
    }
}

TEST_F(HRockerTest, FixedJoystickIgnoresTouchesOutsideItsCircle) {
    Joystick* r = makeRocker(false, {100, 100}, 50);
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(r->centrePoint, df::Point(100, 100));

    touchDown(300, 300);
    frames(1);
    touchMove(120, 100); // the finger was not claimed: its moves do not reach the joystick
    frames(1);
    EXPECT_EQ(r->knobPoint, df::Point(100, 100));
    touchUp(120, 100);
    frames(1);

    touchDown(120, 100);
    frames(1);
    EXPECT_EQ(r->knobPoint, df::Point(120, 100));
    EXPECT_EQ(r->centrePoint, df::Point(100, 100));
    // The claimed finger may leave the circle: 200 above the centre is cut to the radius, giving y
    // = 100 + 50 = 150.
    touchMove(100, 300);
    frames(1);
    EXPECT_EQ(r->knobPoint, df::Point(100, 150));
    touchUp(100, 300);
    frames(1);
    EXPECT_EQ(r->knobPoint, df::Point(100, 100));
    EXPECT_TRUE(r->isVisible()); // the fixed kind stays
}

TEST_F(HRockerTest, TouchesAreNotClaimedWhileTheGameIsPaused) {
    Joystick* r = makeRocker(true);
    sm().pause();
    touchDown(400, 200);
    frames(1);
    EXPECT_FALSE(r->isVisible());
    EXPECT_EQ(r->centrePoint, df::Point(0, 0));
    // The finger lifts before the game resumes, so the next touchDown is a new touch and not the
    // refused one continued.
    touchUp(400, 200);
    frames(1);
    sm().resume();
    touchDown(400, 200);
    frames(1);
    EXPECT_TRUE(r->isVisible());
}

TEST_F(HRockerTest, ActiveTwiceRegistersOnce) {
    Joystick* r = makeRocker(true);
    // makeRocker returned an active joystick, so this is the second activation.
    r->activate();
    int handlers = 0;
    for (const auto& e : sm().touchDispatcher().entries())
        if (e.alive && e.handler == static_cast<df::TouchHandler*>(r)) {
            ++handlers;
            EXPECT_EQ(e.priority, 0);
            EXPECT_FALSE(e.swallows);
        }
    EXPECT_EQ(handlers, 1);
}

} // namespace
