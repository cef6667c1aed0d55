/*
 * Exercises the control-scheme dialog and the fish, area and level selection screens one by one,
 * building each directly instead of walking there through the earlier ones. Saved progress goes
 * into the store before a screen is created, because creation is when the counters are taken over.
 * Simulated presses, taps and swipes then drive the screen, and the results are read from the
 * shared state, the layer's own nodes, the recorded sounds and the class of the incoming screen.
 * Many tests loop over a table of cases on one fixture, so a case must set again whatever state an
 * earlier one may have changed.
 */
#include "engine/core/menu.hpp"
#include "src/menus/area_select_layer.hpp"
#include "src/menus/carousel.hpp"
#include "src/menus/fish_select_layer.hpp"
#include "src/menus/level_select_layer.hpp"
#include "src/menus/loading_layer.hpp"
#include "src/menus/main_menu.hpp"
#include "src/menus/scheme_select_layer.hpp"
#include "src/state/game_state.hpp"
#include "tests/frontend/front_support.hpp"
#include <algorithm>
#include <string>
#include <vector>

namespace {

// The tests drop the result of takeEffects() just before a step, so that comparing the next result
// with this sound covers that step alone.
constexpr const char* kClick = "sound/Quest_create.mp3";
using SelectionTest = dftest::EngineFixture;

// --- Control-scheme dialog ---

TEST_F(SelectionTest, ControlSchemeButtonsResumeSetTheSchemeAndSplitIntoFishSelection) {
    struct Case {
        const char* button;
        int scheme;
    };
    const Case cases[] = {
        {"mainmenu/caozuo1.png", 1}, {"mainmenu/caozuo3.png", 2}, {"mainmenu/caozuo5.png", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Start unpaused, so that the pause asserted below can only come from the campaign button.
        sm().resume();
        run(MainMenu::create(testState()));
        frames(1);
        ASSERT_TRUE(press("mainmenu/putongmoshi.png"));
        ASSERT_TRUE(sm().isPaused());
        backend().audio().takeEffects();
        ASSERT_TRUE(press(c.button));
        EXPECT_FALSE(sm().isPaused()) << "resumed before the scene is replaced";
        frames(1);
        EXPECT_EQ(testState().controlScheme, c.scheme);
        EXPECT_EQ(front::incomingClass(), "XuanFishLayer");
        EXPECT_EQ(backend().audio().takeEffects(), std::vector<std::string>{kClick});
        // The incoming class can be read one frame after the press, but the new screen becomes the
        // base layer only when the transition has run out, hence the extra frames.
        frames(50);
        ASSERT_STREQ(baseLayer()->className(), "XuanFishLayer");
        EXPECT_TRUE(dialogs().empty());
    }
}

// --- Fish selection ---

TEST_F(SelectionTest, FishButtonsUseTheCampaignsFramesAndAreAllEnabled) {
    struct Case {
        flag_t campaign;
        int levels;
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {0, 1, {"tianshi2.png", "shi1.png", "diaoyu1.png", "fang1.png", "jing1.png"}},
        {1, 40, {"shtianshi2.png", "shshi1.png", "shdiaoyu1.png", "shfang1.png", "shjing1.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.campaign));
        testState().shengHuaCampaign = c.campaign;
        store("level_count", c.levels);
        auto* f = run(FishSelectLayer::create(testState()));
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(f->fishItems[i]->pictureName(), c.frames[i]);
            // Progress does not matter for the fish: the first case has a counter of just 1, and
            // still all five buttons must be enabled.
            EXPECT_TRUE(f->fishItems[i]->isEnabled());
        }
        EXPECT_EQ(f->fishMenus[0]->position(), df::Point(270, 201));
        EXPECT_EQ(f->fishMenus[3]->position(), df::Point(370, 72));
        EXPECT_TRUE(missing().empty()) << *missing().begin();
    }
}

TEST_F(SelectionTest, FishButtonsSwayAtTheirOwnPaceFishTwoStartingLeft) {
    auto* f = run(FishSelectLayer::create(testState()));
    frames(1);
    // After a single frame the offset equals one step, so these values give each fish's speed, and
    // the sign gives the side it sets off to.
    const float expected[5] = {0.2f, -0.3f, 0.25f, 0.3f, 0.2f};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(f->fishItems[i]->x(), expected[i]) << "fish " << i + 1;
    // Fish 3 moves 0.25 a frame, so 400 frames cover 100 units. A full swing from one side to the
    // other and back is 24 units, which makes about four swings, enough to meet both limits. The
    // tolerance below is that same single step.
    float lo = 0, hi = 0;
    for (int n = 0; n < 400; ++n) {
        frames(1);
        lo = std::min(lo, f->fishItems[2]->x());
        hi = std::max(hi, f->fishItems[2]->x());
        EXPECT_EQ(f->fishItems[2]->y(), 0.f);
    }
    // The step that passes 6 is taken back in the same frame, so the sway stays within one step of 6.
    EXPECT_GE(hi, 6.f - 0.25f);
    EXPECT_LE(hi, 6.f + 0.25f);
    EXPECT_LE(lo, -6.f + 0.25f);
    EXPECT_GE(lo, -6.f - 0.25f);
}

TEST_F(SelectionTest, FirstRunHintOnlyWhileBothCountersAreOne) {
    struct Case {
        int normal;
        int shenghua;
        bool hint;
    };
    const Case cases[] = {{1, 1, true}, {2, 1, false}, {1, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.normal) + "/" + std::to_string(c.shenghua));
        store("level_count", c.normal);
        store("level1_count", c.shenghua);
        // The state is deliberately set to 1 against the store. With 2 in the store, a screen that
        // relied on the state's old value would still show the hint, so the second and third rows
        // fail unless the stored counters are used.
        testState().normalUnlocked = testState().shengHuaUnlocked = 1;
        auto* fish = run(FishSelectLayer::create(testState()));
        EXPECT_EQ(front::byPicture(fish, "yindao/yindao1.png").size(), c.hint ? 1u : 0u);
        EXPECT_EQ(bool(fish->hint.hand), c.hint);
        auto* bg = run(AreaSelectLayer::create(testState()));
        EXPECT_EQ(front::byPicture(bg, "yindao/yindao2.png").size(), c.hint ? 1u : 0u);
        testState().seaArea = 1;
        auto* guan = run(LevelSelectLayer::create(testState()));
        EXPECT_EQ(front::byPicture(guan, "yindao/yindao3.png").size(), c.hint ? 1u : 0u);
        EXPECT_EQ(front::byPicture(guan, "shou1.png").size(), c.hint ? 1u : 0u);
    }
}

TEST_F(SelectionTest, HintHandTurnsIntoThePressingHandAfterItsMove) {
    auto* f = run(FishSelectLayer::create(testState()));
    ASSERT_TRUE(f->hint.hand);
    // As a child of the fifth fish's button, the hand sways along with it, and its position is
    // relative to that button.
    EXPECT_EQ(f->hint.hand->parent(), f->fishItems[4]);
    EXPECT_FALSE(f->hint.pressed->isVisible());
    // Frames 71 and 73 bracket the moment of the change: at the first the moving hand still shows,
    // at the second the pressing hand has taken its place.
    frames(71);
    EXPECT_TRUE(f->hint.hand->isVisible());
    frames(2);
    EXPECT_FALSE(f->hint.hand->isVisible());
    EXPECT_TRUE(f->hint.pressed->isVisible());
    EXPECT_EQ(f->hint.pressed->position(), df::Point(-100, 100));
}

TEST_F(SelectionTest, FishChoiceAndBackLeadOnThroughTheSplitRows) {
    struct Case {
        const char* press;
        int fish;
        const char* next;
    };
    const Case cases[] = {{"jing1.png", 5, "XuanBGLayer"},
                          {"shi1.png", 2, "XuanBGLayer"},
                          {"mainmenu/btn_back0.png", 0, "MainMenu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        // Cleared for every case, so the back button's row can show that leaving the screen picks
        // no fish. The scheme set next must come through unchanged on all three ways out.
        testState().playerFish = 0;
        testState().controlScheme = 2;
        run(FishSelectLayer::create(testState()));
        frames(1);
        ASSERT_TRUE(press(c.press));
        EXPECT_EQ(testState().playerFish, c.fish);
        frames(1);
        EXPECT_EQ(front::incomingClass(), c.next);
        frames(50);
        EXPECT_STREQ(baseLayer()->className(), c.next);
        EXPECT_EQ(testState().controlScheme, 2);
    }
}

// --- Area selection ---

df::Sprite* card(AreaSelectLayer* l, int k) {
    return l->card(k);
}

TEST_F(SelectionTest, AreaCardsLocksAndPicturesFollowTheCampaignsProgress) {
    struct Case {
        flag_t campaign;
        int normal;
        int shenghua;
        // Cards 2, 3 and 4 in this order, hence the index k - 2 below. Card 1 has no entry, as its
        // padlock is not checked.
        std::vector<bool> locked;
        int firstPicture;
    };
    // Only the counter of the campaign being played opens areas: {1, 11, 1} stays fully locked
    // although the normal counter has reached 11. Cards 2, 3 and 4 open at 11, 21 and 31, and the
    // rows just below those values, such as 10 and 20, guard against being off by one.
    const Case cases[] = {
        {0, 1, 1, {true, true, true}, 1},
        {0, 11, 1, {false, true, true}, 1},
        {0, 31, 1, {false, false, false}, 1},
        {1, 11, 1, {true, true, true}, 5},
        {1, 5, 21, {false, false, true}, 5},
        // Each area opens one past the last level of the one before it, in both campaigns.
        {0, 10, 1, {true, true, true}, 1},
        {0, 20, 1, {false, true, true}, 1},
        {0, 21, 1, {false, false, true}, 1},
        {0, 30, 1, {false, false, true}, 1},
        {1, 1, 10, {true, true, true}, 5},
        {1, 1, 11, {false, true, true}, 5},
        {1, 1, 20, {false, true, true}, 5},
        {1, 1, 21, {false, false, true}, 5},
        {1, 1, 30, {false, false, true}, 5},
        {1, 1, 31, {false, false, false}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.campaign) + " " + std::to_string(c.normal) + "/" +
                     std::to_string(c.shenghua));
        testState().shengHuaCampaign = c.campaign;
        store("level_count", c.normal);
        store("level1_count", c.shenghua);
        auto* l = run(AreaSelectLayer::create(testState()));
        EXPECT_EQ(testState().normalUnlocked, c.normal);
        EXPECT_EQ(testState().shengHuaUnlocked, c.shenghua);
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(card(l, k)->pictureName(),
                      "xuanguan/bg" + std::to_string(c.firstPicture + k - 1) + ".png");
            // The cards stand 345 apart from the screen's centre: 400, 745, 1090 and 1435. Later
            // tests tap at 745 to reach the neighbour of the selected card.
            EXPECT_EQ(card(l, k)->position(), df::Point(400 + 345.f * (k - 1), 240));
            EXPECT_EQ(card(l, k)->scale(), k == 1 ? 1.3f : 1.0f);
        }
        for (int k = 2; k <= 4; ++k) {
            auto locks = front::byPicture(card(l, k), "xuanguan/suo.png");
            EXPECT_EQ(locks.size(), c.locked[k - 2] ? 1u : 0u) << "card " << k;
            if (!locks.empty()) {
                EXPECT_EQ(locks[0]->position(), df::Point(108.5f, 138));
            }
        }
        EXPECT_EQ(l->strip.pageDot()->position(), df::Point(325, 30));
        EXPECT_TRUE(missing().empty()) << *missing().begin();
    }
}

// One touch on the area strip: down at (400, 240), moves (each followed by some frames), up.
struct SwipeCase {
    const char* name;
    int normal, shenghua; // saved progress counters
    flag_t campaign;
    // The number of frames decides whether the zoom started by one move has finished when the next
    // arrives: 20 are enough, 1 is not.
    std::vector<std::pair<float, int>> moves; // x of a move event, frames after it
    // A tap is judged by the travel from the touch down to this point, so it may differ from the
    // last move's x.
    float endX;
    int selected; // card at 1.3 once everything has settled
    bool opens;   // the level selection comes next
};

TEST_F(SelectionTest, AreaSwipeAndTapEdgeCases) {
    // Steps are taken by move events and opening happens on release. The row that moves back level
    // with the start therefore steps nowhere and, released at 400, still counts as a tap and opens
    // the area. The row with a second move after one frame ends on card 2 and not 3, since that
    // move falls into the running zoom.
    const SwipeCase cases[] = {
        {"tap on the selected first card opens it", 1, 1, 0, {}, 400, 1, true},
        {"travel 4.9 to the right truncates to 4: a tap", 1, 1, 0, {}, 404.9f, 1, true},
        {"travel 4.9 to the left: a tap", 1, 1, 0, {}, 395.1f, 1, true},
        {"travel 5 to the right: no tap", 1, 1, 0, {}, 405, 1, false},
        {"travel 5 to the left: no tap", 1, 1, 0, {}, 395, 1, false},
        {"first run: a swipe does nothing", 1, 1, 0, {{300, 20}}, 300, 1, false},
        {"one move left steps one card", 11, 1, 0, {{300, 20}}, 300, 2, false},
        {"a second move during the zoom is ignored", 11, 1, 0, {{300, 1}, {250, 20}}, 250, 2, false},
        {"moves after each finished zoom keep stepping",
         31,
         1,
         0,
         {{300, 20}, {290, 20}, {280, 20}},
         280,
         4,
         false},
        {"left on the last card keeps it",
         31,
         1,
         0,
         {{300, 20}, {290, 20}, {280, 20}, {270, 20}},
         270,
         4,
         false},
        {"right on the first card keeps it", 11, 1, 0, {{500, 20}}, 500, 1, false},
        {"a move back level with the start does nothing", 11, 1, 0, {{400, 20}}, 400, 1, true},
        {"ShengHua progress lets normal swipes work", 1, 2, 0, {{300, 20}}, 300, 2, false},
    };
    for (const SwipeCase& c : cases) {
        SCOPED_TRACE(c.name);
        testState().shengHuaCampaign = c.campaign;
        // No card has the number 0, so the value afterwards tells an opened area from a refused
        // one.
        testState().seaArea = 0;
        store("level_count", c.normal);
        store("level1_count", c.shenghua);
        auto* l = run(AreaSelectLayer::create(testState()));
        frames(1);
        touchDown(400, 240);
        frames(1);
        for (auto [x, n] : c.moves) {
            touchMove(x, 240);
            frames(n);
        }
        touchUp(c.endX, 240);
        frames(2);
        EXPECT_EQ(front::incomingClass(), c.opens ? "XuanGuanLayer" : "");
        EXPECT_EQ(testState().seaArea, c.opens ? 1 : 0);
        // The level selection is already coming in, so the strip's resting place is checked only
        // for cases that stay.
        if (c.opens)
            continue;
        frames(20);
        EXPECT_EQ(l->selectedCard(), c.selected);
        // The dot moves 50 for each card, so card 4 puts it at 325 + 150 = 475, while the strip
        // itself slides until the selected card is at 400.
        EXPECT_EQ(l->strip.pageDot()->x(), 325.f + 50.f * (c.selected - 1));
        EXPECT_EQ(card(l, c.selected)->x(), 400.f);
    }
}

TEST_F(SelectionTest, TapsOnOtherCardsSelectFirstAndOpenOnlyUnlockedAreas) {
    struct Case {
        flag_t campaign;
        int normal;
        int shenghua;
        int cardTapped;
        bool opens;
    };
    const Case cases[] = {
        {0, 11, 1, 2, true}, {0, 11, 1, 3, false},
        {1, 5, 1, 2, false},                      // ShengHua progress 1: area 2 locked though swipes work
        {1, 1, 13, 2, true}, {0, 1, 1, 2, false}, // first run: card 2 ignores taps entirely
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.campaign) + " card " + std::to_string(c.cardTapped));
        testState().shengHuaCampaign = c.campaign;
        testState().seaArea = 0;
        store("level_count", c.normal);
        store("level1_count", c.shenghua);
        auto* l = run(AreaSelectLayer::create(testState()));
        frames(1);
        // Bring the card next to the selected one into reach by tapping it, then tap it centred.
        const bool firstRun = c.normal == 1 && c.shenghua == 1;
        for (int step = 2; step <= c.cardTapped; ++step) {
            backend().audio().takeEffects();
            // One spacing right of the centre, where the next card stands again after each step.
            // Card 3 thus takes two taps here, one for card 2 and one for itself.
            tap(745, 240);
            frames(20);
            EXPECT_EQ(backend().audio().takeEffects(),
                      firstRun ? std::vector<std::string>{} : std::vector<std::string>{kClick});
        }
        EXPECT_EQ(l->selectedCard(), firstRun ? 1 : c.cardTapped);
        // On a first run card 1 is still in the middle, and a tap there would open area 1 and say
        // nothing about card 2.
        if (firstRun)
            continue;
        backend().audio().takeEffects();
        tap(400, 240);
        // The click is heard for a locked area too, so the sound alone does not show that a tap
        // was accepted.
        EXPECT_EQ(backend().audio().takeEffects(), std::vector<std::string>{kClick});
        frames(1);
        EXPECT_EQ(front::incomingClass(), c.opens ? "XuanGuanLayer" : "");
        EXPECT_EQ(testState().seaArea, c.opens ? c.cardTapped : 0);
    }
}

