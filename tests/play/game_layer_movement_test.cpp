/*
 * Drives the player fish through its drop-in and then through the touch, joystick and tilt
 * schemes, checking its position, facing and the scrolling of the world behind it. Input is sent
 * through the fixture, frames are advanced, and the layer's fields are compared before and after.
 * A tick runs on every second frame, so the frame counts, and whether they are odd or even, are
 * part of what each test states. Later tests set the leaving, dying and invincible flags by hand
 * to see which steps go on, and finally run the layer with no player fish at all.
 */
#include "src/play/floating_score_text.hpp"
#include "src/play/game_layer.hpp"
#include "src/widgets/joystick.hpp"
#include "tests/support/play_fixture.hpp"
#include <algorithm>
#include <cmath>
#include <string>

namespace {

using dftest::PlayOptions;
using MovementTest = dftest::PlayFixture;

// Where the player is on the screen.
df::Point onScreen(const GameLayer* layer) {
    // The fish lives in world coordinates, and the world's position is its scroll offset. A fish
    // at (600, 500) in a world at (-250, -310) appears at (350, 190).
    return layer->player->position() + layer->world->position();
}

// The drop-in moves by a fixed amount per tick, and the tick that ends it still moves the fish: 31
// times 15 makes 465.
TEST_F(MovementTest, PlayerDropsInFifteenUnitsPerTickForThirtyOneTicks) {
    GameLayer* layer = startPlay({.level = 12, .unlocked = 12});
    const float startY = layer->player->y();
    frames(2);
    EXPECT_EQ(layer->player->y(), startY - 15);
    EXPECT_EQ(layer->introTicks, 1);
    frames(58); // 30 ticks
    EXPECT_EQ(layer->player->y(), startY - 450);
    EXPECT_FALSE(layer->introDone);
    frames(2); // tick 31 ends the drop-in
    EXPECT_EQ(layer->player->y(), startY - 465);
    EXPECT_TRUE(layer->introDone);
    EXPECT_EQ(layer->introTicks, 0);
    EXPECT_EQ(layer->player->x(), 400);
    // One more tick must leave the height alone, which shows that the fall has really ended. The
    // enemy timer is running by then.
    frames(2);
    EXPECT_EQ(layer->player->y(), startY - 465);
    EXPECT_TRUE(layer->isScheduled("enemy_zl"));
}

TEST_F(MovementTest, WorldFollowsTheFallingFish) {
    GameLayer* layer = startPlay({.level = 12, .unlocked = 12});
    frames(2);
    const float early = layer->worldOffsetY;
    finishDropIn();
    EXPECT_NE(layer->worldOffsetY, early);
    const float H = layer->worldSize.height;
    // The size is multiplied by the scale because the centring works with the fish as drawn. At a
    // drawn height of 100, the fish sits at screen height 240 - 50 = 190.
    const float h = layer->playerSize.height * layer->player->scale();
    const float screenY = layer->player->y() + layer->worldOffsetY;
    // Either the fish sits at the screen's middle height or the world stands at an edge.
    const bool atEdge = layer->worldOffsetY == 0 || layer->worldOffsetY == -(H - 480);
    EXPECT_TRUE(atEdge || screenY == 240 - h / 2)
        << "offset " << layer->worldOffsetY << " screen y " << screenY;
    EXPECT_EQ(layer->world->position().y, layer->worldOffsetY);
}

// Three units are less than the full step of 14, so the fish must land exactly on the target and
// not overshoot and swing back.
TEST_F(MovementTest, TouchSchemeReachesAPointThreeUnitsRightInOneTick) {
    GameLayer* layer = startPlay({.level = 12, .scheme = 1, .unlocked = 12});
    finishDropIn();
    const df::Point fish = layer->player->position();
    const df::Point screen = onScreen(layer);
    ASSERT_FALSE(layer->player->facingRight);
    // Touches are given in screen coordinates, while the target is kept in world coordinates,
    // which is why it is compared with the fish's own x plus three.
    touchDown(screen.x + 3, screen.y);
    frames(2);
    EXPECT_EQ(layer->touchTargetX, fish.x + 3);
    EXPECT_EQ(layer->player->position(), df::Point(fish.x + 3, fish.y));
    EXPECT_TRUE(layer->player->facingRight);
    EXPECT_TRUE(layer->player->isFlipX());
    frames(4); // it stays on the target
    EXPECT_EQ(layer->player->position(), df::Point(fish.x + 3, fish.y));
    touchUp(screen.x + 3, screen.y);
}

TEST_F(MovementTest, TouchSchemeMovesAtFullSpeedTowardsAFarTarget) {
    GameLayer* layer = startPlay({.level = 12, .scheme = 1, .unlocked = 12});
    finishDropIn();
    const df::Point fish = layer->player->position();
    const df::Point screen = onScreen(layer);
    touchDown(screen.x - 120, screen.y - 160);
    frames(2);
    const df::Point moved = layer->player->position();
    // Steps per axis from truncated differences; the fish moves left, so it faces left.
    const float d = std::hypot(120.f, 160.f);
    // The distance is 200, so the step of 14 splits into 14 * 120 / 200 = 8.4 to the left and 14 *
    // 160 / 200 = 11.2 down.
    EXPECT_NEAR(moved.x, fish.x - 14 * 120 / d, 1e-3);
    EXPECT_NEAR(moved.y, fish.y - 14 * 160 / d, 1e-3);
    EXPECT_FALSE(layer->player->facingRight);
    touchUp(screen.x - 120, screen.y - 160);
}

TEST_F(MovementTest, TouchDuringTheDropInIsForgotten) {
    GameLayer* layer = startPlay({.level = 12, .scheme = 1, .unlocked = 12});
    // The frame counts 20, 1 and 41 add up to 62, which is exactly the 31 ticks of the drop-in.
    // The touch therefore begins and ends while the fish is still falling.
    frames(20);
    touchDown(100, 100);
    frames(1);
    touchUp(100, 100);
    frames(41);
    ASSERT_TRUE(layer->introDone);
    const df::Point landed = layer->player->position();
    frames(20);
    EXPECT_EQ(layer->player->position(), landed);
    // After landing, the target equals the landing place, so the touch scheme has nowhere to go
    // until a new touch arrives.
    EXPECT_EQ(layer->touchTargetX, landed.x);
    EXPECT_EQ(layer->touchTargetY, landed.y);
}

TEST_F(MovementTest, TouchesDoNotSteerInTheTiltOrJoystickScheme) {
    for (int scheme : {2, 3}) {
        SCOPED_TRACE("scheme " + std::to_string(scheme));
        GameLayer* layer = startPlay({.level = 12, .scheme = scheme, .unlocked = 12});
        finishDropIn();
        const df::Point landed = layer->player->position();
        touchDown(100, 100);
        frames(1);
        touchUp(100, 100);
        frames(10);
        EXPECT_EQ(layer->player->position(), landed);
        // The target stays at its initial zero in these schemes, so the touch was not even
        // recorded as a destination.
        EXPECT_EQ(layer->touchTargetX, 0);
    }
}

TEST_F(MovementTest, JoystickStraightAboveDoesNotMoveOneUnitSideMovesAtFullSpeed) {
    GameLayer* layer = startPlay({.level = 12, .scheme = 2, .unlocked = 12});
    finishDropIn();
    const df::Point landed = layer->player->position();
    touchDown(300, 200);
    frames(1);
    // The knob is moved straight up with no sideways offset, and this alone gives no movement. The
    // one and three frames around it add up to an even number, which keeps the ticks on the second
    // frame of each case below.
    touchMove(300, 240);
    frames(3);
    ASSERT_TRUE(layer->joystick->isVisible());
    EXPECT_EQ(layer->player->position(), landed);

    struct Case {
        float dx, dy;
        bool facingRight;
    };
    // Only the direction of the knob counts, not how far it is pushed: an offset of one unit to
    // the side already gives the full 14.
    const Case cases[] = {{1, 0, true}, {1, 40, true}, {-30, -30, false}, {50, 10, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("knob offset " + std::to_string(c.dx) + "," + std::to_string(c.dy));
        touchMove(300 + c.dx, 200 + c.dy);
        frames(1); // the move lands on an odd frame, the tick follows
        const df::Point before = layer->player->position();
        frames(1);
        const df::Point after = layer->player->position();
        // The angle is measured from straight up, hence x is passed first, sine gives the x step
        // and cosine the y step. For (-30, -30) both steps come to about -9.9; for (1, 40) they
        // are about 0.35 and 14.
        const double angle = std::atan2(double(c.dx), double(c.dy));
        EXPECT_NEAR(after.x - before.x, std::sin(angle) * 14, 1e-3);
        EXPECT_NEAR(after.y - before.y, std::cos(angle) * 14, 1e-3);
        EXPECT_NEAR(std::hypot(after.x - before.x, after.y - before.y), 14, 1e-3);
        EXPECT_EQ(layer->player->facingRight, c.facingRight);
        EXPECT_EQ(layer->player->isFlipX(), c.facingRight);
    }
    touchUp(350, 210);
    frames(2);
    const df::Point released = layer->player->position();
    frames(4);
    EXPECT_EQ(layer->player->position(), released);
}

// The velocity is the reading times 35, so 0.5 gives 17.5 and -0.2 gives -7. The reading is taken
// over on the first frame and the fish moves with the tick on the second.
TEST_F(MovementTest, TiltMovesByTheReadingAndZeroKeepsTheFacing) {
    GameLayer* layer = startPlay({.level = 12, .scheme = 3, .unlocked = 12});
    finishDropIn();
    tilt(0.5, -0.2);
    frames(1);
    EXPECT_FLOAT_EQ(layer->tiltVelocityX, 17.5f);
    EXPECT_FLOAT_EQ(layer->tiltVelocityY, -7.0f);
    const df::Point before = layer->player->position();
    frames(1);
    EXPECT_EQ(layer->player->position(), df::Point(before.x + 17.5f, before.y - 7.0f));
    EXPECT_TRUE(layer->player->facingRight);

    // A zero reading stops the fish but says nothing about direction, so it goes on facing right.
    // Only the leftward reading further down turns it.
    tilt(0, 0);
    frames(2);
    const df::Point still = layer->player->position();
    frames(2);
    EXPECT_EQ(layer->player->position(), still);
    EXPECT_TRUE(layer->player->facingRight);

    tilt(-1, 0);
    frames(2);
    EXPECT_FALSE(layer->player->facingRight);
    EXPECT_FLOAT_EQ(layer->tiltVelocityX, -35.0f);
}

TEST_F(MovementTest, TiltIsClampedToTheWorldBeforeTheStep) {
    GameLayer* layer = startPlay({.level = 12, .scheme = 3, .unlocked = 12});
    finishDropIn();
    tilt(-1, 0);
    // Forty frames are twenty ticks of 35 units, or 700 in all, more than the 400 between the fish
    // and the left edge.
    frames(40); // far enough to pass the left edge
    const float hw = layer->playerSize.width * layer->player->scale() / 2;
    // Clamped to the bound, then one step beyond it.
    EXPECT_FLOAT_EQ(layer->player->x(), float(int(hw)) - 35);
    EXPECT_EQ(layer->worldOffsetX, 0);
}

TEST_F(MovementTest, ScrollingFollowsThePlayerAndStopsAtTheEdges) {
    GameLayer* layer = startPlay({.level = 12, .unlocked = 12});
    layer->unschedule("update"); // a hand-made arrangement, stepped directly
    layer->worldSize = df::Size(1600, 960);
    layer->playerSize = df::Size(100, 100);
    layer->player->setScale(1);
    struct Case {
        float px, py, ox, oy;
    };
    // Away from the edges the offset is 350 less the player's x and 190 less its y, which centres
    // a fish of 100 by 100 on the screen. At x 600 that gives -250. At 1500 it would give -1150,
    // but the world is only 800 wider than the screen, so it stops at -800.
    const Case cases[] = {
        {200, 100, 0, 0}, {600, 500, -250, -310},  {1500, 900, -800, -480},
        {350, 190, 0, 0}, {1100, 650, -750, -460}, {1201, 721, -800, -480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("player at " + std::to_string(c.px) + "," + std::to_string(c.py));
        layer->player->setPosition(c.px, c.py);
        layer->setWorldPosition();
        EXPECT_EQ(layer->worldOffsetX, c.ox);
        EXPECT_EQ(layer->worldOffsetY, c.oy);
        EXPECT_EQ(layer->world->position(), df::Point(c.ox, c.oy));
        EXPECT_EQ(layer->playerPos, df::Point(c.px, c.py));
    }
}

TEST_F(MovementTest, DyingPlayerStopsTheScroll) {
    GameLayer* layer = startPlay({.level = 12, .scheme = 1, .unlocked = 12});
    finishDropIn();
    const df::Point world = layer->world->position();
    layer->playerDying = true;
    // The fish is moved far enough that the world would normally scroll. Clearing the flag
    // afterwards lets the same displacement take effect, which shows that the flag was what held
    // it back.
    layer->player->setPosition(layer->player->x() + 300, layer->player->y() - 200);
    frames(6);
    EXPECT_EQ(layer->world->position(), world);
    layer->playerDying = false;
    frames(2);
    EXPECT_NE(layer->world->position(), world);
}

TEST_F(MovementTest, LeavingStopsEveryPlayStepButTheHudGoesOn) {
    GameLayer* layer = startPlay({.level = 12, .scheme = 1, .unlocked = 12});
    // Ten frames stop in the middle of the drop-in. If play went on, the next twenty would lower
    // the fish by 150 units and raise the tick count by ten.
    frames(10);
    layer->leaving = true;
    const df::Point frozen = layer->player->position();
    const int ticks = layer->introTicks;
    const float bob = layer->hud.skillButton1->x();
    // This change is made after leaving began, so a badge reading zero proves that the hud still
    // reads the state.
    testState().speedSkillUses = 0;
    touchDown(100, 100);
    frames(20);
    touchUp(100, 100);
    EXPECT_EQ(layer->player->position(), frozen);
    EXPECT_EQ(layer->introTicks, ticks);
    EXPECT_NE(layer->hud.skillButton1->x(), bob);
    EXPECT_EQ(dftest::shownDigits(layer->hud.skillCountNumbers[0]), "0");
}

TEST_F(MovementTest, ScoreTextsStillFlyWhileLeaving) {
    GameLayer* layer = startPlay({.level = 12, .unlocked = 12});
    SpecialEffects* text = SpecialEffects::createSpecialEffects("+10");
    ASSERT_NE(text, nullptr);
    text->textKind = 1;
    text->setPosition(100, 100);
    layer->addChild(text, 2);
    // The text is entered in the list as well as in the layer's children, and after two ticks it
    // must have moved although play itself stands still.
    layer->scoreTextList->add(text);
    layer->leaving = true;
    frames(4);
    EXPECT_NE(text->position(), df::Point(100, 100));
}

// Invincibility has to end by its tick count alone. The effect picture may be missing or already
// taken off the layer, and neither may keep the flag set or the fish faded.
TEST_F(MovementTest, InvincibilityFadeEndsWithOrWithoutItsPicture) {
    struct Case {
        const char* name;
        bool withPicture;
        bool removedBefore;
    };
    const Case cases[] = {{"no picture (a lost life)", false, false},
                          {"picture on the layer", true, false},
                          {"picture already removed", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLayer* layer = startPlay({.level = 12, .unlocked = 12});
        finishDropIn();
        // The test holds its own reference, so the picture outlives its removal from the layer and
        // its parent can still be read afterwards.
        df::Ref<df::Sprite> picture;
        if (c.withPicture) {
            picture = df::Sprite::create("tx/stunbubble1.png");
            layer->addChild(picture);
            layer->skills.invincibleEffect = picture;
            if (c.removedBefore)
                layer->removeChild(picture);
        }
        layer->invincible = true;
        frames(60);
        EXPECT_LT(layer->player->opacity(), 255);
        // Together with the sixty frames before, this makes 302 frames, the 151 ticks after which
        // the state is over.
        frames(242); // 151 ticks in all
        EXPECT_FALSE(layer->invincible);
        EXPECT_EQ(layer->invincibleTicks, 0);
        EXPECT_FALSE(layer->skills.invincibleEffect);
        if (picture) {
            EXPECT_EQ(picture->parent(), nullptr);
        }
        // Another thirty ticks must leave the fish fully opaque, so the fade cannot have stopped
        // halfway or started again.
        frames(60);
        EXPECT_EQ(layer->player->opacity(), 255);
    }
}

TEST_F(MovementTest, NoPlayerFishRunsForThreeHundredFramesInEveryScheme) {
    // The valid fish types are 1 to 5, so these values lie just outside at both ends and below
    // zero, and the layer is left without a player.
    for (int fish : {0, 6, -1})
        for (int scheme : {1, 2, 3}) {
            SCOPED_TRACE("fish_type " + std::to_string(fish) + " scheme " + std::to_string(scheme));
            GameLayer* layer = startPlay({.level = 12, .fish = fish, .scheme = scheme, .unlocked = 12});
            ASSERT_NE(layer, nullptr);
            EXPECT_FALSE(layer->player);
            layer->invincible = true;
            // Ten rounds of thirty frames make the three hundred. Touch and tilt are both sent in
            // every round, whatever the scheme, so each input path meets the missing player.
            for (int i = 0; i < 10; ++i) {
                touchDown(200 + 20 * i, 150);
                tilt(0.3, -0.3);
                frames(10);
                touchMove(300, 300);
                frames(10);
                touchUp(300, 300);
                frames(10);
            }
            // The drop-in still completes without a fish to lower, and the world does not scroll
            // because there is nobody to follow.
            EXPECT_TRUE(layer->introDone);
            EXPECT_EQ(layer->world->position(), df::Point(0, 0));
        }
}

} // namespace
