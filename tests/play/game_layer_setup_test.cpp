/*
 * Checks what a new play layer contains before much play has happened: the world picture, the fish
 * and effect batches, the player, the counts read from storage, the joystick, touch registration,
 * music and object lists. Tables of campaign, level, fish type and scheme are run through
 * startPlay, and the layer's fields and children are then compared with the expected values. State
 * and saved keys have to be written before that call, since creation reads them. Other tests
 * follow which play layer counts as running when scenes change and try combinations of settings
 * for missing assets.
 */
#include "engine/core/menu.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/play_ui.hpp"
#include "src/widgets/joystick.hpp"
#include "tests/support/play_fixture.hpp"
#include <algorithm>
#include <string>
#include <vector>

namespace {

using dftest::PlayOptions;
using SetupTest = dftest::PlayFixture;

// The picture number is the area, (level - 1) / 10 + 1, so level 10 still uses bg1 and level 11
// begins bg2. Campaign 1 takes the same number with -1 added to the name.
TEST_F(SetupTest, WorldPictureFollowsTheLevelAndCampaign) {
    struct Case {
        flag_t campaign;
        int lvl;
        const char* picture;
    };
    const Case cases[] = {
        {0, 1, "bg1.jpg"},   {0, 10, "bg1.jpg"},   {0, 11, "bg2.jpg"},   {0, 20, "bg2.jpg"},
        {0, 21, "bg3.jpg"},  {0, 30, "bg3.jpg"},   {0, 31, "bg4.jpg"},   {0, 40, "bg4.jpg"},
        {1, 1, "bg1-1.jpg"}, {1, 11, "bg2-1.jpg"}, {1, 30, "bg3-1.jpg"}, {1, 40, "bg4-1.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " level " + std::to_string(c.lvl));
        GameLayer* layer = startPlay({.campaign = c.campaign, .level = c.lvl, .unlocked = 12});
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(layer->world);
        EXPECT_EQ(layer->world->pictureName(), c.picture);
        EXPECT_EQ(layer->world->parent(), layer);
        EXPECT_EQ(layer->world->anchorPoint(), df::Point(0, 0));
        EXPECT_EQ(layer->world->position(), df::Point(0, 0));
        ASSERT_NE(layer->world->texture(), nullptr);
        // The world takes its size from the picture, and scrolling depends on that size. A picture
        // no wider than the 800 of the screen would leave nothing to scroll sideways.
        EXPECT_EQ(layer->worldSize, layer->world->texture()->size());
        EXPECT_GT(layer->worldSize.width, 800);
    }
}

TEST_F(SetupTest, ThirteenFishBatchesInDeclarationOrderForEachCampaign) {
    // These are the picture numbers in child order, which is deliberately not numeric order. All
    // the batches have zOrder 0, so their place among the children is the only thing that ranks
    // them.
    const int pictures[13] = {1, 6, 2, 5, 8, 4, 12, 10, 3, 7, 9, 11, 13};
    for (flag_t campaign : {flag_t(0), flag_t(1)}) {
        SCOPED_TRACE("campaign " + std::to_string(campaign));
        GameLayer* layer = startPlay({.campaign = campaign, .level = 12, .unlocked = 12});
        ASSERT_NE(layer, nullptr);
        // This list runs parallel to the numbers above: the entry at index 1 is batch 6 in both. A
        // change in the order has to be made in both lists.
        const GameLayer::Ref<df::SpriteBatch>* fields[13] = {
            &layer->fishBatch1, &layer->fishBatch6, &layer->fishBatch2,  &layer->fishBatch5,
            &layer->fishBatch8, &layer->fishBatch4, &layer->fishBatch12, &layer->fishBatch10,
            &layer->fishBatch3, &layer->fishBatch7, &layer->fishBatch9,  &layer->fishBatch11,
            &layer->fishBatch13};
        const auto& kids = layer->world->children();
        // The size is asserted before the loop indexes the first thirteen children.
        ASSERT_GE(kids.size(), 13u);
        for (int i = 0; i < 13; ++i) {
            const std::string want =
                std::string(campaign ? "fish/shfish" : "fish/fish") + std::to_string(pictures[i]) + ".png";
            EXPECT_EQ(kids[i], fields[i]->get()) << "batch " << i;
            EXPECT_EQ(kids[i]->pictureName(), want);
            EXPECT_EQ(kids[i]->zOrder(), 0);
        }
        // The effect batches come after the fish, in the order made.
        std::vector<std::string> rest;
        // Children of other classes may follow the fish, so only sprite batches are collected and
        // their relative order is what counts.
        for (std::size_t i = 13; i < kids.size(); ++i)
            if (std::string(kids[i]->className()) == "SpriteBatch")
                rest.push_back(kids[i]->pictureName());
        // The bubble picture appears twice because two separate batches are made from it.
        const std::vector<std::string> wantRest = {"tx/paopao2.png", "tx/paopao2.png", "tx/main.png",
                                                   "tx/chengjiu.pvr.ccz", "tx/baoza.png"};
        EXPECT_EQ(rest, wantRest);
        // This batch hangs on the layer and not on the world, so it does not move when the world
        // scrolls.
        EXPECT_EQ(layer->stunBubbleBatch->parent(), layer);
        EXPECT_EQ(layer->stunBubbleBatch->pictureName(), "tx/stunbubble1.png");
    }
}

// The fish type picks both the batch and the frame names, and the type number is not the batch
// number: type 2 uses picture 6 and type 5 uses picture 8. Campaign 1 keeps the mapping but
// changes the prefixes.
TEST_F(SetupTest, PlayerFishByFishTypeAndCampaign) {
    struct Case {
        int fish;
        flag_t campaign;
        int batchPicture;
        const char* firstFrame;
        const char* secondFrame;
    };
    const Case cases[] = {
        {1, 0, 1, "angelFish1.png", "angelFish2.png"},
        {2, 0, 6, "lion1.png", "lion2.png"},
        {3, 0, 2, "angler1.png", "angler2.png"},
        {4, 0, 5, "JohnDory1.png", "JohnDory2.png"},
        {5, 0, 8, "orca1.png", "orca2.png"},
        {1, 1, 1, "angelFish_sh1.png", "angelFish_sh2.png"},
        {2, 1, 6, "lion_sh1.png", "lion_sh2.png"},
        {3, 1, 2, "angler_sh1.png", "angler_sh2.png"},
        {4, 1, 5, "JohnDory_sh1.png", "JohnDory_sh2.png"},
        {5, 1, 8, "orca_sh1.png", "orca_sh2.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstFrame);
        // Both size stages start at 3 so that a reset can be seen. Starting play must bring the
        // current campaign's stage back to 1 and leave the other one at 3.
        testState().normalSizeStage = 3;
        testState().shengHuaSizeStage = 3;
        GameLayer* layer = startPlay({.campaign = c.campaign, .level = 12, .fish = c.fish, .unlocked = 12});
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(layer->player);
        FishSprite* p = layer->player;
        // The parent is checked before its picture is read. The fish belongs to the batch whose
        // picture holds its frames, not directly to the world.
        ASSERT_NE(p->parent(), nullptr);
        EXPECT_EQ(p->parent()->pictureName(), std::string(c.campaign ? "fish/shfish" : "fish/fish") +
                                                  std::to_string(c.batchPicture) + ".png");
        ASSERT_NE(p->displayFrame(), nullptr);
        EXPECT_EQ(p->displayFrame()->name(), c.firstFrame);
        EXPECT_EQ(p->speed, 14);
        EXPECT_EQ(layer->playerSize, p->contentSize());
        EXPECT_GT(layer->playerSize.width, 0);
        EXPECT_EQ(c.campaign ? testState().shengHuaSizeStage : testState().normalSizeStage, 1);
        EXPECT_EQ(c.campaign ? testState().normalSizeStage : testState().shengHuaSizeStage, 3);
        // The player is a fish sprite like the enemies, but it must stay out of the list that
        // holds them.
        EXPECT_FALSE(layer->enemyList->contains(p));
        // At 60 frames a second, nine frames are just enough for the animation to reach its second
        // picture.
        frames(9); // one swim frame lasts 0.15 s
        EXPECT_EQ(p->displayFrame()->name(), c.secondFrame);
        EXPECT_TRUE(missing().empty()) << *missing().begin();
    }
}

TEST_F(SetupTest, PlayerStartsFiftyUnitsAboveTheWorldAtMidScreen) {
    GameLayer* layer = startPlay({.level = 12, .unlocked = 12});
    ASSERT_TRUE(layer->player);
    EXPECT_EQ(layer->winWidth, 800);
    EXPECT_EQ(layer->winHeight, 480);
    // The start height depends on the picture. In a world 960 high the fish would begin at 1010,
    // and the drop of 465 units would bring it to 545.
    EXPECT_EQ(layer->player->position(), df::Point(400, layer->worldSize.height + 50));
    EXPECT_EQ(layer->playerPos, layer->player->position());
    EXPECT_FALSE(layer->introDone);
    EXPECT_EQ(layer->enemyColor, 6);
}

// A saved life count below one is raised to one, so 0 and -4 both start with a single life, while
// 1 and 7 stay as they are. Skill counts have no such floor: a saved zero remains zero.
TEST_F(SetupTest, SavedCountsAreReadAndALifeCountBelowOneBecomesOne) {
    struct Case {
        int saved;
        int lives;
    };
    for (const Case& c : {Case{0, 1}, Case{-4, 1}, Case{1, 1}, Case{7, 7}}) {
        SCOPED_TRACE("saved fishLife " + std::to_string(c.saved));
        store("fishLife", c.saved);
        store("skill1_count", 0);
        store("skill2_count", 5);
        store("skill3_count", 9);
        GameLayer* layer = startPlay({.level = 12, .unlocked = 12});
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(testState().lives, c.lives);
        EXPECT_EQ(testState().speedSkillUses, 0);
        EXPECT_EQ(testState().growthSkillUses, 5);
        EXPECT_EQ(testState().invincibilitySkillUses, 9);
        // The display must show the corrected count and not the saved one, so the correction has
        // to happen before the number is built.
        ASSERT_NE(layer->hud.livesNumber, nullptr);
        EXPECT_EQ(dftest::shownDigits(layer->hud.livesNumber), std::to_string(c.lives));
    }
}

// Nothing is saved in this test, so the values already in the state must survive creation. A read
// that fell back to zero for a missing key would wipe them out.
TEST_F(SetupTest, MissingKeysLeaveTheCountsUnchanged) {
    testState().lives = 4;
    testState().growthSkillUses = 2;
    startPlay({.level = 12, .unlocked = 12});
    EXPECT_EQ(testState().lives, 4);
    EXPECT_EQ(testState().growthSkillUses, 2);
    EXPECT_EQ(testState().speedSkillUses, 3);
}

// Creating a layer is not enough to make it the running one; it has to be in the scene on stage.
// The lookup must also return nullptr when the scene holds no play layer, and not a layer that has
// gone.
TEST_F(SetupTest, TheRunningPlayLayerIsTheOneOnStage) {
    GameLayer* first = startPlay({.level = 12, .unlocked = 12});
    ASSERT_EQ(runningPlayLayer(), first);
    // A second layer made while the first still runs (the next level's, say) does not take over.
    GameLayer* second = GameLayer::create(testState());
    // The new layer has no parent yet, so the test keeps it alive with its own reference while
    // frames run and scenes change. The release further down balances it once the scene holds the
    // layer.
    second->retain();
    EXPECT_EQ(runningPlayLayer(), first);
    // Each layer shows its own numbers: the second's never write into the first's, nor the reverse.
    EXPECT_NE(second->hud.livesNumber, first->hud.livesNumber);
    // Both layers were built from the same state, so the parents are compared to show that each
    // display hangs on its own layer.
    EXPECT_EQ(second->hud.livesNumber->parent(), second);
    EXPECT_EQ(first->hud.scoreNumber->parent(), first);
    runLayer(df::Layer::create()); // the first layer's scene goes away
    // A frame has to run before the change of scene is checked. From this point the pointer to the
    // first layer must not be used again.
    frames(1);
    EXPECT_EQ(runningPlayLayer(), nullptr) << "no play on stage";
    runLayer(second);
    frames(1);
    EXPECT_EQ(runningPlayLayer(), second);
    second->release();
    runLayer(df::Layer::create());
    frames(1);
    EXPECT_EQ(runningPlayLayer(), nullptr);
}

// A floating joystick has no fixed place: it follows the touch, and until one arrives it is hidden
// with its centre at the origin.
TEST_F(SetupTest, JoystickSchemeMakesAFloatingJoystick) {
    GameLayer* layer = startPlay({.level = 12, .scheme = 2, .unlocked = 12});
    ASSERT_TRUE(layer->joystick);
    Joystick* j = layer->joystick;
    EXPECT_EQ(j->parent(), layer);
    EXPECT_EQ(j->zOrder(), 1);
    EXPECT_TRUE(j->followTouch);
    EXPECT_EQ(j->radius, 60);
    EXPECT_EQ(j->centrePoint, df::Point(0, 0));
    EXPECT_FALSE(j->isVisible());
    ASSERT_NE(j->knobSprite, nullptr);
    EXPECT_EQ(j->knobSprite->pictureName(), "t_u_0.png");
    ASSERT_NE(j->getChildByTag(88), nullptr);
    EXPECT_EQ(j->getChildByTag(88)->pictureName(), "t_d.png");
    // The knob fades in rather than appearing at once. Its opacity is below 220 at first and
    // reaches that value after 48 frames, or 0.8 s at 60 frames a second.
    EXPECT_LT(j->knobSprite->opacity(), 220);
    frames(48); // 0.8 s
    EXPECT_EQ(j->knobSprite->opacity(), 220);
    // With the touch or tilt scheme the field must stay empty, so code that uses the joystick has
    // to test it first.
    for (int scheme : {1, 3}) {
        GameLayer* other = startPlay({.level = 12, .scheme = scheme, .unlocked = 12});
        EXPECT_FALSE(other->joystick) << "scheme " << scheme;
    }
}

TEST_F(SetupTest, OnlyTheTouchSchemeRegistersTheLayerForTouches) {
    for (int scheme : {1, 2, 3}) {
        SCOPED_TRACE("scheme " + std::to_string(scheme));
        GameLayer* layer = startPlay({.level = 12, .scheme = scheme, .unlocked = 12});
        bool found = false;
        for (const auto& e : sm().touchDispatcher().entries())
            if (e.alive && e.handler == static_cast<df::TouchHandler*>(layer)) {
                found = true;
                EXPECT_EQ(e.priority, -128);
                EXPECT_TRUE(e.swallows);
            }
        EXPECT_EQ(found, scheme == 1);
        // The accelerometer is enabled in all three schemes, so the tilt readings have to be
        // ignored elsewhere when another scheme is chosen.
        EXPECT_TRUE(layer->isAccelerometerEnabled());
    }
}

TEST_F(SetupTest, CreationStartsMusicSetsTheClockFontAndSchedulesTheTick) {
    GameLayer* layer = startPlay({.level = 12, .unlocked = 12});
    EXPECT_EQ(backend().audio().music, "sound/menuMusic.mp3");
    EXPECT_TRUE(backend().audio().musicLoop);
    // The default font is a setting of the menu item class and not of this layer. It is therefore
    // read through the class, and it is the same font and size that the clock label uses.
    EXPECT_EQ(df::TextMenuItem::defaultFontName(), playui::kTextFont);
    EXPECT_EQ(df::TextMenuItem::defaultFontSize(), 26);
    EXPECT_TRUE(layer->isScheduled("update"));
    // The enemy list must exist and be empty from the start; the lists below are checked only for
    // existence.
    EXPECT_EQ(layer->enemyList->count(), 0);
    for (const df::ObjectArray* list :
         {layer->scoreTextList.get(), layer->bubbleList.get(), layer->decorBubbleList.get(),
          layer->mineList.get(), layer->dangerSignList.get(), layer->puffList.get(),
          layer->particleList.get(), layer->praiseList.get()})
        EXPECT_NE(list, nullptr);
    // The addresses are compared, so the layer has to share the scene manager's frame cache and
    // not keep a copy.
    EXPECT_EQ(layer->frameCache, &sm().frameCache());
}

TEST_F(SetupTest, NoMusicWhenMusicIsOff) {
    testState().musicOn = 0;
    startPlay({.level = 12, .unlocked = 12});
    EXPECT_FALSE(backend().audio().isMusicPlaying());
}

// Two campaigns, five fish and three schemes make thirty starts. Each one must run without the
// fixture noting an asset that could not be found.
TEST_F(SetupTest, NoMissingAssetsInPlayForEitherCampaignAnyFishOrScheme) {
    for (flag_t campaign : {flag_t(0), flag_t(1)})
        for (int fish = 1; fish <= 5; ++fish)
            for (int scheme = 1; scheme <= 3; ++scheme) {
                SCOPED_TRACE("campaign " + std::to_string(campaign) + " fish " + std::to_string(fish) +
                             " scheme " + std::to_string(scheme));
                // Level 10 and level 1 of area 4 cover the clock and the highest world.
                startPlay({.campaign = campaign,
                           .level = fish % 2 ? 10 : 31,
                           .fish = fish,
                           .scheme = scheme,
                           .unlocked = 12});
                // Seventy frames are 35 ticks, four more than the drop-in takes, so ordinary play
                // has begun before the check.
                frames(70);
                ASSERT_TRUE(missing().empty()) << "missing: " << *missing().begin();
            }
}

TEST_F(SetupTest, DescribeFieldsNamesEveryScalarField) {
    // The sink has one overload for each kind of value and keeps only the names. Arrays arrive as
    // a pointer with a length and count as a single name.
    struct Names : df::FieldSink {
        std::vector<std::string> names;
        void field(const char* n, int) override { names.push_back(n); }
        void field(const char* n, float) override { names.push_back(n); }
        void field(const char* n, double) override { names.push_back(n); }
        void field(const char* n, bool) override { names.push_back(n); }
        void field(const char* n, df::Point) override { names.push_back(n); }
        void field(const char* n, df::Size) override { names.push_back(n); }
        void field(const char* n, const std::string&) override { names.push_back(n); }
        void field(const char* n, const int*, int) override { names.push_back(n); }
        void field(const char* n, const float*, int) override { names.push_back(n); }
    } sink;
    GameLayer* layer = startPlay({.level = 12, .unlocked = 12});
    layer->describeFields(sink);
    // The order does not matter and extra names are allowed. A field that is renamed or no longer
    // reported makes the test fail and print its name.
    for (const char* want :
         {"growthProgress", "introDone",    "introTicks",    "waveTick",      "enemyCountBySize",
          "worldOffsetX",   "worldOffsetY", "worldSize",     "playerPos",     "playerSize",
          "leaving",        "playerDying",  "touchTargetX",  "tiltVelocityY", "clockSeconds",
          "enemyColor",     "bobDir3",      "skillPercent2", "stunTick",      "hugeColor",
          "worldOrigin",    "winWidth"})
        EXPECT_NE(std::find(sink.names.begin(), sink.names.end(), want), sink.names.end()) << want;
}

} // namespace