TEST_F(SelectionTest, SwipeHandlerSwallowsAtMenuPriorityYetTheBackButtonWorks) {
    // Stands in for any handler behind the screen. Registered at priority 0, it comes after the
    // screen's -128 and counts only the touches the screen lets through.
    struct Probe : df::TouchHandler {
        int began = 0;
        bool onTouchBegan(df::Touch&) override {
            ++began;
            return true;
        }
    } probe;
    for (int screen = 0; screen < 2; ++screen) {
        SCOPED_TRACE(screen == 0 ? "area selection" : "level selection");
        testState().seaArea = 1;
        df::Layer* l = screen == 0 ? static_cast<df::Layer*>(run(AreaSelectLayer::create(testState())))
                                   : static_cast<df::Layer*>(run(LevelSelectLayer::create(testState())));
        bool found = false;
        // The dispatcher's list can hold entries that are no longer alive, so these are passed
        // over. The layer is cast to its handler base because that part of the object may have
        // another address than the layer itself.
        for (const auto& e : sm().touchDispatcher().entries())
            if (e.alive && e.handler == static_cast<df::TouchHandler*>(l)) {
                found = true;
                EXPECT_EQ(e.priority, -128);
                EXPECT_TRUE(e.swallows);
            }
        EXPECT_TRUE(found);
        sm().touchDispatcher().addTargetedHandler(&probe, 0, false);
        probe.began = 0;
        tap(10, 10);
        EXPECT_EQ(probe.began, 0) << "swallowed by the screen";
        // The probe lives on the stack, so it has to be out of the dispatcher before anything
        // below can return from the test, and before the second round adds it again.
        sm().touchDispatcher().removeHandler(&probe);
        ASSERT_TRUE(press("mainmenu/btn_back0.png"));
        frames(1);
        EXPECT_EQ(front::incomingClass(), screen == 0 ? "XuanFishLayer" : "XuanBGLayer");
        // Lets the transition end before the next round puts up its own screen.
        frames(50);
    }
}

