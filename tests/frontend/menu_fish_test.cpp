// The main menu's aquarium fish on their own: the cruise tick, turning at the design screen's
// edges, the second campaign's guard and the mouth contact.
#include "src/menus/menu_fish.hpp"
#include "src/state/game_state.hpp"
#include "tests/support/test_support.hpp"
#include <algorithm>
#include <vector>

namespace {

class MenuFishTest : public dftest::EngineFixture {
  protected:
    // Each call builds a new host layer and puts the fish on it. The plist has to be in the frame
    // cache before orca1.png is looked up there, since a null frame yields no fish and addChild
    // would then get a null pointer.
    MenuFish* makeFish() {
        sm().frameCache().addFramesFromFile("fish/fish8.plist");
        df::Layer* host = run(df::Layer::create());
        MenuFish* f = MenuFish::createFish(sm().frameCache().frame("orca1.png"), testState());
        EXPECT_NE(f, nullptr);
        host->addChild(f);
        return f;
    }
};

TEST_F(MenuFishTest, NullFrameGivesNoFish) {
    EXPECT_EQ(MenuFish::createFish(nullptr, testState()), nullptr);
}

TEST_F(MenuFishTest, FirstTickOnlyStartsCruisingThenEachTickMovesSpeed) {
    MenuFish* f = makeFish();
    f->direction = dir_upRight;
    f->setPosition(400, 240);
    f->activate();
    // The first tick is spent on changing the state to cruise, so the position must still be the
    // start. Only the next frames add 2 on both axes.
    frames(2);
    EXPECT_EQ(f->state, state_cruise);
    EXPECT_EQ(f->position(), df::Point(400, 240));
    frames(2);
    EXPECT_EQ(f->position(), df::Point(402, 242));
    EXPECT_TRUE(f->facingRight);
    EXPECT_TRUE(f->isFlipX());
}

TEST_F(MenuFishTest, TurnsAtTheFixedDesignEdges) {
    struct Case {
        const char* name;
        df::Point at;
        int direction;
        std::vector<int> allowed;
    };
    MenuFish* f = makeFish();
    const float w = f->contentSize().width, h = f->contentSize().height;
    // The points off the screen lie more than a whole fish size past an edge, such as 801 + w on
    // the right. The side edges accept three new directions, the lower and upper ones a single
    // direction each.
    const Case cases[] = {
        {"beyond the right edge", {801 + w, 240}, dir_right, {0, 1, 2}},
        {"beyond the left edge", {-1 - w, 240}, dir_left, {3, 4, 5}},
        {"below, going down-left", {400, -1 - h}, dir_downLeft, {4}},
        {"above, going up-left", {400, 481 + h}, dir_upLeft, {5}},
        {"inside the screen", {400, 240}, dir_left, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f->state = state_pick; // no move on this tick
        f->direction = c.direction;
        f->setPosition(c.at);
        f->behaviourTick(0);
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), f->direction), c.allowed.end())
            << f->direction;
    }
}

TEST_F(MenuFishTest, AfterAShengHuaGameNewFishAreGuardedUntilTheirSixteenthTick) {
    testState().shengHuaCampaign = 1;
    MenuFish* f = makeFish();
    EXPECT_TRUE(f->untouchable);
    // Fifteen direct ticks must leave the guard on, and the sixteenth drops it and leaves the
    // counter at 0.
    for (int i = 0; i < 15; ++i)
        f->behaviourTick(0);
    EXPECT_TRUE(f->untouchable);
    f->behaviourTick(0);
    EXPECT_FALSE(f->untouchable);
    EXPECT_EQ(f->guardTicks, 0);
    testState().shengHuaCampaign = 0;
    MenuFish* g = makeFish();
    EXPECT_FALSE(g->untouchable);
}

TEST_F(MenuFishTest, MouthBoxTouchesOnlyOnTheFacingSide) {
    MenuFish* a = makeFish();
    MenuFish* b = makeFish();
    a->setScale(1);
    b->setScale(1);
    const float w = a->contentSize().width;
    a->setPosition(400, 240);
    a->facingRight = false;
    // The mouth lies a third of the width from a's centre, here at 400 - w / 3. One unit further
    // puts b off that exact point, where the strict comparisons would fail.
    b->setPosition(400 - w / 3 - 1, 240);
    EXPECT_TRUE(MenuFish::mouthNear(a, b, 0));
    // From here the mouth is 4w/3 - 1 away when a faces left, but only 2w/3 - 1 once it faces
    // right.
    b->setPosition(400 + w - 1, 240); // on a's tail side: only a mouth turned right reaches it
    EXPECT_FALSE(MenuFish::mouthNear(a, b, 0));
    a->facingRight = true;
    EXPECT_TRUE(MenuFish::mouthNear(a, b, 0));
    b->setPosition(400 + w / 3, 240); // the mouth centre on b's centre: no strict test holds
    EXPECT_FALSE(MenuFish::mouthNear(a, b, 0));
}

} // namespace
