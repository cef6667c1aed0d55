// The enemy fish's spawn, behaviour tick and box tests.
#include "tests/support/play_fixture.hpp"
#include <set>

namespace {

using dftest::PlayOptions;

class FishBehaviour : public dftest::PlayFixture {};

// The size is set by hand after creation, so the box tests work with plain numbers and not with
// the size of a picture. The position counts as the box's centre in the sums of these tests. No
// caller here passes a scale, so both boxes are compared at scale 1.
df::Sprite* box(float x, float y, float w, float h, float scale = 1) {
    auto* s = df::createNode<df::Sprite>();
    s->setContentSize({w, h});
    s->setPosition(x, y);
    s->setScale(scale);
    return s;
}

// Builds a fish that was never spawned into a play layer: it has just a size, a place and a facing
// side, which is all that the mouth test needs. Its scale is left as created, and the sums in the
// mouth test take it as 1.
FishSprite* fishBox(float x, float y, float w, float h, bool facingRight) {
    auto* f = df::createNode<FishSprite>();
    f->setContentSize({w, h});
    f->setPosition(x, y);
    f->facingRight = facingRight;
    return f;
}

// The comparison is strict: centres 19 apart on x touch because 19 < 20, while 20 apart do not. A
// margin is added to the half-extent sum, so 50 apart with margin 31 touches because 50 < 51. Two
// boxes on exactly the same centre count as not touching, although they overlap fully. Callers
// that place fish on top of each other must reckon with that.
TEST_F(FishBehaviour, BodyBoxesTouchByTheTruncatedRule) {
    struct Case {
        const char* name;
        df::Point a, b;
        float margin;
        bool touch;
        // Most rows leave this out and use 20. The fractional rows use 20.5 because truncation
        // shows only when the limit lies between the truncated and the real gap: 20.7 becomes 20,
        // which is below 20.5, although 20.7 itself is not. The row at 79.3 has a gap of -20.7,
        // which must become -20. Rounding down would give -21 and no touch.
        float h = 20;
    };
    // Two 20 x h boxes: half-extent sums 20 and h.
    const Case cases[] = {
        {"same centre", {100, 100}, {100, 100}, 0, false},
        {"side by side, overlapping", {100, 100}, {119, 100}, 0, true},
        {"side by side, just apart", {100, 100}, {120, 100}, 0, false},
        {"apart but within the margin", {100, 100}, {150, 100}, 31, true},
        {"the margin widens only the compared axis", {100, 100}, {119, 140}, 100, true},
        {"vertical gap 20.7 truncates to 20, within 20.5", {100, 100}, {110, 120.7f}, 0, true, 20.5f},
        {"vertical gap -20.7 truncates toward zero too", {100, 100}, {110, 79.3f}, 0, true, 20.5f},
        {"vertical gap 21.2 truncates to 21, beyond 20.5", {100, 100}, {110, 121.2f}, 0, false, 20.5f},
        {"horizontal neighbour with vertical offset 19.9", {100, 100}, {110, 119.9f}, 0, true},
        {"left of a", {100, 100}, {81, 105}, 0, true},
        {"below a", {100, 100}, {105, 81}, 0, true},
        {"diagonal beyond both", {100, 100}, {121, 121}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FishSprite::bodiesNear(box(c.a.x, c.a.y, 20, c.h), box(c.b.x, c.b.y, 20, c.h), c.margin),
                  c.touch);
    }
}

// The mouth centre lies a third of the fish's width ahead, 60 / 3 = 20, so it is at x 120 facing
// right and at x 80 facing left. A box at 130 is 10 from the right-hand mouth and touches, one at
// 136 is 16 away and does not. On y, 14 is inside the limit of 15 and 16 is outside. As with the
// bodies, a box exactly on the mouth centre counts as no touch.
TEST_F(FishBehaviour, MouthBoxSitsAtTheFacingSide) {
    struct Case {
        const char* name;
        bool facingRight;
        df::Point b;
        bool touch;
    };
    // Fish a: 60 x 40 at (100, 100), scale 1: mouth centre 20 ahead, half-extents 10 x 10.
    // Box b: 10 x 10, half-extents 5 x 5: touching needs |dx| < 15 and |dy| < 15 on the mouth.
    const Case cases[] = {
        {"ahead on the right", true, {130, 100}, true},
        {"behind when facing right", true, {70, 100}, false},
        {"ahead on the left", false, {70, 100}, true},
        {"too far ahead", true, {136, 100}, false},
        {"above the mouth", true, {120, 114}, true},
        {"above beyond the mouth box", true, {120, 116}, false},
        {"exactly on the mouth centre", true, {120, 100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            FishSprite::mouthNear(fishBox(100, 100, 60, 40, c.facingRight), box(c.b.x, c.b.y, 10, 10), 0),
            c.touch);
    }
}

TEST_F(FishBehaviour, SpeedAndTargetScaleBySizeAndLevel) {
    struct Case {
        bool shenghua;
        int level, kind, size;
        float speed, scale;
    };
    // The full scale is 0.35 per size class for sizes 1 to 3 (3 gives 1.05) and 2.0 for size 4,
    // while the brine shrimp has 1.0 at both sizes tried. Speed does not simply rise with the
    // level: the size 4 shark goes 2, 12, 2, 14 at levels 10, 17, 18 and 19, so neighbouring
    // levels have to be tested one by one.
    const Case cases[] = {
        {false, 1, enemy_parrot, 1, 4, 0.35f},     {false, 11, enemy_parrot, 1, 5, 0.35f},
        {false, 27, enemy_parrot, 1, 6, 0.35f},    {false, 35, enemy_parrot, 1, 7, 0.35f},
        {false, 10, enemy_tuna, 2, 2, 0.7f},       {false, 19, enemy_tuna, 2, 4, 0.7f},
        {false, 34, enemy_tuna, 3, 5, 1.05f},      {false, 40, enemy_tuna, 3, 6, 1.05f},
        {false, 10, enemy_shark, 4, 2, 2.0f},      {false, 17, enemy_shark, 4, 12, 2.0f},
        {false, 18, enemy_shark, 4, 2, 2.0f},      {false, 19, enemy_shark, 4, 14, 2.0f},
        {false, 33, enemy_orca, 4, 16, 2.0f},      {false, 35, enemy_orca, 4, 18, 2.0f},
        {false, 5, enemy_brineShrimp, 1, 4, 1.0f}, {false, 5, enemy_brineShrimp, 3, 2, 1.0f},
        {true, 27, enemy_lion, 2, 5, 0.7f},        {true, 12, enemy_marlin, 4, 12, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.shenghua ? "ShengHua" : "normal") << " level " << c.level
                                          << " kind " << c.kind << " size " << c.size);
        // A new play layer per row starts with an empty enemy list. That is why the count after
        // one spawn is 1 and the new fish is at index 0.
        GameLayer* gl = startPlay({.campaign = c.shenghua, .level = c.level, .otherUnlocked = 2, .lives = 3});
        ASSERT_NE(gl, nullptr);
        gl->spawnEnemies(c.kind, 1, 3, c.size, color_none, false);
        ASSERT_EQ(gl->enemyList->count(), 1);
        auto* fish = gl->enemyList->atAs<FishSprite>(0);
        EXPECT_EQ(fish->speed, c.speed);
        // A spawned fish starts at scale 0 and grows by an action. This must be read before any
        // frame runs.
        EXPECT_EQ(fish->scale(), 0);
        EXPECT_EQ(fish->sizeClass, c.size);
        EXPECT_EQ(fish->kind, c.kind);
        EXPECT_EQ(fish->parent(), gl->batchForKind(c.kind));
        EXPECT_EQ(gl->enemyCountBySize[c.size - 1], 1);
        // With this flag set the layer spawns and moves nothing more, while the actions already
        // running on the fish go on. The grow action can then finish undisturbed within the 36
        // frames.
        gl->leaving = true;
        frames(36); // 0.6 s
        EXPECT_FLOAT_EQ(fish->scale(), c.scale);
    }
}

// Sides 1 to 4 are top, bottom, left and right. A fish starts between 51 and 100 units outside the
// world on that side, so it swims into view and does not appear in the open sea.
TEST_F(FishBehaviour, SchoolsEnterFromOneEdgeBeyondIt) {
    GameLayer* gl = startPlay({.level = 3, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    const float W = gl->worldSize.width, H = gl->worldSize.height;
    for (int side = 1; side <= 4; ++side) {
        SCOPED_TRACE(::testing::Message() << "side " << side);
        // The four schools share one layer and none is removed, so each pass looks only at the
        // eight fish added from this index on.
        const int before = gl->enemyList->count();
        gl->spawnEnemies(enemy_parrot, 8, side, 1, color_none, false);
        ASSERT_EQ(gl->enemyList->count(), before + 8);
        // A set drops equal values, so its size is the number of different places along the edge.
        std::set<float> along;
        for (int i = before; i < before + 8; ++i) {
            df::Point p = gl->enemyList->atAs<FishSprite>(i)->position();
            switch (side) {
            case 1:
                EXPECT_TRUE(p.y >= H + 51 && p.y <= H + 100) << p.y;
                along.insert(p.x);
                break;
            case 2:
                EXPECT_TRUE(p.y >= -100 && p.y <= -51) << p.y;
                along.insert(p.x);
                break;
            case 3:
                EXPECT_TRUE(p.x >= -100 && p.x <= -51) << p.x;
                along.insert(p.y);
                break;
            case 4:
                EXPECT_TRUE(p.x >= W + 51 && p.x <= W + 100) << p.x;
                along.insert(p.y);
                break;
            }
            const float a = side <= 2 ? p.x : p.y;
            // The place along the edge is drawn from 800 by 480 units, whatever the size of the
            // world. A larger world is therefore entered near its lower left part.
            EXPECT_TRUE(a >= 0 && a < (side <= 2 ? 800 : 480)) << a;
        }
        // The places are random and two may fall together, so the test asks for more than four
        // different ones and not for all eight.
        EXPECT_GT(along.size(), 4u) << "each fish has its own place along the edge";
    }
    // Four schools of eight fish, all of size 1, give 32 at index 0. The counts are indexed by
    // size class minus one.
    EXPECT_EQ(gl->enemyCountBySize[0], 32);
}

TEST_F(FishBehaviour, ChaseAndFleeLastFixedTicks) {
    struct Case {
        int state, ticksToCruise;
    };
    // The numbers are the tick on which the state falls back to cruise. At 1/30 s a tick, a chase
    // lasts a little over one second and a flight a little over five.
    for (const Case& c : {Case{state_chase, 31}, Case{state_flee, 151}}) {
        SCOPED_TRACE(c.state == state_chase ? "chase" : "flee");
        GameLayer* gl = startPlay({.level = 5, .otherUnlocked = 2, .lives = 3});
        ASSERT_NE(gl, nullptr);
        placePlayer(gl, {800, 500});
        FishSprite* fish = placeEnemy(gl, enemy_parrot, 1, {600, 500});
        fish->state = c.state;
        // Starting at 1 runs one tick fewer than the limit: 30 for the chase. The state must still
        // hold then with stateTicks at 30, and the 31st call below both ends the state and clears
        // the counter.
        for (int i = 1; i < c.ticksToCruise; ++i)
            fish->behaviourTick(1 / 30.f);
        EXPECT_EQ(fish->state, c.state);
        EXPECT_EQ(fish->stateTicks, c.ticksToCruise - 1);
        fish->behaviourTick(1 / 30.f);
        EXPECT_EQ(fish->state, state_cruise);
        EXPECT_EQ(fish->stateTicks, 0);
    }
}

// A step moves the fish by its full speed on x and on y separately, not along the straight line to
// the player. From (400, 400) toward (500, 300) at speed 2 that gives (402, 398). Fleeing reverses
// both signs and also turns the fish to face left.
TEST_F(FishBehaviour, FollowAndEvadeStepTowardAndAwayFromThePlayer) {
    GameLayer* gl = startPlay({.level = 5, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    placePlayer(gl, {500, 300});
    FishSprite* fish = placeEnemy(gl, enemy_parrot, 2, {400, 400}); // speed 2
    fish->chasePlayer();
    EXPECT_EQ(fish->position(), df::Point(402, 398));
    EXPECT_TRUE(fish->facingRight);
    fish->fleePlayer();
    EXPECT_EQ(fish->position(), df::Point(400, 400));
    EXPECT_FALSE(fish->facingRight);
    // Within one step of the player on x: the first test passes it, the second brings it back.
    fish->setPosition(499, 300);
    // On x the fish goes from 499 to 501 and back to 499. On y it is level with the player and
    // ends where it began. A fish this close therefore hovers in place.
    fish->chasePlayer();
    EXPECT_EQ(fish->position(), df::Point(499, 300));
}

// Each fish follows the player of its own level, also while the next level's layer is being made
// (the loading screen makes it before the old scene has gone).
TEST_F(FishBehaviour, FishFollowTheirOwnLevelsPlayer) {
    GameLayer* gl = startPlay({.level = 5, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    placePlayer(gl, {500, 300});
    // The Ref keeps this second layer alive without showing it, so two layers with a player each
    // exist at the same time.
    df::Ref<GameLayer> next(GameLayer::create(testState()));
    ASSERT_NE(next.get(), nullptr);
    ASSERT_NE(next->player.get(), nullptr);
    // The two players stand in opposite directions from (400, 400). Were the fish to follow the
    // wrong player, the first one would land on (398, 402) and not on (402, 398), so a mix-up
    // cannot pass unnoticed.
    next->player->setPosition(100, 600);
    FishSprite* fish = placeEnemy(gl, enemy_parrot, 2, {400, 400}); // speed 2
    fish->chasePlayer();
    EXPECT_EQ(fish->position(), df::Point(402, 398));
    fish->fleePlayer();
    EXPECT_EQ(fish->position(), df::Point(400, 400));
    // The other layer's fish follow its player.
    next->spawnEnemies(enemy_parrot, 1, 1, 2, color_none, true, {400, 400});
    // The list hands back an untyped object, so it needs the cast. The fish just spawned is the
    // last entry.
    auto* other = static_cast<FishSprite*>(next->enemyList->last());
    // The same speed as the first fish keeps the expected step at 2 on each axis.
    other->speed = 2;
    other->chasePlayer();
    EXPECT_EQ(other->position(), df::Point(398, 402));
}

TEST_F(FishBehaviour, CruisingFishReactsToThePlayerNearby) {
    struct Case {
        bool shenghua;
        int level, stage, size;
        bool invincible;
        int state;
    };
    // A fish larger than the player's stage chases, one that is no larger flees. In the normal
    // campaign a small fish still cruises on at levels 1 and 3 and flees at level 4, while in
    // ShengHua it flees from level 1. An invincible player is not chased, and the size 4 fish at
    // level 12 cruises on even though it is larger than stage 3.
    const Case cases[] = {
        {false, 1, 1, 1, false, state_cruise},  {false, 3, 1, 1, false, state_cruise},
        {false, 4, 1, 1, false, state_flee},    {false, 1, 1, 2, false, state_chase},
        {false, 4, 2, 2, false, state_flee},    {false, 4, 1, 2, true, state_cruise},
        {false, 12, 3, 4, false, state_cruise}, {true, 1, 1, 1, false, state_flee},
        {true, 1, 1, 2, false, state_chase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.shenghua ? "ShengHua" : "normal") << " level " << c.level << " stage " << c.stage
                     << " size " << c.size << (c.invincible ? " invincible" : ""));
        GameLayer* gl = startPlay({.campaign = c.shenghua, .level = c.level, .otherUnlocked = 2, .lives = 3});
        ASSERT_NE(gl, nullptr);
        setStage(gl, c.stage);
        placePlayer(gl, {600, 300});
        gl->invincible = c.invincible;
        FishSprite* fish = placeEnemy(gl, enemy_parrot, c.size, {500, 300});
        // State and direction are set by hand, so the single tick starts from the same point in
        // all rows, whatever the spawn had chosen.
        fish->state = state_cruise;
        fish->direction = dir_stay;
        fish->behaviourTick(1 / 30.f);
        EXPECT_EQ(fish->state, c.state);
    }
}

TEST_F(FishBehaviour, EdgesTurnTheCruiseDirection) {
    struct Case {
        const char* name;
        int where; // 1 beyond left, 2 beyond right, 3 below, 4 above
        int direction;
        // A set, because some turns are random. Beyond the left or right edge the fish picks one
        // of three directions leading back, and beyond the bottom or top a diagonal leading
        // further out has one fixed answer. A sideways direction there may become any of the six.
        std::set<int> allowed;
    };
    const Case cases[] = {
        {"left edge, going left", 1, dir_left, {dir_right, dir_upRight, dir_downRight}},
        {"right edge, going right", 2, dir_right, {dir_left, dir_upLeft, dir_downLeft}},
        {"below, going down-left", 3, dir_downLeft, {dir_upRight}},
        {"below, going down-right", 3, dir_downRight, {dir_upRight}},
        {"below, going left", 3, dir_left, {0, 1, 2, 3, 4, 5}},
        {"above, going up-left", 4, dir_upLeft, {dir_downRight}},
        {"above, going right", 4, dir_right, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLayer* gl = startPlay({.level = 5, .otherUnlocked = 2, .lives = 3});
        ASSERT_NE(gl, nullptr);
        FishSprite* fish = placeEnemy(gl, enemy_parrot, 2, {0, 0});
        // The allowance beyond an edge is the fish's own scaled size, so it may leave the view
        // completely before it is turned back.
        const float w = fish->contentSize().width * fish->scale(),
                    h = fish->contentSize().height * fish->scale();
        const float W = gl->worldSize.width, H = gl->worldSize.height;
        // Index 0 is a filler, since the rows count their edges from 1. The points lie one unit
        // past the allowance, and the second table lies one unit inside it, so the two together
        // pin the limit on both sides.
        const df::Point at[5] = {{}, {-w - 1, 200}, {W + w + 1, 200}, {300, -h - 1}, {300, H + h + 1}};
        fish->setPosition(at[c.where]);
        fish->direction = c.direction;
        fish->state = state_stunned; // no step: only the edge check acts
        fish->behaviourTick(1 / 30.f);
        EXPECT_TRUE(c.allowed.count(fish->direction)) << "got " << fish->direction;
        EXPECT_EQ(fish->position(), at[c.where]);
        // Just inside the allowance nothing turns.
        const df::Point inside[5] = {{}, {-w + 1, 200}, {W + w - 1, 200}, {300, -h + 1}, {300, H + h - 1}};
        fish->setPosition(inside[c.where]);
        fish->direction = c.direction;
        fish->behaviourTick(1 / 30.f);
        EXPECT_EQ(fish->direction, c.direction);
    }
}

TEST_F(FishBehaviour, ShengHuaGuardEndsOnTheSixteenthTick) {
    GameLayer* gl = startPlay({.campaign = true, .level = 5, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    gl->spawnEnemies(enemy_tuna, 1, 3, 1, color_none, false);
    auto* fish = gl->enemyList->atAs<FishSprite>(0);
    ASSERT_TRUE(fish->untouchable);
    // A stunned fish takes no step, which leaves the guard counter as the one thing to watch over
    // these ticks.
    fish->state = state_stunned;
    // Fifteen ticks must leave the guard up and the sixteenth must take it down and clear its
    // counter, a little over half a second after the spawn.
    for (int i = 0; i < 15; ++i)
        fish->behaviourTick(1 / 30.f);
    EXPECT_TRUE(fish->untouchable);
    fish->behaviourTick(1 / 30.f);
    EXPECT_FALSE(fish->untouchable);
    EXPECT_EQ(fish->guardTicks, 0);
}

TEST_F(FishBehaviour, RemovalCallbacksKeepTheCountsInStep) {
    GameLayer* gl = startPlay({.level = 20, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    struct Case {
        int size;
        bool byMine;
        int countAfter;
    };
    // countAfter starts from the one fish placed below. A mined fish of size 1 and a size 4 fish
    // eaten by another leave the count at 1, while the other rows bring it to 0. The two removal
    // paths therefore do not treat the same sizes alike.
    for (const Case& c : {Case{1, true, 1}, Case{2, true, 0}, Case{4, true, 0}, Case{1, false, 0},
                          Case{3, false, 0}, Case{4, false, 1}}) {
        SCOPED_TRACE(::testing::Message() << "size " << c.size << (c.byMine ? " by a mine" : " by a fish"));
        // placeEnemy raises the count of its size, so clearing all four first makes the value
        // before the removal exactly 1.
        for (int& n : gl->enemyCountBySize)
            n = 0;
        FishSprite* fish = placeEnemy(gl, enemy_tuna, c.size, {300, 300});
        fish->untouchable = true;
        // Removal takes the fish out of the list and off its parent. This reference keeps it alive
        // for the checks that follow.
        df::Ref<FishSprite> hold(fish);
        if (c.byMine)
            gl->removeMinedEnemy(fish);
        else
            gl->removeEatenByEnemy(fish);
        EXPECT_FALSE(gl->enemyList->contains(fish));
        EXPECT_EQ(fish->parent(), nullptr);
        EXPECT_FALSE(fish->untouchable);
        EXPECT_FALSE(fish->isScheduled("doRandomAction"));
        EXPECT_EQ(gl->enemyCountBySize[c.size - 1], c.countAfter);
        // A second removal of the same fish changes nothing.
        gl->removeMinedEnemy(fish);
        // Several swallows may end on the same fish. If a repeated call were counted, a row that
        // stands at 0 would fall to -1.
        gl->removeEatenByEnemy(fish);
        EXPECT_EQ(gl->enemyCountBySize[c.size - 1], c.countAfter);
    }
}

// A fish that outlives its play layer (held elsewhere) does nothing on its tick.
TEST_F(FishBehaviour, FishWithoutAPlayLayerStandsStill) {
    GameLayer* gl = startPlay({.level = 5, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    df::Ref<FishSprite> fish(placeEnemy(gl, enemy_parrot, 2, {300, 300}));
    fish->state = state_chase;
    fish->direction = dir_left;
    // Running an empty layer replaces the play layer. The pool must then be drained and frames run
    // before the old layer is really gone, which the check on runningPlayLayer confirms.
    runLayer(df::Layer::create());
    sm().drainAutoreleasePool();
    frames(2);
    ASSERT_EQ(runningPlayLayer(), nullptr);
    fish->behaviourTick(1 / 30.f);
    fish->chasePlayer();
    fish->fleePlayer();
    EXPECT_EQ(fish->position(), df::Point(300, 300));
    EXPECT_EQ(fish->state, state_chase);
}

// With no player fish (a fish type outside 1..5) the food chain has nothing to do for the player.
TEST_F(FishBehaviour, NoPlayerFishNoPlayerSwallows) {
    GameLayer* gl = startPlay({.level = 5, .fish = 0, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    ASSERT_EQ(gl->player.get(), nullptr);
    FishSprite* fish = placeEnemy(gl, enemy_parrot, 2, {300, 300});
    fish->state = state_cruise;
    // These three calls work on the player, and without one they must return with nothing changed:
    // no fish marked as being swallowed and no loss begun.
    gl->checkPlayerContacts();
    gl->easeToStageScale();
    gl->losePlayer();
    EXPECT_FALSE(fish->untouchable);
    EXPECT_FALSE(gl->playerDying);
    fish->behaviourTick(1 / 30.f);
    fish->state = state_chase;
    fish->behaviourTick(1 / 30.f);
    // The sea still fills and its fish swim and eat each other.
    gl->introDone = true;
    // 1200 frames are 20 seconds of play, time enough for the spawning to bring in more than eight
    // fish.
    frames(60 * 20);
    EXPECT_GT(gl->enemyList->count(), 8);
}

} // namespace
