/*
 * Plays the tutorial of a first play through real touches, tilts and keys, and checks what it
 * shows, which buttons it enables and when enemies may start to spawn. The layer's tutorialStep
 * runs from 0 to 6: step 1 waits for the fish to move away, steps 2 to 4 each wait for a skill,
 * step 5 closes and 6 means it is over. Tests call startPlay() first, since the helpers work on
 * the layer it stores, and then alternate input with untilStep(), which also checks that nothing
 * spawns early.
 */
#include "engine/core/scene_manager.hpp"
#include "tests/support/play_fixture.hpp"
#include <map>

namespace {

using dftest::PlayFixture;

// A tutorial anchor that counts how often each child is asked to leave.
class CountingAnchor : public df::Node {
  public:
    // Keyed by the child's address. A child never removed reads as 0 through operator[].
    std::map<df::Node*, int> removals;
    void removeChild(df::Node* child, bool cleanup = true) override {
        ++removals[child];
        // The base class still does the removal, so the tutorial behaves as it would with its own
        // anchor.
        df::Node::removeChild(child, cleanup);
    }
};

class Tutorial : public PlayFixture {
  protected:
    std::vector<df::ImageMenuItem*> allButtons() {
        // The order is fixed, so two lists of enabled flags taken at different times can be
        // compared entry by entry.
        return {layer->hud.skillButton1,   layer->hud.skillButton2,  layer->hud.skillButton3,
                layer->hud.musicOnButton,  layer->hud.soundOnButton, layer->hud.musicOffButton,
                layer->hud.soundOffButton, layer->hud.pauseButton};
    }
    df::ImageMenuItem* button(int i) {
        // Takes 1 to 3; other numbers also give the third button.
        return i == 1   ? layer->hud.skillButton1.get()
               : i == 2 ? layer->hud.skillButton2.get()
                        : layer->hud.skillButton3.get();
    }
    df::Sprite* panel(int i) { return layer->tutorialPanels[i]; }
    // False both for a missing panel and for one that has been taken off the anchor.
    bool onAnchor(int i) { return panel(i) && panel(i)->parent() == layer->tutorialAnchor.get(); }
    // Ticks until the tutorial reaches `step`; the number of ticks taken, or -1 past the cap.
    int untilStep(int step, int cap = 400) {
        for (int t = 0; t < cap; ++t) {
            // Tested before ticking, so a step already reached gives 0. The result counts only
            // ticks made by this call.
            if (layer->tutorialStep >= step)
                return t;
            ticks(1);
            // Looked at again after the tick, because the tick that reaches step 6 is also the one
            // after which spawning is allowed.
            if (layer->tutorialStep < 6) {
                EXPECT_FALSE(layer->isScheduled("enemy_zl")) << "no spawning during the tutorial";
                EXPECT_EQ(layer->enemyList->count(), 0);
            }
        }
        // The last tick may have reached the step just as the loop ran out, which still counts as
        // success.
        return layer->tutorialStep >= step ? cap : -1;
    }
    void swapInCountingAnchor(CountingAnchor* anchor) {
        df::Node* old = layer->tutorialAnchor;
        // Size, anchor point and position are copied so that the panels moved across stay where
        // they were on screen.
        anchor->setContentSize(old->contentSize());
        anchor->setAnchorPoint(old->anchorPoint());
        anchor->setPosition(old->position());
        // A copy of the list, because removing children changes the original while it is being
        // walked.
        std::vector<df::Node*> kids(old->children().begin(), old->children().end());
        for (df::Node* k : kids) {
            // Keeps the node alive between leaving the old parent and joining the new one.
            df::Ref<df::Node> hold(k);
            old->removeChild(k, false);
            anchor->addChild(k);
        }
        layer->removeChild(old, true);
        layer->addChild(anchor, 1);
        // The layer has to point at the new anchor, or its later removals would go to the old one
        // and not be counted.
        layer->tutorialAnchor = anchor;
    }
    // Leaves the drop-in column the way the scheme's player would.
    void moveOffTheColumn(int scheme) {
        // The drop-in column is x = 400, so a tap at x = 200 draws the fish to the left.
        if (scheme == 1) {
            tap(200, 240);
        } else if (scheme == 2) {
            // The finger goes down at x = 300, moves 60 units left and is held there for 20
            // frames, so the fish has time to travel.
            touchDown(300, 200);
            frames(2);
            touchMove(240, 200);
            frames(20);
            touchUp(240, 200);
            frames(2);
        } else {
            // The lean lasts 10 frames, then a level reading follows.
            tilt(-0.5, 0);
            frames(10);
            tilt(0, 0);
            frames(2);
        }
    }
};

// Long on purpose: the tutorial's steps follow each other on one level, so one test walks them.
TEST_F(Tutorial, WalksThroughTheControlsAndTheThreeSkillsThenStartsTheSpawnSchedule) {
    // Indexed by scheme, with entry 0 unused. The matching panel is 1 + scheme, so scheme 2
    // expects yindao6 on panel 3.
    const char* const schemePanels[4] = {nullptr, "yindao/yindao5.png", "yindao/yindao6.png",
                                         "yindao/yindao7.png"};
    for (int scheme = 1; scheme <= 3; ++scheme) {
        SCOPED_TRACE("scheme " + std::to_string(scheme));
        startPlay({.scheme = scheme, .unlocked = 1});
        auto* anchor = df::createNode<CountingAnchor>();
        // Swapped in before the drop-in, so the counts cover the tutorial from its first step.
        swapInCountingAnchor(anchor);
        dropIn();
        ticks(1);
        EXPECT_EQ(layer->tutorialStep, 0);
        EXPECT_TRUE(panel(0)->isVisible());
        EXPECT_TRUE(panel(1)->isVisible());
        EXPECT_EQ(panel(1)->pictureName(), "yindao/yindao4.png");
        for (df::ImageMenuItem* b : allButtons())
            EXPECT_FALSE(b->isEnabled());
        // press() finds only enabled items, so false here confirms that the button is off.
        EXPECT_FALSE(press("gamemenu/sls_bright0.png"));

        // The lower bound also catches a timeout, which comes back as -1.
        ASSERT_GE(untilStep(1), 87);
        EXPECT_FALSE(onAnchor(1));
        EXPECT_TRUE(panel(1 + scheme)->isVisible());
        EXPECT_EQ(panel(1 + scheme)->pictureName(), schemePanels[scheme]);

        // Step 1 goes on only once the fish has left x = 400; without this move untilStep(2) would
        // run to its cap.
        moveOffTheColumn(scheme);
        ASSERT_NE(player()->x(), 400) << "the fish left its column";
        ASSERT_GE(untilStep(2), 0);
        EXPECT_TRUE(layer->tutorialShade->isVisible());
        // Covers all three scheme panels: the one just shown and the two belonging to the other
        // schemes.
        for (int i = 2; i <= 4; ++i)
            EXPECT_FALSE(onAnchor(i));
        EXPECT_TRUE(panel(5)->isVisible());
        EXPECT_TRUE(layer->tutorialHand.hand->isVisible());
        EXPECT_EQ(layer->tutorialHand.hand->position(), df::Point(50, 316));
        EXPECT_TRUE(layer->hud.skillButton1->isEnabled());
        EXPECT_FALSE(press("gamemenu/sls_bright1.png")) << "only the speed button can be pressed";
        EXPECT_FALSE(press("gamemenu/uiPause0.png"));

        // Each skill step: the button the hand points at, then an 89-tick wait.
        struct Step {
            const char* picture;
            int panel, next;
            df::Point hand;
        };
        // The hand position in an entry is where the hand goes once that skill is done. The first
        // entry's {50, 216} is thus the place for the second button, 100 units below the first at
        // 316.
        const Step steps[] = {{"gamemenu/sls_bright0.png", 5, 6, {50, 216}},
                              {"gamemenu/sls_bright1.png", 6, 7, {50, 116}},
                              {"gamemenu/sls_bright2.png", 7, 8, {50, 116}}};
        for (int s = 0; s < 3; ++s) {
            const Step& st = steps[s];
            SCOPED_TRACE(st.picture);
            const int step = 2 + s;
            ASSERT_EQ(layer->tutorialStep, step);
            // Five ticks with no input, to show that the step does not end by itself.
            ticks(5);
            EXPECT_EQ(layer->tutorialStep, step) << "waits for the skill";
            EXPECT_TRUE(onAnchor(st.panel));
            ASSERT_TRUE(press(st.picture));
            ticks(2);
            EXPECT_FALSE(onAnchor(st.panel));
            EXPECT_FALSE(layer->tutorialShade->isVisible());
            EXPECT_FALSE(layer->tutorialHand.hand->isVisible());
            EXPECT_FALSE(panel(0)->isVisible());
            const int waited = untilStep(step + 1);
            // Part of the 89-tick wait has already passed in the press and the two ticks after it,
            // so the count may come out up to four short.
            EXPECT_GE(waited, 85);
            EXPECT_LE(waited, 89);
            // Exactly 1 rules out both a panel never removed and one removed again on later ticks
            // of the wait.
            EXPECT_EQ(anchor->removals[panel(st.panel)], 1) << "the panel is removed once";
            EXPECT_TRUE(panel(0)->isVisible());
            EXPECT_TRUE(panel(st.next)->isVisible());
            // Only the first two skills lead to another button. After the third comes the closing
            // step, with panel 8.
            if (s < 2) {
                EXPECT_TRUE(layer->tutorialShade->isVisible());
                EXPECT_TRUE(layer->tutorialHand.hand->isVisible());
                EXPECT_EQ(layer->tutorialHand.hand->position(), st.hand);
                EXPECT_TRUE(button(s + 2)->isEnabled());
            }
        }
        EXPECT_FALSE(layer->hud.pauseButton->isEnabled()) << "off until the end of the closing step";
        const int closing = untilStep(6);
        EXPECT_GE(closing, 100);
        EXPECT_LE(closing, 101);
        EXPECT_EQ(layer->tutorialShade->parent(), nullptr);
        EXPECT_FALSE(onAnchor(0));
        EXPECT_FALSE(onAnchor(8));
        EXPECT_TRUE(layer->hud.pauseButton->isEnabled());
        EXPECT_TRUE(layer->hud.skillButton1->isEnabled());
        EXPECT_TRUE(layer->isScheduled("enemy_zl"));
        // Steps single frames, at most 70 (35 ticks), and stops at the first fish.
        for (int f = 0; f < 70 && layer->enemyList->count() == 0; ++f)
            frames(1);
        EXPECT_GT(layer->enemyList->count(), 0) << "the first school comes a second later";
    }
}

TEST_F(Tutorial, AFishThatNeverLeavesItsColumnKeepsTheTutorialWaiting) {
    // Tilt is the scheme in which a fish without any reading stays where it dropped, so it never
    // leaves the column.
    startPlay({.scheme = 3, .unlocked = 1});
    dropIn();
    ASSERT_GE(untilStep(1), 0);
    // More than three times as long as step 0 takes. The tick counter staying at 0 shows that the
    // wait has not even begun.
    ticks(300);
    EXPECT_EQ(layer->tutorialStep, 1);
    EXPECT_EQ(layer->tutorialTicks, 0);
    EXPECT_FALSE(layer->isScheduled("enemy_zl"));
}

TEST_F(Tutorial, EmptySkillCountsAreRaisedToOneInMemoryOnly) {
    // The store file and the memory copy are both set to zero, so a difference between them
    // afterwards comes from starting the play.
    for (const char* key : {"skill1_count", "skill2_count", "skill3_count"})
        store(key, 0);
    testState().speedSkillUses = testState().growthSkillUses = testState().invincibilitySkillUses = 0;
    startPlay({.scheme = 3, .unlocked = 1});
    EXPECT_EQ(testState().speedSkillUses, 1);
    EXPECT_EQ(testState().growthSkillUses, 1);
    EXPECT_EQ(testState().invincibilitySkillUses, 1);
    // Read again from disk, where the zeros written above must still stand.
    auto file = storeFile();
    EXPECT_EQ(file["skill1_count"], 0);
    EXPECT_EQ(file["skill2_count"], 0);
    EXPECT_EQ(file["skill3_count"], 0);
}

TEST_F(Tutorial, ShownOnEveryPlayUntilALevelOfEitherCampaignIsCleared) {
    struct Case {
        // The first two go to normalUnlocked and shengHuaUnlocked in that order; shengHua picks
        // the campaign being played.
        int levelCount, level1Count, shengHua;
        bool tutorial;
    };
    // The tutorial is expected only when both counts are 1. The second row repeats the first to
    // show that having seen it once does not end it. In {2, 1, 1} the played campaign's own count
    // is 1, but the other's 2 is enough to turn it off.
    const Case cases[] = {{1, 1, 0, true},  {1, 1, 0, true},  {1, 1, 1, true}, {2, 1, 0, false},
                          {1, 2, 0, false}, {2, 1, 1, false}, {5, 3, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "level_count " << c.levelCount << " level1_count " << c.level1Count);
        startPlay({.campaign = c.shengHua, .scheme = 3, .unlocked = 1});
        // startPlay() set the count of one campaign only, so both are written here before the
        // layer under test is made.
        testState().normalUnlocked = c.levelCount;
        testState().shengHuaUnlocked = c.level1Count;
        // The counters as the selection screens left them, then a new play.
        layer = run(GameLayer::create(testState()));
        dropIn();
        ticks(2);
        // The shade exists only in a play that has the tutorial, so its presence stands for the
        // whole of it.
        EXPECT_EQ(bool(layer->tutorialShade), c.tutorial);
        EXPECT_EQ(layer->isScheduled("enemy_zl"), !c.tutorial);
        if (c.tutorial) {
            EXPECT_EQ(layer->tutorialStep, 0);
            EXPECT_TRUE(layer->tutorialPanels[1]->isVisible());
            EXPECT_FALSE(layer->hud.skillButton1->isEnabled());
        } else {
            EXPECT_TRUE(layer->hud.skillButton1->isEnabled());
        }
    }
}

} // namespace