TEST(SwipeScheme, TapTravelIsTruncatedBeforeItIsCompared) {
    struct Case {
        float dx;
        bool tap;
    };
    const Case cases[] = {{0, true},  {4, true},   {4.99f, true}, {-4.99f, true},
                          {5, false}, {-5, false}, {200, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        // The end point is also 200 lower than the start, which must not matter: only horizontal
        // travel decides. 4.99 is cut to 4 and is a tap, while 5 is not.
        EXPECT_EQ(swipe::isTap({100, 100}, {100 + c.dx, 300}), c.tap);
    }
    // The strip follows the finger, so a move to the right gives -1, the previous card, and a move
    // to the left +1, the next. Purely vertical movement gives 0.
    EXPECT_EQ(swipe::stepDirection({100, 0}, {101, 0}), -1);
    EXPECT_EQ(swipe::stepDirection({100, 0}, {99, 0}), +1);
    EXPECT_EQ(swipe::stepDirection({100, 0}, {100, 50}), 0);
    // Indices run from 1 to the count and stop at both ends: 1 - 1 stays 1, and 4 + 1 of 4 stays
    // 4.
    EXPECT_EQ(swipe::steppedIndex(1, -1, 4), 1);
    EXPECT_EQ(swipe::steppedIndex(4, +1, 4), 4);
    EXPECT_EQ(swipe::steppedIndex(2, +1, 5), 3);
}

// --- Level selection ---

TEST_F(SelectionTest, LevelStripStartsOnPageOneWithMirroredEvenFrames) {
    testState().seaArea = 1;
    auto* l = run(LevelSelectLayer::create(testState()));
    // The frames come in pairs, one per page, with the pairs centred 345 apart from 400. On the
    // shown page they stand 117 to each side, at 283 and 517. The others are scaled to 0.4, and so
    // is their offset: 117 * 0.4 = 46.8, which puts the second pair at 745 - 46.8 = 698.2 and 745
    // + 46.8 = 791.8.
    const float xs[10] = {283, 517, 698.2f, 791.8f, 1043.2f, 1136.8f, 1388.2f, 1481.8f, 1733.2f, 1826.8f};
    for (int s = 1; s <= 10; ++s) {
        SCOPED_TRACE(s);
        df::Sprite* f = l->levelFrame(s);
        EXPECT_FLOAT_EQ(f->x(), xs[s - 1]);
        EXPECT_EQ(f->y(), 240.f);
        EXPECT_EQ(f->isFlipX(), s % 2 == 0);
        EXPECT_EQ(f->scale(), s <= 2 ? 1.0f : 0.4f);
        // Picture and name are children of the frame, so they shrink and move with it.
        EXPECT_EQ(l->levelPictures[s - 1]->parent(), f);
        EXPECT_EQ(l->levelLabels[s - 1]->parent(), f);
    }
    // The frame is symmetric, so the mirrored even frames keep their picture and name at its middle.
    EXPECT_EQ(l->levelPictures[0]->position(), df::Point(117, 231));
    EXPECT_EQ(l->levelPictures[2]->position(), df::Point(117, 231));
    EXPECT_EQ(l->levelPictures[1]->position(), df::Point(117, 231));
    EXPECT_EQ(l->levelLabels[3]->position(), df::Point(117, 104));
    EXPECT_EQ(l->strip.pageDot()->position(), df::Point(300, 30));
    EXPECT_EQ(l->shownPage(), 1);
}

TEST_F(SelectionTest, LevelPicturesAndNamesByAreaAndCampaign) {
    struct Case {
        flag_t campaign;
        int area;
        const char* first;
        const char* tenth;
        const char* firstName;
        const char* tenthName;
    };
    // The numbers in these names are not level numbers. The first slot of area 2 is level 11, yet
    // it shows t1 and z21, and area 1 shows t21 beside z1. The second campaign puts sh before the
    // pictures but shares the names, so an expected value cannot be worked out from the level
    // alone.
    const Case cases[] = {
        {0, 1, "t21.png", "t20.png", "z1.png", "z10.png"},
        {0, 2, "t1.png", "t10.png", "z21.png", "z20.png"},
        {0, 3, "t31.png", "t30.png", "z31.png", "z30.png"},
        {1, 4, "sht41.png", "sht40.png", "z41.png", "z40.png"},
        {1, 2, "sht1.png", "sht10.png", "z21.png", "z20.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.campaign) + " area " + std::to_string(c.area));
        testState().shengHuaCampaign = c.campaign;
        testState().seaArea = c.area;
        auto* l = run(LevelSelectLayer::create(testState()));
        EXPECT_EQ(l->levelPictures[0]->pictureName(), c.first);
        EXPECT_EQ(l->levelPictures[9]->pictureName(), c.tenth);
        EXPECT_EQ(l->levelLabels[0]->pictureName(), c.firstName);
        EXPECT_EQ(l->levelLabels[9]->pictureName(), c.tenthName);
        EXPECT_TRUE(missing().empty()) << *missing().begin();
    }
}

TEST_F(SelectionTest, PadlocksMarkEveryLockedLevel) {
    struct Case {
        flag_t campaign;
        int area;
        int normal;
        int shenghua;
        // The value 11 lies past the last slot and means that no level is locked.
        int firstLockedSlot;
    };
    // With a counter of 13, area 2 has levels 11 to 13 open, so slot 4, level 14, is the first
    // locked one. An area not reached yet still shows no padlock on its first slot: area 3 with a
    // counter of 5 starts locking at slot 2.
    const Case cases[] = {
        {0, 1, 4, 1, 5},   {1, 2, 1, 13, 4}, {0, 4, 40, 1, 11},
        {0, 2, 40, 1, 11}, {0, 3, 5, 40, 2}, {1, 3, 40, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.campaign) + " area " + std::to_string(c.area));
        testState().shengHuaCampaign = c.campaign;
        testState().seaArea = c.area;
        store("level_count", c.normal);
        store("level1_count", c.shenghua);
        auto* l = run(LevelSelectLayer::create(testState()));
        for (int s = 1; s <= 10; ++s) {
            auto locks = front::byPicture(l->levelPictures[s - 1], "xuanguan/suo.png");
            EXPECT_EQ(locks.size(), s >= c.firstLockedSlot ? 1u : 0u) << "slot " << s;
            if (!locks.empty()) {
                EXPECT_EQ(locks[0]->scale(), 0.6f);
                EXPECT_EQ(locks[0]->position(), df::Point(92.5f, 66));
            }
        }
    }
}

TEST_F(SelectionTest, EnteringALevelSetsTheCampaignsLevelAndGoesThroughLoading) {
    struct Case {
        const char* name;
        flag_t campaign;
        int area;
        int normal;
        int shenghua;
        int page;
        // 283 is the left frame of the shown page and 517 the right one.
        float tapX;
        int want;
    };
    // Page p shows slots 2p - 1 and 2p, and the level is 10 * (area - 1) + slot. In the last row
    // page 5 and the right frame give slot 10, so area 4 yields 30 + 10 = 40.
    const Case cases[] = {
        {"area 1 level 4", 0, 1, 4, 1, 2, 517, 4},
        {"ShengHua area 2 level 12", 1, 2, 1, 13, 1, 517, 12},
        {"ShengHua area 2 level 13", 1, 2, 1, 13, 2, 283, 13},
        {"first run level 1", 0, 1, 1, 1, 1, 283, 1},
        {"all open: area 4 level 40", 0, 4, 40, 1, 5, 517, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testState().shengHuaCampaign = c.campaign;
        testState().seaArea = c.area;
        testState().normalLevel = testState().shengHuaLevel = 1;
        // Set to another value first, so that the 1 expected below must have been written by
        // entering the level.
        testState().loadingDestination = 2;
        testState().musicOn = 1;
        store("level_count", c.normal);
        store("level1_count", c.shenghua);
        run(MainMenu::create(testState())); // starts the menu music
        auto* l = run(LevelSelectLayer::create(testState()));
        frames(1);
        for (int p = 2; p <= c.page; ++p) {
            // After each slide the following pair is again centred on 745, so the same x works for
            // every further page.
            tap(698.2f, 240); // the small frame right of the shown page
            frames(20);
        }
        ASSERT_EQ(l->shownPage(), c.page);
        ASSERT_EQ(backend().audio().music, "sound/menuMusic.mp3");
        tap(c.tapX, 240);
        // The choice is stored during the tap itself, before another frame is run.
        EXPECT_EQ(c.campaign ? testState().shengHuaLevel : testState().normalLevel, c.want);
        EXPECT_EQ(c.campaign ? testState().normalLevel : testState().shengHuaLevel, 1)
            << "the other campaign's level is untouched";
        EXPECT_EQ(testState().loadingDestination, 1);
        EXPECT_EQ(backend().audio().music, "") << "menu music stops before loading";
        // One frame is enough here, as the loading screen replaces the selection without a
        // transition. That is why incomingClass() is expected to be empty at the end.
        frames(1);
        EXPECT_STREQ(baseLayer()->className(), "LoadingLayer");
        auto* loading = dynamic_cast<LoadingLayer*>(baseLayer());
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(loading->destination(), LoadingDestination::Play);
        EXPECT_EQ(front::incomingClass(), "");
    }
}

TEST_F(SelectionTest, LockedLevelsAndSmallFramesDoNotEnter) {
    testState().seaArea = 1;
    // Levels 1 to 4 are open, which makes slot 5, the left frame of page 3, the first locked one.
    store("level_count", 4);
    auto* l = run(LevelSelectLayer::create(testState()));
    frames(1);
    tap(698.2f, 240); // slot 3 is small: shows page 2, enters nothing
    EXPECT_EQ(testState().normalLevel, 1);
    frames(20);
    EXPECT_EQ(l->shownPage(), 2);
    tap(698.2f, 240); // slot 5 small again: page 3
    frames(20);
    ASSERT_EQ(l->shownPage(), 3);
    backend().audio().takeEffects();
    tap(283, 240); // slot 5, level 5, locked
    frames(1);
    // A locked level gives the click as well, but the screen stays and the level keeps its value.
    EXPECT_EQ(backend().audio().takeEffects(), std::vector<std::string>{kClick});
    EXPECT_STREQ(baseLayer()->className(), "XuanGuanLayer");
    EXPECT_EQ(testState().normalLevel, 1);
    // The dot starts at 300 and moves 50 a page, so page 3 is at 300 + 2 * 50 = 400.
    EXPECT_EQ(l->strip.pageDot()->position(), df::Point(400, 30));
}

TEST_F(SelectionTest, FirstRunLevelScreenReactsOnlyToLevelOne) {
    // No counters are stored in this test, which counts as a first run.
    testState().seaArea = 1;
    auto* l = run(LevelSelectLayer::create(testState()));
    frames(1);
    touchDown(600, 240);
    frames(1);
    touchMove(400, 240);
    frames(1);
    touchUp(400, 240);
    frames(20);
    EXPECT_EQ(l->shownPage(), 1) << "no swipe on a first run";
    backend().audio().takeEffects();
    tap(517, 240);
    EXPECT_TRUE(backend().audio().takeEffects().empty()) << "slot 2 takes no taps on a first run";
    // Together with the 23 frames run above, these outlast the hand's move, so the pressing hand
    // must be showing by now.
    frames(52);
    EXPECT_FALSE(l->hint.hand->isVisible());
    EXPECT_TRUE(l->hint.pressed->isVisible());
    EXPECT_EQ(l->hint.pressed->position(), df::Point(300, 140));
}

TEST_F(SelectionTest, EnteringWithMusicOffLeavesTheAudioAlone) {
    testState().seaArea = 1;
    testState().musicOn = 0;
    run(LevelSelectLayer::create(testState()));
    frames(1);
    // Comparing the number of starts also catches a track that was started and stopped again,
    // which the empty music name alone would not reveal.
    const long starts = backend().audio().musicStarts;
    tap(283, 240);
    EXPECT_EQ(testState().normalLevel, 1);
    EXPECT_EQ(testState().loadingDestination, 1);
    EXPECT_EQ(backend().audio().musicStarts, starts);
    EXPECT_EQ(backend().audio().music, "");
}

} // namespace
