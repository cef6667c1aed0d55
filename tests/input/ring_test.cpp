// The focus ring on the two swipe screens tells the truth: after any number of steps, by key or
// by swipe, it sits on a card in the middle of the screen, and Return enters exactly that card.
#include "src/menus/area_select_layer.hpp"
#include "src/menus/level_select_layer.hpp"
#include "src/state/game_state.hpp"
#include "tests/support/test_support.hpp"
#include <algorithm>
#include <cmath>
#include <string>

namespace {

enum class Way { Key, Swipe };

class Ring : public dftest::EngineFixture {
  protected:
    void key(df::Key k) {
        sm().queueKey(k, true);
        sm().queueKey(k, false);
        frames(1);
    }
    // One step toward the last card (+1) or the first (-1), then the zoom's time.
    void step(Way way, int dir) {
        if (way == Way::Key) {
            key(dir > 0 ? df::Key::Right : df::Key::Left);
        } else {
            // A finger moving left steps toward the last card.
            const float from = dir > 0 ? 600 : 300, to = dir > 0 ? 500 : 400;
            touchDown(from, 240);
            frames(1);
            touchMove(to, 240);
            frames(1);
            touchUp(to, 240);
        }
        frames(24);
    }
    // The ring, brought up by a key that moves nothing on these screens (a swipe hides it).
    df::Node* shownRing() {
        if (!sm().focus().isShown())
            key(df::Key::Down);
        return sm().focus().node();
    }
    // Every walk on a fresh start of each campaign: `walk(campaign, way, dirs)` with the steps
    // (+1 toward the last card, -1 back) of one row: n right, or five right and then n left.
    template <class Walk> void forEachWalk(Walk walk) {
        std::vector<std::vector<int>> rows;
        for (int n = 0; n <= 5; ++n)
            rows.push_back(std::vector<int>(std::size_t(n), 1));
        for (int n = 1; n <= 5; ++n) {
            std::vector<int> dirs(5, 1);
            dirs.insert(dirs.end(), std::size_t(n), -1);
            rows.push_back(dirs);
        }
        for (int campaign = 0; campaign <= 1; ++campaign)
            for (Way way : {Way::Key, Way::Swipe})
                for (const std::vector<int>& dirs : rows) {
                    const auto left = std::count(dirs.begin(), dirs.end(), -1);
                    SCOPED_TRACE(::testing::Message()
                                 << (campaign ? "ShengHua" : "normal") << ", "
                                 << (way == Way::Key ? "keys" : "swipes") << ", "
                                 << (long(dirs.size()) - left) << " right then " << left << " left");
                    resetGameState(testState());
                    testState().shengHuaCampaign = flag_t(campaign);
                    walk(campaign, way, dirs);
                }
    }
};

TEST_F(Ring, LevelScreenRingIsOnAShownCardAndReturnEntersIt) {
    forEachWalk([&](int campaign, Way way, const std::vector<int>& dirs) {
        testState().seaArea = 1;
        // Levels 1..7 open, 8..10 locked.
        store(campaign ? "level1_count" : "level_count", 7);
        LevelSelectLayer* screen = run(LevelSelectLayer::create(testState()));
        frames(5);
        // The model: keys walk the slots, a swipe turns the page and keeps the ring's side.
        int slot = 1;
        for (int dir : dirs) {
            step(way, dir);
            if (way == Way::Key)
                slot = std::clamp(slot + dir, 1, 10);
            else
                slot = std::clamp(slot + 2 * dir, slot % 2 ? 1 : 2, slot % 2 ? 9 : 10);
        }
        ASSERT_EQ(sm().runningScene()->children().front(), screen);
        EXPECT_EQ(screen->ringedSlot(), slot);
        df::Node* ring = shownRing();
        ASSERT_EQ(ring, screen->levelFrame(slot)) << "the ring is on the slot the steps reach";
        // The oracle of "shown": the page's two frames are big and lie either side of the middle.
        EXPECT_EQ(ring->scale(), LevelSelectLayer::kShownScale);
        EXPECT_LT(std::fabs(ring->x() - 400), 150.0f) << "a shown card, not a clipped side card";
        EXPECT_EQ(screen->shownPage(), (slot + 1) / 2);

        const int levelBefore = campaign ? testState().shengHuaLevel : testState().normalLevel;
        key(df::Key::Return);
        frames(2);
        const bool open = slot <= 7;
        if (open) {
            EXPECT_EQ(campaign ? testState().shengHuaLevel : testState().normalLevel, slot)
                << "Return entered the ringed level";
            EXPECT_STREQ(baseLayer()->className(), "LoadingLayer");
        } else {
            EXPECT_EQ(campaign ? testState().shengHuaLevel : testState().normalLevel, levelBefore)
                << "a locked level stays shut";
            EXPECT_EQ(baseLayer(), screen);
            EXPECT_EQ(sm().focus().node(), screen->levelFrame(slot)) << "the ring stays";
        }
    });
}

TEST_F(Ring, AreaScreenRingIsOnTheCentredCardAndReturnEntersIt) {
    forEachWalk([&](int campaign, Way way, const std::vector<int>& dirs) {
        // Areas 1..3 open, 4 locked.
        store(campaign ? "level1_count" : "level_count", 25);
        AreaSelectLayer* screen = run(AreaSelectLayer::create(testState()));
        frames(5);
        int card = 1;
        for (int dir : dirs) {
            step(way, dir);
            card = std::clamp(card + dir, 1, 4);
        }
        EXPECT_EQ(screen->ringedCard(), card);
        df::Node* ring = shownRing();
        ASSERT_EQ(ring, screen->card(card));
        EXPECT_EQ(ring->x(), 400) << "the centred card";
        EXPECT_EQ(ring->scale(), AreaSelectLayer::kSelectedScale);

        key(df::Key::Return);
        frames(2);
        if (card <= 3) {
            EXPECT_EQ(testState().seaArea, card) << "Return entered the ringed area";
            EXPECT_NE(sm().transition(), nullptr) << "on its way to the level selection";
        } else {
            EXPECT_NE(testState().seaArea, card) << "a locked area stays shut";
            EXPECT_EQ(sm().transition(), nullptr);
            EXPECT_EQ(baseLayer(), screen);
        }
    });
}

// A tap on a side card turns to it and the ring goes with it, to the card tapped.
TEST_F(Ring, TapOnASideCardTakesTheRingThere) {
    testState().seaArea = 1;
    store("level_count", 10);
    LevelSelectLayer* screen = run(LevelSelectLayer::create(testState()));
    frames(5);
    const df::Point side = screen->levelFrame(4)->position(); // slot 4, page 2's right card
    tap(side.x, side.y);
    frames(24);
    EXPECT_EQ(screen->shownPage(), 2);
    EXPECT_EQ(shownRing(), screen->levelFrame(4));
}

// Return while the strip still turns: the area strip waits for the card to reach the middle, the
// level strip enters the ringed level at once.
TEST_F(Ring, ReturnWhileTheStripTurns) {
    for (bool areaScreen : {true, false}) {
        SCOPED_TRACE(areaScreen ? "area screen" : "level screen");
        resetGameState(testState());
        testState().seaArea = 1;
        store("level_count", 25);
        CarouselScreen* screen =
            areaScreen ? static_cast<CarouselScreen*>(run(AreaSelectLayer::create(testState())))
                       : static_cast<CarouselScreen*>(run(LevelSelectLayer::create(testState())));
        frames(5);
        // Onto the second page's first card: one step on the area strip, two on the level strip.
        for (int i = areaScreen ? 1 : 2; i > 0; --i)
            key(df::Key::Right);
        ASSERT_EQ(screen->strip.shownPage(), 0) << "still turning";
        key(df::Key::Return);
        frames(2);
        if (areaScreen) {
            EXPECT_EQ(testState().seaArea, 1);
            EXPECT_EQ(sm().transition(), nullptr);
            frames(24);
            key(df::Key::Return);
            frames(2);
            EXPECT_EQ(testState().seaArea, 2) << "once in the middle, Return enters it";
        } else {
            EXPECT_EQ(testState().normalLevel, 3);
            EXPECT_STREQ(baseLayer()->className(), "LoadingLayer");
        }
    }
}

} // namespace
