/*
 * Checks the loading screen by itself and through the switch to the screen it leads to. A test
 * fills testState() first, makes the layer with its destination, runs it and then steps frames,
 * because the layer's own frame count moves the strip and the fish. On the 97th frame the layer
 * resets itself and asks for the next scene, and on the 98th that scene runs. Pictures are looked
 * up by file name among the layer's children, and the set of missing assets shows whether a chosen
 * picture could be found.
 */
#include "src/app/scene_registry.hpp"
#include "src/menus/loading_layer.hpp"
#include "src/menus/main_menu.hpp"
#include "src/play/game_layer.hpp"
#include "tests/support/play_fixture.hpp"
#include <string>
#include <vector>

namespace {

using LoadingTest = dftest::EngineFixture;

// Searches direct children only and returns the first match in child order, so of two sprites
// sharing a picture it finds the earlier one. Null means no such child, which the cases without a
// card rely on.
df::Node* childWithPicture(const df::Node* layer, const std::string& picture) {
    for (df::Node* c : layer->children())
        if (c->pictureName() == picture)
            return c;
    return nullptr;
}

TEST_F(LoadingTest, LevelCardByAreaAndCampaign) {
    struct Case {
        flag_t campaign;
        int lvl;
        const char* picture;
        const char* name;
    };
    // Level 9 has card t29 but level 10 has t20, not t30, which belongs to level 30. Level 11
    // starts again at t1, while its name picture is z21. The second campaign puts "sh" before the
    // card and shares the name pictures: level 20 shows t10 or sht10, with z20 for both.
    const Case cases[] = {
        {0, 1, "t21.png", "z1.png"},     {0, 9, "t29.png", "z9.png"},     {0, 10, "t20.png", "z10.png"},
        {0, 11, "t1.png", "z21.png"},    {0, 15, "t5.png", "z25.png"},    {0, 20, "t10.png", "z20.png"},
        {0, 21, "t31.png", "z31.png"},   {0, 30, "t30.png", "z30.png"},   {0, 31, "t41.png", "z41.png"},
        {0, 40, "t40.png", "z40.png"},   {1, 1, "sht21.png", "z1.png"},   {1, 20, "sht10.png", "z20.png"},
        {1, 23, "sht33.png", "z33.png"}, {1, 40, "sht40.png", "z40.png"}, {1, 37, "sht47.png", "z47.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.name);
        // The campaign flag and the level must be set before the layer is made, since the card is
        // looked for right after it runs. The conditional picks which field is assigned, so the
        // other campaign's level keeps its older value.
        testState().shengHuaCampaign = c.campaign;
        (c.campaign ? testState().shengHuaLevel : testState().normalLevel) = c.lvl;
        LoadingLayer* layer = run(LoadingLayer::create(testState(), LoadingDestination::Play));
        ASSERT_NE(layer, nullptr);
        df::Node* card = childWithPicture(layer, c.picture);
        df::Node* name = childWithPicture(layer, c.name);
        ASSERT_NE(card, nullptr);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(card->position(), df::Point(400, 320));
        EXPECT_EQ(name->position(), df::Point(400, 197));
        EXPECT_GT(card->contentSize().width, 0);
        // The streamed message is evaluated only when the expectation fails, so begin() is never
        // dereferenced on an empty set.
        EXPECT_TRUE(missing().empty()) << *missing().begin();
    }
}

TEST_F(LoadingTest, CardFrameAndStripArePlaced) {
    LoadingLayer* layer = run(LoadingLayer::create(testState(), LoadingDestination::Play));
    std::vector<df::Node*> frames_;
    for (df::Node* c : layer->children())
        if (c->pictureName() == "xuanguan/xiaokuang.png")
            frames_.push_back(c);
    ASSERT_EQ(frames_.size(), 2u);
    // The two halves of the frame mirror each other about the screen's middle: 400 - 341.5 and
    // 458.5 - 400 are both 58.5. One picture serves for both, the second flipped.
    EXPECT_EQ(frames_[0]->position(), df::Point(341.5f, 270));
    EXPECT_EQ(frames_[1]->position(), df::Point(458.5f, 270));
    EXPECT_FALSE(static_cast<df::Sprite*>(frames_[0])->isFlipX());
    EXPECT_TRUE(static_cast<df::Sprite*>(frames_[1])->isFlipX());
    ASSERT_NE(childWithPicture(layer, "bg.jpg"), nullptr);
    EXPECT_EQ(childWithPicture(layer, "bg.jpg")->position(), df::Point(400, 240));
    ASSERT_NE(childWithPicture(layer, "mainmenu/loading1.png"), nullptr);
    EXPECT_EQ(childWithPicture(layer, "mainmenu/loading1.png")->position(), df::Point(400, 50));
    EXPECT_EQ(layer->stripSprite->parent(), layer->stripBatch.get());
    EXPECT_EQ(layer->stripSprite->position(), df::Point(25, 16));
    EXPECT_EQ(layer->stripSprite->anchorPoint(), df::Point(0, 0));
    // The strip starts with no width and is anchored at its left edge, so widening the texture
    // rectangle makes it grow to the right.
    EXPECT_EQ(layer->stripSprite->textureRect(), df::Rect(0, 0, 0, 75));
    EXPECT_EQ(layer->stripFish->position(), df::Point(49, 60));
    EXPECT_EQ(layer->stripFish->pictureName(), "mainmenu/fish1.png");
}

TEST_F(LoadingTest, StripAndFishAdvanceEachFrame) {
    LoadingLayer* layer = run(LoadingLayer::create(testState(), LoadingDestination::Play));
    frames(1);
    EXPECT_EQ(layer->loadFrames, 1);
    // The fish's x is set from the frame count, not added to its starting 49: after one frame it
    // stands at 7.42, level with the width of the strip.
    EXPECT_EQ(layer->stripFish->position(), df::Point(7.42f, 60));
    EXPECT_EQ(layer->stripSprite->textureRect(), df::Rect(0, 0, 7.42f, 75));
    frames(95);
    EXPECT_EQ(layer->loadFrames, 96);
    // The comparison is exact, so the width has to come from one multiplication by the frame
    // count, 96 * 7.42 or about 712.3. Adding 7.42 up frame by frame could round differently and
    // fail here.
    EXPECT_EQ(layer->stripSprite->textureRect().size.width, 96 * 7.42f);
}

TEST_F(LoadingTest, SwitchIsAskedOnThe97thFrameAndPlayRunsFromThe98th) {
    testState().normalLevel = 12;
    testState().normalUnlocked = 12;
    testState().playerFish = 1;
    testState().controlScheme = 1;
    const std::uint64_t start = sm().frameCount();
    LoadingLayer* layer = run(LoadingLayer::create(testState(), LoadingDestination::Play));
    // Holds the layer across the scene switch so the pointer stays valid; the release at the end
    // balances it.
    layer->retain();
    frames(96);
    EXPECT_STREQ(baseLayer()->className(), "LoadingLayer");
    frames(1); // the 97th: asked, still drawn with the old scene and an empty strip
    EXPECT_EQ(sm().frameCount() - start, 97u);
    EXPECT_STREQ(baseLayer()->className(), "LoadingLayer");
    // The count is back at zero and the update is unscheduled, so the switch is not asked for a
    // second time.
    EXPECT_EQ(layer->loadFrames, 0);
    EXPECT_FALSE(layer->isScheduled("update"));
    EXPECT_EQ(layer->stripSprite->textureRect().size.width, 0);
    EXPECT_EQ(layer->stripFish->x(), 0);
    EXPECT_EQ(runningPlayLayer(), nullptr) << "made while asking, not running yet";
    frames(1);
    ASSERT_NE(baseLayer(), nullptr);
    EXPECT_STREQ(baseLayer()->className(), "GameLayer");
    auto* play = static_cast<GameLayer*>(baseLayer());
    EXPECT_EQ(play, runningPlayLayer());
    EXPECT_EQ(play->world->pictureName(), "bg2.jpg");
    EXPECT_TRUE(missing().empty()) << *missing().begin();
    layer->release();
}

TEST_F(LoadingTest, BackToTheMenuLoadsNoAtlasesAndShowsNoCard) {
    const std::size_t framesBefore = sm().frameCache().size();
    LoadingLayer* layer = run(LoadingLayer::create(testState(), LoadingDestination::MainMenu));
    // The layer is read again after the 98 frames, when the menu has taken its place, so the test
    // keeps a reference of its own.
    df::Ref<LoadingLayer> keep = layer;
    EXPECT_EQ(sm().frameCache().size(), framesBefore);
    std::vector<std::string> pictures;
    for (df::Node* c : layer->children())
        pictures.push_back(c->pictureName());
    const std::vector<std::string> want = {"bg.jpg", "mainmenu/loading1.png", "mainmenu/loading2.png",
                                           "mainmenu/fish1.png"};
    // Comparing the whole list fixes the number and order of the children too, so an extra card,
    // name or frame picture would fail.
    EXPECT_EQ(pictures, want);
    frames(98);
    EXPECT_FALSE(layer->isScheduled("update"));
    ASSERT_NE(baseLayer(), nullptr);
    EXPECT_STREQ(baseLayer()->className(), "MainMenu");
    EXPECT_TRUE(missing().empty()) << *missing().begin();
}

TEST_F(LoadingTest, GoesWhereItWasToldWhenMadeWhateverTheStateSaidBefore) {
    struct Case {
        LoadingDestination destination;
        int fieldBefore;     // a value left by an earlier loading screen or a script's `set`
        const char* arrives; // the screen it goes on to
        bool showsCard;
    };
    // Both destinations meet both 1 and 2 in the field, so a layer that followed the old field
    // instead of its argument would fail in some row.
    const Case cases[] = {
        {LoadingDestination::Play, 2, "GameLayer", true},
        {LoadingDestination::MainMenu, 1, "MainMenu", false},
        {LoadingDestination::Play, 1, "GameLayer", true},
        {LoadingDestination::MainMenu, 2, "MainMenu", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrives);
        testState().normalLevel = 3;
        testState().playerFish = 1;
        testState().controlScheme = 1;
        testState().loadingDestination = c.fieldBefore;
        LoadingLayer* layer = run(LoadingLayer::create(testState(), c.destination));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->destination(), c.destination);
        // The dump's and the replay files' Loading_type follow the screen made last.
        EXPECT_EQ(testState().loadingDestination, int(c.destination));
        EXPECT_EQ(childWithPicture(layer, "xuanguan/xiaokuang.png") != nullptr, c.showsCard);
        testState().loadingDestination = c.fieldBefore; // changed under it: read no more
        frames(98);
        ASSERT_NE(baseLayer(), nullptr);
        EXPECT_STREQ(baseLayer()->className(), c.arrives);
        EXPECT_TRUE(missing().empty()) << *missing().begin();
    }
}

TEST_F(LoadingTest, OpenedByNameItGoesWhereTheOutsideFieldSays) {
    // A script's `set Loading_type N` then `run LoadingLayer`.
    for (const LoadingDestination d : {LoadingDestination::Play, LoadingDestination::MainMenu}) {
        testState().loadingDestination = int(d);
        // Only the class name and the state are passed, so the destination can come from nowhere
        // but the field set above. The scene is inspected without being run.
        df::Scene* scene = makeSceneForClass("LoadingLayer", testState());
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->children().size(), 1u);
        auto* layer = dynamic_cast<LoadingLayer*>(scene->children()[0]);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->destination(), d);
    }
}

TEST_F(LoadingTest, NoMissingAssetsOnTheLoadingScreenForAnyLevel) {
    for (flag_t campaign : {flag_t(0), flag_t(1)})
        for (int lvl = 1; lvl <= 40; ++lvl) {
            SCOPED_TRACE("campaign " + std::to_string(campaign) + " level " + std::to_string(lvl));
            testState().shengHuaCampaign = campaign;
            (campaign ? testState().shengHuaLevel : testState().normalLevel) = lvl;
            run(LoadingLayer::create(testState(), LoadingDestination::Play));
            // Two frames stay far short of the 97th, so no next screen is made and a missing
            // picture here belongs to the loading screen.
            frames(2);
            ASSERT_TRUE(missing().empty()) << *missing().begin();
        }
}

} // namespace
