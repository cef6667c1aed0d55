/*
 * Checks the three play skills and the bubble effects: what a use costs, how long an effect runs,
 * how it restarts, and what happens when the scene changes under it. Tests build a play layer
 * through the fixture, trigger a skill by pressing its button picture or calling its handler
 * directly, then step frames or ticks and read the layer's fields. Use counts live in a global
 * test state that outlasts a layer, so loops set them again on each pass. Two tests also run the
 * separate driver program and read its dump, which shows what reached the save.
 */
#include "engine/core/scene_manager.hpp"
#include "src/play/revive_dialogs.hpp"
#include "tests/support/play_fixture.hpp"
#include <functional>

namespace {

using dftest::PlayFixture;
using dftest::PlayOptions;

// Skills are numbered 1 to 3 throughout. The accessors treat any other number as 3, and they read
// through the current layer, so a pointer or reference taken from them belongs to the play in
// progress and must be fetched again after the next startReady.
class Skills : public PlayFixture {
  protected:
    // Brings play to a known point: the player has dropped in, its scale has settled and it stands
    // at (600, 400). The sounds recorded so far are taken and dropped last, so a test that counts
    // effects afterwards starts from here. Use counts set before this call survive it.
    void startReady(PlayOptions o = {.scheme = 3, .unlocked = 1, .quiet = true}) {
        startPlay(o);
        dropIn();
        settleScale();
        placePlayer({600, 400}, true);
        backend().audio().takeEffects();
    }
    df::ImageMenuItem* button(int i) {
        return i == 1   ? layer->hud.skillButton1.get()
               : i == 2 ? layer->hud.skillButton2.get()
                        : layer->hud.skillButton3.get();
    }
    df::RadialProgress* timer(int i) {
        return i == 1   ? layer->hud.skillTimer1.get()
               : i == 2 ? layer->hud.skillTimer2.get()
                        : layer->hud.skillTimer3.get();
    }
    // Returned by reference into the layer, so each call sees the value as it is now. It falls
    // while the button is locked and goes back to 100 when the button is freed.
    float& percent(int i) {
        return i == 1   ? layer->skills.skillPercent1
               : i == 2 ? layer->skills.skillPercent2
                        : layer->skills.skillPercent3;
    }
};

// Slot 0 is empty so that the skill number indexes the table directly; the picture names count
// from 0, so skill 1 is sls_bright0.
const char* const kPictures[4] = {nullptr, "gamemenu/sls_bright0.png", "gamemenu/sls_bright1.png",
                                  "gamemenu/sls_bright2.png"};
const char* const kKeys[4] = {nullptr, "skill1_count", "skill2_count", "skill3_count"};
// Points into the global state rather than the layer, so a count can be set either before or after
// play starts.
int* counts(int i) {
    return i == 1   ? &testState().speedSkillUses
           : i == 2 ? &testState().growthSkillUses
                    : &testState().invincibilitySkillUses;
}

TEST_F(Skills, AUseLowersTheSavedCountAtOnceAndANewProcessSeesIt) {
    struct Case {
        int skill;
        const char* sound;
        // Checks the one visible result that belongs to this skill, run right after the press and
        // before any further frame.
        std::function<void(GameLayer*)> effect;
    };
    const Case cases[] = {
        {1, "sound/speedStart.mp3", [](GameLayer* l) { EXPECT_FLOAT_EQ(l->player->speed, 28); }},
        {2, "sound/playerGrow.mp3",
         [](GameLayer* l) {
             // Growth raises the stage by one, so 2 here means that play started at stage 1.
             EXPECT_EQ(testState().normalSizeStage, 2);
             ASSERT_TRUE(l->skills.growthEffect);
             EXPECT_EQ(l->skills.growthEffect->pictureName(), "tx/furybubble1.png");
         }},
        {3, "sound/oysterPearl.mp3",
         [](GameLayer* l) {
             EXPECT_TRUE(l->invincible);
             ASSERT_TRUE(l->skills.invincibleEffect);
             EXPECT_EQ(l->skills.invincibleEffect->parent(), l);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kKeys[c.skill]);
        *counts(c.skill) = 3;
        // The count in memory and the one in the save start equal at 3; the press must lower both
        // to 2, and the checks below read them separately.
        store(kKeys[c.skill], 3);
        startReady();
        ASSERT_TRUE(press(kPictures[c.skill]));
        EXPECT_EQ(*counts(c.skill), 2);
        EXPECT_EQ(storeFile()[kKeys[c.skill]], 2) << "written and flushed on the use";
        EXPECT_EQ(countEffect(backend().audio().takeEffects(), c.sound), 1);
        c.effect(layer);

        // A second process shares nothing with this one but the store path, so a lowered count
        // there can only have come from the file. The dump gives both the file's value and the one
        // the new play loaded.
        const std::string script =
            "set fish_type 1\nset CAOZUO_TYPE 3\nset level_count 2\nrun GameLayer\nframes 2\ndump\n";
        dftest::SimResult r = dftest::runSim(script, {"--store", storePath()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        auto dumps = r.dumps();
        ASSERT_FALSE(dumps.empty()) << r.out;
        EXPECT_EQ(dumps.back()["storeFile"][kKeys[c.skill]], 2);
        EXPECT_EQ(dumps.back()["globals"][kKeys[c.skill]], 2) << "a new play reads the lowered count";
    }
}

TEST_F(Skills, ALockedButtonIgnoresPressesAndTheRadialDisplayRunsItsCourse) {
    for (int s = 1; s <= 3; ++s) {
        SCOPED_TRACE(kKeys[s]);
        *counts(s) = 5;
        startReady();
        df::ImageMenuItem* item = button(s);
        ASSERT_TRUE(press(kPictures[s]));
        ASSERT_EQ(*counts(s), 4);
        EXPECT_FALSE(item->isEnabled()) << "locked by the use itself";
        int steps = 0;
        float last = percent(s);
        bool freed = false;
        // At most 700 frames, so a button that is never freed fails the assertion after the loop
        // instead of hanging. A pass counts one step when the percentage differs from the last one
        // seen, so the total of 250 needs passes that never cover two steps.
        for (int f = 0; f < 700 && !freed; ++f) {
            // Taps the locked button at f = 5, 28, 51 and so on. The extra 2 added to f, with the
            // loop's own increment, books each tap as three frames.
            if (f % 23 == 5) {
                df::Point p = itemCentre(item);
                tap(p.x, p.y);
                f += 2;
            } else {
                frames(1);
            }
            if (percent(s) != last) {
                ++steps;
                // The percentage only falls during the lock, so a change to 100 marks the end;
                // every earlier change must be downwards, with the timer shown and the button
                // still disabled.
                if (percent(s) == 100) {
                    freed = true;
                } else {
                    EXPECT_LT(percent(s), last);
                    EXPECT_TRUE(timer(s)->isVisible());
                    EXPECT_FALSE(item->isEnabled());
                }
                EXPECT_FLOAT_EQ(timer(s)->percentage(), percent(s));
                last = percent(s);
            }
            if (!freed) {
                EXPECT_EQ(*counts(s), 4) << "no use is spent while locked";
            }
        }
        ASSERT_TRUE(freed);
        EXPECT_EQ(steps, 250) << "the 250th step frees the button";
        EXPECT_FALSE(timer(s)->isVisible());
        EXPECT_TRUE(item->isEnabled());
        // Invincibility ended long before; the growth stage is back. The button works again.
        frames(2);
        // The second press takes the count from 4 to 3, which shows that the taps during the lock
        // cost nothing and that the freed button spends again.
        ASSERT_TRUE(press(kPictures[s]));
        EXPECT_EQ(*counts(s), 3);
    }
}

TEST_F(Skills, SpeedLasts151TicksThenTheNormalSpeedReturns) {
    startReady();
    // Calling the handler directly leaves out the menu item and its enabled state, so the test
    // covers the skill alone.
    layer->onSpeedButton(nullptr);
    // The extra reference keeps the sprite alive after the layer lets go of it; without it,
    // reading its parent at the end would touch a freed object.
    df::Ref<df::Sprite> picture(layer->skills.speedEffect.get());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->position(), df::Point(30, 366));
    int runs = 0;
    for (int f = 0; f < 400 && layer->isScheduled("skill_djs"); ++f) {
        // A frame may pass without a tick, so runs are counted by comparing speedTicks around each
        // frame. The count is back at 0 after the end, and that final drop is a change too, so it
        // is part of the 151.
        int before = layer->skills.speedTicks;
        frames(1);
        if (layer->skills.speedTicks != before)
            ++runs;
        // The frame that ends the skill also restores the normal speed of 14, so the doubled speed
        // is checked only while the timer is still scheduled.
        if (layer->isScheduled("skill_djs")) {
            EXPECT_FLOAT_EQ(player()->speed, 28);
        }
    }
    EXPECT_EQ(runs, 151);
    EXPECT_FLOAT_EQ(player()->speed, 14);
    EXPECT_EQ(picture->parent(), nullptr);
    EXPECT_EQ(layer->skills.speedTicks, 0);
}

TEST_F(Skills, ASpeedBubbleDuringTheSkillRestartsTheCountWithoutASecondPicture) {
    startReady();
    layer->onSpeedButton(nullptr);
    ticks(100);
    df::Point m = mouthOf(player());
    // A bubble of kind 2 placed one unit from the mouth is swallowed within the next 8 ticks and
    // starts the speed skill again. Without a restart the count would stand near 108, not below
    // 10.
    bubbleAt({m.x + 1, m.y}, 2);
    ticks(8);
    EXPECT_LT(layer->skills.speedTicks, 10) << "restarted";
    EXPECT_EQ(childrenWithPicture(layer, "tx/shandianpao.png"), 1);
    // 100 + 8 + 140 makes 248 ticks since the press, well past the 151 of a single run, yet no
    // more than 148 since the bubble, so the speed holds only if the count was restarted.
    ticks(140);
    EXPECT_FLOAT_EQ(player()->speed, 28) << "still running 248 ticks after the press";
}

TEST_F(Skills, SpeedCancelsABrineShrimpSlowDownThatHasTicked) {
    startReady();
    player()->speed = 2;
    layer->slowTicks = 0;
    GameLayer* l = layer;
    // Sets up the slow-down by hand under the key that the speed skill has to unschedule; the name
    // must match or the check below proves nothing. The three ticks that follow move slowTicks off
    // 0, which is the case under test.
    l->schedule(
        "fish_JianShu", [l](float dt) { l->slowdownTick(dt); }, 1 / 30.f);
    ticks(3);
    ASSERT_GT(layer->slowTicks, 0);
    layer->onSpeedButton(nullptr);
    EXPECT_FLOAT_EQ(player()->speed, 28);
    EXPECT_EQ(layer->slowTicks, 0);
    EXPECT_FALSE(layer->isScheduled("fish_JianShu"));
    frames(2);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(player()->color(), (df::Color3B{255, 255, 255}));
}

TEST_F(Skills, GrowthRaisesTheStageThenWarnsAndShrinksBack) {
    startReady();
    // Stage 2 leaves room for one more, since 3 is the largest. The scale is settled again for the
    // new stage, and sounds are dropped again so that the shrink sound is counted from here.
    testState().normalSizeStage = 2;
    settleScale();
    backend().audio().takeEffects();
    const auto storeBefore = storeFile();
    layer->onGrowthButton(nullptr);
    EXPECT_EQ(testState().normalSizeStage, 3);
    df::Ref<df::Sprite> picture(layer->skills.growthEffect.get());
    EXPECT_EQ(picture->position(), df::Point(30, 320));
    // Growth ends in two phases: after 151 ticks the picture goes while the stage stays at 3 and
    // the skill stays active, then a red tint warns until the fish shrinks back to 2 with one puff
    // and one sound.
    ticks(151);
    EXPECT_EQ(picture->parent(), nullptr);
    EXPECT_EQ(testState().normalSizeStage, 3) << "the warning runs first";
    EXPECT_NE(layer->skills.growthSkillActive, 0);
    ticks(30);
    EXPECT_GT(player()->color().r, player()->color().g) << "tinted towards red";
    const int puffs = layer->puffList->count();
    for (int f = 0; f < 200 && layer->skills.growthSkillActive != 0; ++f)
        frames(1);
    EXPECT_EQ(layer->skills.growthSkillActive, 0);
    EXPECT_EQ(testState().normalSizeStage, 2);
    EXPECT_EQ(layer->puffList->count(), puffs + 1);
    EXPECT_EQ(countEffect(backend().audio().takeEffects(), "sound/schoolBonus.mp3"), 1);
    EXPECT_EQ(player()->color(), (df::Color3B{255, 255, 255}));
    EXPECT_EQ(storeFile().count("fishType_size"), storeBefore.count("fishType_size"))
        << "the stage change is not saved";
}

TEST_F(Skills, GrowthAtTheLargestStageSpendsNothingAndShowsTheNotice) {
    startReady();
    testState().normalSizeStage = 3;
    // Uses are available in memory and in the save, so an unchanged 2 in both shows that the stage
    // refused the press, not an empty count.
    testState().growthSkillUses = 2;
    store("skill2_count", 2);
    ASSERT_TRUE(press(kPictures[2]));
    EXPECT_EQ(testState().growthSkillUses, 2);
    EXPECT_EQ(storeFile()["skill2_count"], 2);
    EXPECT_EQ(childrenWithPicture(layer, "gamemenu/tishi1.png"), 1);
    EXPECT_FALSE(layer->hud.skillButton2->isEnabled());
    frames(140);
    EXPECT_EQ(childrenWithPicture(layer, "gamemenu/tishi1.png"), 0) << "the notice goes after 2.14 s";
    EXPECT_FALSE(layer->hud.skillButton2->isEnabled()) << "until a dialog resumes play";
}

TEST_F(Skills, InvincibilityWhileInvincibleOrPressesWhileDyingSpendNothing) {
    struct Case {
        int skill;
        bool dying, invincible;
    };
    for (const Case& c :
         {Case{3, false, true}, Case{1, true, false}, Case{2, true, false}, Case{3, true, false}}) {
        // Starting from 2 uses keeps the refill dialog out of the picture: an unchanged count and
        // an engine that is not paused mean the handler did nothing costly and opened no dialog.
        SCOPED_TRACE(testing::Message() << "skill " << c.skill << " dying " << c.dying);
        *counts(c.skill) = 2;
        startReady();
        layer->playerDying = c.dying;
        layer->invincible = c.invincible;
        if (c.skill == 1)
            layer->onSpeedButton(nullptr);
        if (c.skill == 2)
            layer->onGrowthButton(nullptr);
        if (c.skill == 3)
            layer->onInvincibleButton(nullptr);
        EXPECT_EQ(*counts(c.skill), 2);
        EXPECT_FALSE(df::engine().isPaused());
    }
}

TEST_F(Skills, NoUsesLeftOpensTheRefillDialogForThatSkill) {
    for (int s = 1; s <= 3; ++s) {
        SCOPED_TRACE(kKeys[s]);
        // The count is emptied after play has started, so the press itself has to find 0 and
        // record the skill number for the dialog.
        startReady();
        *counts(s) = 0;
        ASSERT_TRUE(press(kPictures[s]));
        EXPECT_EQ(testState().refillSkill, s);
        EXPECT_TRUE(df::engine().isPaused());
        EXPECT_EQ(*counts(s), 0);
        EXPECT_GE(countEffect(backend().audio().takeEffects(), "sound/Quest_create.mp3"), 1);
        auto stacked = dialogs();
        ASSERT_EQ(stacked.size(), 1u);
        EXPECT_STREQ(stacked[0]->className(), "DaoJuBuGouLayer");
        EXPECT_EQ(stacked[0]->tag(), 1);
        // The pause belongs to the engine, not to this layer, so it is lifted before the next pass
        // starts play again.
        df::engine().resume();
    }
}

TEST_F(Skills, RestartingInvincibilityReplacesItsPictureCleanly) {
    startReady();
    layer->startInvincibility();
    df::Ref<df::Sprite> first(layer->skills.invincibleEffect.get());
    // Started again with no tick between, so the first picture is still on the layer and has to be
    // taken off by this call; the held reference lets its parent be read afterwards.
    layer->startInvincibility();
    EXPECT_EQ(first->parent(), nullptr) << "the old picture is taken off";
    EXPECT_EQ(childrenWithPicture(layer, "tx/mysterybubble1.png"), 1);
    ticks(152);
    EXPECT_FALSE(layer->invincible);
    EXPECT_EQ(childrenWithPicture(layer, "tx/mysterybubble1.png"), 0) << "nothing left behind";
}

TEST_F(Skills, ASpeedEffectRestartedAfterAShrimpCutItShortKeepsOnePicture) {
    startReady();
    layer->onSpeedButton(nullptr);
    // A brine shrimp swallowed before the skill's first tick slows the fish but leaves the skill on.
    player()->speed = 2;
    df::Point m = mouthOf(player());
    bubbleAt({m.x + 1, m.y}, 2);
    ticks(8);
    EXPECT_FLOAT_EQ(player()->speed, 28);
    EXPECT_EQ(childrenWithPicture(layer, "tx/shandianpao.png"), 1);
    // The bubble restarted the skill within the 8 ticks above, so 160 more go past its 151 and the
    // picture must be gone. A picture left over from the first start would still be counted here.
    ticks(160);
    EXPECT_EQ(childrenWithPicture(layer, "tx/shandianpao.png"), 0) << "no orphaned picture";
}

TEST_F(Skills, DoubleGrowthAndClockHoldRunTheirCourseAndASecondBubbleLengthensThem) {
    struct Case {
        int kind;
        const char* picture;
        df::Point at;
        // Pointers to members let one body test both effects; in layer->skills.*c.flag the member
        // is looked up in skills through the pointer held by the row.
        bool PlaySkills::*flag;
        int PlaySkills::*ticks;
    };
    for (const Case& c :
         {Case{3, "tx/2bei.png", {30, 228}, &PlaySkills::doubleGrowth, &PlaySkills::doubleTicks},
          Case{4, "tx/shijian.png", {30, 182}, &PlaySkills::clockFrozen, &PlaySkills::clockTicks}}) {
        SCOPED_TRACE(c.picture);
        startReady();
        df::Point m = mouthOf(player());
        bubbleAt({m.x + 1, m.y}, c.kind);
        ticks(8);
        ASSERT_TRUE(layer->skills.*c.flag);
        ticks(100);
        m = mouthOf(player());
        bubbleAt({m.x + 1, m.y}, c.kind);
        ticks(8);
        EXPECT_LT(layer->skills.*c.ticks, 10);
        EXPECT_EQ(childrenWithPicture(layer, c.picture), 1);
        // 148 ticks after the second bubble was placed the effect is still on, though 256 have
        // passed since the first; 15 more bring it to 163 and past its end.
        ticks(140);
        EXPECT_TRUE(layer->skills.*c.flag) << "lengthened by the second bubble";
        ticks(15);
        EXPECT_FALSE(layer->skills.*c.flag);
        EXPECT_EQ(layer->skills.*c.ticks, 0);
        EXPECT_EQ(childrenWithPicture(layer, c.picture), 0);
    }
}

TEST_F(Skills, ReplacingTheSceneMidEffectStopsEveryTimer) {
    // 10 and 80 ticks catch the effects while they run; 170 is past the speed skill's 151 ticks,
    // when growth is in its warning phase.
    for (int when : {10, 80, 170}) {
        SCOPED_TRACE(when);
        startReady();
        // Holding the old layer, the mines and the rising bubble keeps them readable after the
        // scene is replaced, so any timer still reaching them shows as a changed value.
        df::Ref<GameLayer> old(layer);
        layer->onSpeedButton(nullptr);
        layer->onGrowthButton(nullptr);
        layer->onInvincibleButton(nullptr);
        for (int kind : {3, 4, 5}) {
            df::Point m = mouthOf(player());
            bubbleAt({m.x + 1, m.y}, kind);
            ticks(1);
        }
        FishSprite* f = enemyAt({300, 300}, 3);
        df::Point fm = mouthOf(f);
        df::Ref<Mine> mine(mineAt({fm.x + 1, fm.y}));
        df::Ref<Mine> sinking(mineAt({900, 700}));
        df::Ref<Bubble> rising(bubbleAt({100, 10}, 1));
        layer->createDecorBubble();
        ticks(when);
        run(df::Layer::create());
        // Copied after the swap, so the 600 frames that follow belong wholly to the new scene. The
        // values are compared exactly, floats included, because nothing may touch them any more.
        const int speedTicks = old->skills.speedTicks, growth = old->skills.growthSkillActive,
                  dbl = old->skills.doubleTicks, clk = old->skills.clockTicks, stun = old->stunTick;
        const float pct = old->skills.skillPercent1, yun = old->stunWaveTicks, my = sinking->y(),
                    by = rising->y();
        frames(600);
        EXPECT_EQ(old->skills.speedTicks, speedTicks);
        EXPECT_EQ(old->skills.growthSkillActive, growth);
        EXPECT_EQ(old->skills.doubleTicks, dbl);
        EXPECT_EQ(old->skills.clockTicks, clk);
        EXPECT_EQ(old->stunTick, stun);
        EXPECT_EQ(old->skills.skillPercent1, pct);
        EXPECT_EQ(old->stunWaveTicks, yun);
        EXPECT_EQ(sinking->y(), my);
        EXPECT_EQ(rising->y(), by);
    }
}

TEST_F(Skills, ReplacingTheSceneMidEffectWithNothingHeldLeavesNoLiveTimer) {
    // Under the sanitizer build this is where a timer or callback reaching a freed node would show.
    for (int when : {5, 60, 160, 200}) {
        SCOPED_TRACE(when);
        startReady();
        layer->onSpeedButton(nullptr);
        layer->onGrowthButton(nullptr);
        layer->onInvincibleButton(nullptr);
        for (int kind : {1, 3, 4, 5, 6}) {
            df::Point m = mouthOf(player());
            bubbleAt({m.x + 1, m.y}, kind);
            ticks(1);
        }
        FishSprite* f = enemyAt({300, 300}, 2);
        df::Point fm = mouthOf(f);
        mineAt({fm.x + 1, fm.y});
        layer->createPuffs(2);
        ticks(when);
        // An odd number, here 5, moves to a plain layer, and the even ones start a new play. The
        // cast gives both arms of the conditional the same pointer type.
        df::Node* next =
            when % 2 ? static_cast<df::Node*>(run(df::Layer::create())) : run(GameLayer::create(testState()));
        frames(400);
        EXPECT_EQ(baseLayer(), next);
        EXPECT_EQ(runningPlayLayer(), when % 2 ? nullptr : next);
    }
}

TEST_F(Skills, TheDriverCanLeavePlayMidEffect) {
    // As a player would: skills pressed, then another screen at once while every effect runs.
    const std::string script =
        "set fish_type 1\nset CAOZUO_TYPE 1\nset level 30\nset level_count 30\nrun GameLayer\nframes 200\n"
        "press gamemenu/sls_bright0.png\npress gamemenu/sls_bright1.png\npress gamemenu/sls_bright2.png\n"
        "frames 300\nrun MainMenu\nframes 400\ndump\n";
    dftest::SimResult r = dftest::runSim(script, {"--null-render"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto dumps = r.dumps();
    ASSERT_FALSE(dumps.empty()) << r.out;
    EXPECT_EQ(dumps.back()["scene"], "MainMenu");
    // A count starts at 3 by default, so 2 means the single press was saved and leaving play
    // neither lost it nor spent another.
    EXPECT_EQ(dumps.back()["storeFile"]["skill1_count"], 2);
    EXPECT_EQ(dumps.back()["storeFile"]["skill3_count"], 2);
}

} // namespace