namespace {

// A first play's tutorial keeps its pause button off for touches, but Escape, P and Start (and
// the platform back key) open the pause menu; resuming gives the tutorial back exactly the buttons
// it had on, and the pause menu's leave works as anywhere.
TEST_F(Tutorial, PauseKeysOpenThePauseMenuDuringTheTutorialAndLeaveWorks) {
    struct Case {
        const char* name;
        df::Key key; // Key::None: the platform back key
        bool leave;
    };
    const Case cases[] = {{"Escape", df::Key::Escape, false},
                          {"P", df::Key::P, false},
                          {"Start", df::Key::PadStart, false},
                          {"back key", df::Key::None, false},
                          {"Escape, then leave", df::Key::Escape, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once per test, not per case, so each pass clears what the play before it left
        // behind.
        resetGameState(testState());
        startPlay({.unlocked = 1});
        ASSERT_TRUE(layer->isFirstPlay());
        // No dropIn() is needed first: the cap of 400 ticks leaves room for both the drop and step
        // 0.
        untilStep(1);
        moveOffTheColumn(1);
        untilStep(2);
        ASSERT_EQ(layer->tutorialStep, 2);
        // Taken at step 2, when some buttons are on and others off, so a resume that switched all
        // of them the same way would show.
        std::vector<bool> before;
        for (df::ImageMenuItem* b : allButtons())
            before.push_back(b->isEnabled());
        EXPECT_FALSE(layer->hud.pauseButton->isEnabled()) << "the touch pause button stays off";
        EXPECT_FALSE(press("gamemenu/uiPause0.png"));
        if (c.key == df::Key::None) {
            backKey();
        } else {
            // Press and release are queued together and handled in the frames below.
            sm().queueKey(c.key, true);
            sm().queueKey(c.key, false);
        }
        frames(2);
        // An assertion that stops the test, because the next line reads the first entry.
        ASSERT_EQ(dialogs().size(), 1u);
        EXPECT_STREQ(dialogs()[0]->className(), "GameMenuLayer");
        EXPECT_TRUE(sm().isPaused());
        const int step = layer->tutorialStep, tick = layer->tutorialTicks;
        // Equal to 30 ticks of play, had the game not been paused.
        frames(60);
        EXPECT_EQ(layer->tutorialTicks, tick) << "the tutorial waits while paused";
        if (c.leave) {
            // Leaving takes two presses, one in the pause menu and one to confirm. The 100 frames
            // let the change of scene go through.
            ASSERT_TRUE(press("gamemenu/fanzhu1menu.png"));
            ASSERT_TRUE(press("gamemenu/shi.png"));
            frames(100);
            EXPECT_STREQ(baseLayer()->className(), "MainMenu");
            // There is no play left to resume, so the checks below do not apply to this case.
            continue;
        }
        // The press itself runs two frames, after which the play must be going again on the same
        // step.
        ASSERT_TRUE(press("gamemenu/fan1menu.png"));
        EXPECT_FALSE(sm().isPaused());
        EXPECT_EQ(layer->tutorialStep, step);
        std::vector<bool> after;
        for (df::ImageMenuItem* b : allButtons())
            after.push_back(b->isEnabled());
        EXPECT_EQ(after, before) << "the tutorial's own buttons, no more";
    }
}

} // namespace
