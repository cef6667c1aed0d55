// The dialogs of play as a player meets them: pause, toggles, leave, revive, refill, level end.
#include "engine/core/label.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/app/game_app.hpp"
#include "src/menus/main_menu.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/level_end_dialogs.hpp"
#include "src/play/pause_menu.hpp"
#include "src/play/revive_dialogs.hpp"
#include "src/state/saved_state.hpp"
#include "src/widgets/number_display.hpp"
#include "tests/support/play_fixture.hpp"
#include <algorithm>
#include <map>
#include <string>

namespace {

// Keeps the order of the nodes, so one comparison with a list of names checks which dialogs are
// open, how many there are and how they are stacked. No open dialog gives an empty list.
std::vector<std::string> dialogClasses(const std::vector<df::Node*>& nodes) {
    std::vector<std::string> out;
    for (df::Node* n : nodes)
        out.push_back(n->className());
    return out;
}

class Dialogs : public dftest::PlayFixture {
  protected:
    // Returns only after the fish has dropped in, so the caller can press buttons at once. The
    // second argument matters when a level is cleared: play(2, 2) starts on the newest unlocked
    // level, while play(2) leaves twelve levels unlocked.
    GameLayer* play(int lvl = 12, int unlocked = 12) {
        GameLayer* layer = startPlay({.level = lvl, .unlocked = unlocked});
        finishDropIn();
        return layer;
    }
    std::vector<std::string> shownDialogs() const { return dialogClasses(dialogs()); }
    // The growth button, skillButton2, is left out on purpose: at size stage 3 it may rightly stay
    // off while the rest are on, so the tests that care check it by itself.
    bool hudEnabled(GameLayer* l) {
        return l->hud.skillButton1->isEnabled() && l->hud.skillButton3->isEnabled() &&
               l->hud.pauseButton->isEnabled() && l->hud.musicOnButton->isEnabled() &&
               l->hud.soundOnButton->isEnabled();
    }
    // The last life lost: the revive dialog opens as the play code hands over.
    void loseLastLife(GameLayer* l) {
        // The life count is set by hand and the check called directly, so no enemy has to catch
        // the fish. On a layer whose level has already ended, the check opens nothing.
        testState().lives = 0;
        l->checkOutOfLives();
        frames(1);
    }
    // Long enough for the loading screen to come up and hand over to its destination. Layer
    // pointers taken before this call belong to the scene that was left, so callers ask for
    // baseLayer() again.
    void leaveThroughLoading() { frames(100); }
    // The game-over card takes its first choice after its hold; its "Main Menu" goes on as leaving does.
    void leaveGameOverCard() {
        // A failed ASSERT in here returns from this helper alone. The calling test runs on, and
        // its own check of the base layer then reports as well.
        ASSERT_EQ(shownDialogs(), std::vector<std::string>{"GameOverCardLayer"});
        // At 60 frames a second this waits 1.5 s.
        frames(90);
        ASSERT_TRUE(press("gamemenu/fanzhu1menu.png"));
        EXPECT_EQ(testState().loadingDestination, 2);
        leaveThroughLoading();
    }
    // Each case of a table starts from an empty store, as a fresh installation would.
    void freshStore() {
        // The file has to go before the store opens, or open() would read the old values back.
        // Only the store is emptied: testState() keeps its values, so a test that needs those
        // fresh too calls resetGameState() itself.
        std::remove(storePath().c_str());
        sm().settings().open(storePath());
    }
};

TEST_F(Dialogs, PauseStopsPlayAndResumeGivesTheButtonsBack) {
    GameLayer* l = play();
    ASSERT_TRUE(press("gamemenu/uiPause0.png"));
    EXPECT_TRUE(sm().isPaused());
    EXPECT_EQ(shownDialogs(), std::vector<std::string>{"GameMenuLayer"});
    EXPECT_FALSE(l->hud.skillButton1->isEnabled());
    EXPECT_FALSE(l->hud.pauseButton->isEnabled());
    // Both counters are read after the pause has taken hold. The engine still runs the 200 frames
    // that follow, so equal values show that the timers stood still, not that no time was given.
    int tick = l->introTicks, waves = l->waveTick;
    frames(200);
    EXPECT_EQ(l->waveTick, waves) << "no timer runs while paused";
    EXPECT_EQ(l->introTicks, tick);
    ASSERT_TRUE(press("gamemenu/fan1menu.png"));
    EXPECT_FALSE(sm().isPaused());
    EXPECT_TRUE(shownDialogs().empty());
    EXPECT_TRUE(hudEnabled(l));
    // Below the largest stage the growth button comes back with the others; the next test holds
    // the case where it must not.
    EXPECT_TRUE(l->hud.skillButton2->isEnabled());
}

TEST_F(Dialogs, ResumeAtTheLargestStageKeepsAnIdleGrowthButtonOff) {
    GameLayer* l = play();
    // Resuming may not simply switch every button on. The fish is at its last stage and the growth
    // skill is idle at 100 percent, so its button has to stay off while hudEnabled() still holds
    // for the others.
    testState().normalSizeStage = 3;
    l->skills.skillPercent2 = 100;
    ASSERT_TRUE(press("gamemenu/uiPause0.png"));
    ASSERT_TRUE(press("gamemenu/fan1menu.png"));
    EXPECT_FALSE(l->hud.skillButton2->isEnabled());
    EXPECT_TRUE(hudEnabled(l));
}

TEST_F(Dialogs, SoundToggleClicksOnlyWhenSwitchedOn) {
    GameLayer* l = play();
    // Empties the list of sounds that the start of play left behind, so that the exact comparisons
    // below see nothing but what the toggle itself plays.
    backend().audio().takeEffects();
    ASSERT_TRUE(press("gamemenu/yinxiao1.png"));
    EXPECT_EQ(testState().soundOn, 0);
    EXPECT_TRUE(backend().audio().takeEffects().empty());
    EXPECT_FALSE(l->hud.soundOnButton->isVisible());
    EXPECT_TRUE(l->hud.soundOffButton->isVisible());
    ASSERT_TRUE(press("gamemenu/yinxiao2.png"));
    EXPECT_EQ(testState().soundOn, 1);
    EXPECT_EQ(backend().audio().takeEffects(), std::vector<std::string>{"sound/Quest_create.mp3"});
}

TEST_F(Dialogs, MusicToggleStopsAndRestartsTheTune) {
    play();
    ASSERT_EQ(backend().audio().music, "sound/menuMusic.mp3");
    ASSERT_TRUE(press("gamemenu/yinyue1.png"));
    EXPECT_EQ(testState().musicOn, 0);
    EXPECT_FALSE(backend().audio().isMusicPlaying());
    // Counted as a difference, since play has already started the tune at least once. Exactly one
    // more start also rules out a toggle that starts it twice.
    long starts = backend().audio().musicStarts;
    ASSERT_TRUE(press("gamemenu/yinyue2.png"));
    EXPECT_TRUE(backend().audio().isMusicPlaying());
    EXPECT_EQ(backend().audio().musicStarts, starts + 1);
}

// Both switches, in play and on the main menu, reach the store at once; a new launch reads them
// back before the menu's music would start.
TEST_F(Dialogs, MusicAndSoundSwitchesAreRememberedAcrossLaunches) {
    struct Case {
        bool inPlay;
        const char* picture;
        const char* key;
    };
    // Each picture is the "on" button of one switch, and the key is where that switch is stored.
    // The same two pictures serve in play and on the main menu, so the four rows cover both
    // switches in both places.
    const Case cases[] = {
        {true, "gamemenu/yinyue1.png", "music_on_off"},
        {true, "gamemenu/yinxiao1.png", "sound_on_off"},
        {false, "gamemenu/yinyue1.png", "music_on_off"},
        {false, "gamemenu/yinxiao1.png", "sound_on_off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.inPlay ? "play " : "menu ") + c.picture);
        freshStore();
        testState().musicOn = testState().soundOn = 1;
        if (c.inPlay)
            play();
        else
            run(MainMenu::create(testState()));
        frames(2);
        ASSERT_TRUE(press(c.picture));
        const std::map<std::string, int> saved = storeFile();
        // The key's presence is asserted first because at() throws on a missing key, which would
        // end the test without this message.
        ASSERT_EQ(saved.count(c.key), 1u) << "the switch reaches the file at once";
        EXPECT_EQ(saved.at(c.key), 0);

        // The next launch: a new application's state starts with both on, as in a fresh
        // process; the store turns one off.
        backend().audio().stopMusic();
        // Opening the store again reads what is really in the file, so a value held only in memory
        // would be lost here. The music was stopped just before because in the sound rows it is
        // still playing, and the check below must see only what the new launch starts.
        sm().settings().open(storePath());
        // The application has its own state, apart from testState(), so the zero that the press
        // left there cannot leak into the launch. The two checks before launching prove that the
        // stored value does the switching off.
        GameApp app;
        EXPECT_EQ(app.state().musicOn, 1);
        EXPECT_EQ(app.state().soundOn, 1);
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        frames(2);
        // Only the switch that was pressed may come back off. For the "music_on_off" rows that
        // means musicOn 0, soundOn 1, a silent menu and a hidden music button; for the sound rows
        // it is the other way round.
        const bool musicOff = std::string(c.key) == "music_on_off";
        EXPECT_EQ(app.state().musicOn, musicOff ? 0 : 1);
        EXPECT_EQ(app.state().soundOn, musicOff ? 1 : 0);
        EXPECT_EQ(backend().audio().isMusicPlaying(), !musicOff) << "the menu's tune starts only if on";
        auto* menu = static_cast<MainMenu*>(baseLayer());
        EXPECT_EQ(menu->musicOnMenu->isVisible(), !musicOff);
        EXPECT_EQ(menu->soundOnMenu->isVisible(), musicOff);
    }
}

TEST_F(Dialogs, DamagedSoundSwitchesInTheStoreLeaveThemOn) {
    // None of these is 0 or 1. The state starts with both switches on, so a loader that took the
    // number as it stands would show up as 2, -1 or 255 in place of 1.
    for (int bad : {2, -1, 255}) {
        SCOPED_TRACE(bad);
        freshStore();
        store("music_on_off", bad);
        store("sound_on_off", bad);
        testState().musicOn = testState().soundOn = 1;
        loadSoundSwitches(testState());
        EXPECT_EQ(testState().musicOn, 1);
        EXPECT_EQ(testState().soundOn, 1);
    }
}

// Back from a hidden tab or a minimised window, live play waits in the pause menu; where play
// was not live the game is left as it was.
TEST_F(Dialogs, ComingBackFromTheBackgroundOpensThePauseMenuOnlyInLivePlay) {
    // This application is never launched here; it only passes on the background and foreground
    // events, while the play layer is started by the fixture.
    GameApp app;
    GameLayer* l = play();
    ASSERT_FALSE(sm().isPaused());
    app.applicationDidEnterBackground();
    frames(30);
    app.applicationWillEnterForeground();
    EXPECT_TRUE(sm().isPaused());
    EXPECT_EQ(shownDialogs(), std::vector<std::string>{"GameMenuLayer"});
    EXPECT_FALSE(l->hud.pauseButton->isEnabled());
    frames(2);
    // Going away again with the pause menu up opens no second one.
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_EQ(shownDialogs(), std::vector<std::string>{"GameMenuLayer"});
    ASSERT_TRUE(press("gamemenu/fan1menu.png"));
    EXPECT_FALSE(sm().isPaused());
    EXPECT_TRUE(hudEnabled(l));

    // With the last life lost the revive dialog waits: coming back adds no pause menu over it.
    loseLastLife(l);
    // The list is taken as found rather than spelled out. The check that it is not empty keeps the
    // later comparison from passing on two empty lists.
    const std::vector<std::string> before = shownDialogs();
    ASSERT_FALSE(before.empty());
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_EQ(shownDialogs(), before);

    // Not in play at all: the main menu stays as it was.
    run(MainMenu::create(testState()));
    frames(2);
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_STREQ(baseLayer()->className(), "MainMenu");
    EXPECT_TRUE(shownDialogs().empty());
}

TEST_F(Dialogs, LeaveAsksFirstThenRecordsTheScoreAndGoesToTheMainMenu) {
    play();
    // Score and stage are moved off their starting values, so the 0 and 1 expected after leaving
    // can only come from a reset.
    testState().score = 340;
    testState().normalSizeStage = 2;
    ASSERT_TRUE(press("gamemenu/uiPause0.png"));
    ASSERT_TRUE(press("gamemenu/fanzhu1menu.png"));
    EXPECT_EQ(shownDialogs(), (std::vector<std::string>{"GameMenuLayer", "SFFanZhuLayer"}));
    EXPECT_FALSE(press("gamemenu/fan1menu.png")) << "the pause menu's items wait behind the question";
    ASSERT_TRUE(press("gamemenu/fou.png"));
    EXPECT_EQ(shownDialogs(), std::vector<std::string>{"GameMenuLayer"});
    ASSERT_TRUE(press("gamemenu/fanzhu1menu.png"));
    ASSERT_TRUE(press("gamemenu/shi.png"));
    EXPECT_EQ(testState().score, 0);
    EXPECT_EQ(testState().normalSizeStage, 1);
    EXPECT_EQ(testState().loadingDestination, 2);
    // The state's score is already 0 by now, yet the file must hold 340: the score has to be
    // recorded before it is cleared.
    auto file = storeFile();
    EXPECT_EQ(file["paihang_i"], 0);
    EXPECT_EQ(file["jifen0"], 340);
    EXPECT_EQ(file["fishType_size"], 1);
    leaveThroughLoading();
    ASSERT_NE(baseLayer(), nullptr);
    EXPECT_STREQ(baseLayer()->className(), "MainMenu");
    EXPECT_TRUE(missing().empty());
}

TEST_F(Dialogs, ReviveSpendsTwentyCoinsForThreeLivesSavedTogether) {
    struct Case {
        int coins;
        bool revived;
    };
    // The rows sit on both sides of the price of 20. With exactly 20 coins the revive goes through
    // and leaves 0; with 19 nothing is bought and the game ends, just as with none.
    const Case cases[] = {{60, true}, {20, true}, {0, false}, {19, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coins << " coins");
        // State and store are both reset in each round, or the coins and lives saved by a revived
        // row would still be there when the refused rows check the file.
        resetGameState(testState());
        freshStore();
        testState().coins = c.coins;
        testState().score = 90;
        GameLayer* l = play();
        loseLastLife(l);
        ASSERT_EQ(shownDialogs(), std::vector<std::string>{"GameSFFuHuoLayer"});
        EXPECT_TRUE(sm().isPaused());
        ASSERT_TRUE(press("mainmenu/next0.png"));
        auto file = storeFile();
        if (c.revived) {
            EXPECT_EQ(testState().coins, c.coins - 20);
            EXPECT_EQ(testState().lives, 3);
            EXPECT_EQ(file["g_gamejinbinumj"], c.coins - 20);
            EXPECT_EQ(file["fishLife"], 3) << "the lives reach the file with the coins";
            EXPECT_FALSE(sm().isPaused());
            EXPECT_TRUE(shownDialogs().empty());
            EXPECT_EQ(dftest::shownDigits(l->hud.livesNumber), "3");
            // The place is checked with the digits, so a lives number that was redrawn somewhere
            // else would be noticed.
            EXPECT_EQ(l->hud.livesNumber->position(), df::Point(211, 428));
            EXPECT_TRUE(hudEnabled(l));
            EXPECT_EQ(testState().score, 90) << "the game goes on";
        } else {
            EXPECT_EQ(testState().coins, c.coins);
            // The store began empty and nothing was spent, so the coin key must be absent
            // altogether, not merely unchanged.
            EXPECT_EQ(file.count("g_gamejinbinumj"), 0u);
            // A finished game saves one life, not the zero it ended with.
            EXPECT_EQ(file["fishLife"], 1);
            EXPECT_EQ(file["jifen0"], 90);
            EXPECT_EQ(testState().score, 0);
            leaveGameOverCard();
            EXPECT_STREQ(baseLayer()->className(), "MainMenu");
        }
    }
}

TEST_F(Dialogs, ClosingTheReviveDialogEndsTheGame) {
    testState().coins = 60;
    testState().score = 1234;
    testState().shengHuaSizeStage = 1;
    GameLayer* l = play();
    // Raised only once play is running, so the 1 found in the file below comes from ending the
    // game and not from the start of the level.
    testState().normalSizeStage = 3;
    loseLastLife(l);
    ASSERT_TRUE(press("gamemenu/close.png"));
    auto file = storeFile();
    EXPECT_EQ(file["fishLife"], 1);
    EXPECT_EQ(file["fishType_size"], 1);
    EXPECT_EQ(file["jifen0"], 1234);
    EXPECT_EQ(file.count("g_gamejinbinumj"), 0u) << "closing costs nothing";
    EXPECT_EQ(testState().score, 0);
    EXPECT_TRUE(l->leaving);
    leaveGameOverCard();
    EXPECT_STREQ(baseLayer()->className(), "MainMenu");
}

TEST_F(Dialogs, EmptySkillOpensTheRefillDialogWhichSetsTenUses) {
    struct Case {
        int skill;
        const char* button;
        int coins;
        bool refilled;
    };
    // 60 coins are plenty, 20 are exactly the price and 10 are too few. Each row uses another
    // skill, so all three buttons are seen to open the dialog for their own skill.
    const Case cases[] = {{1, "gamemenu/sls_bright0.png", 60, true},
                          {2, "gamemenu/sls_bright1.png", 20, true},
                          {3, "gamemenu/sls_bright2.png", 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        resetGameState(testState());
        freshStore();
        // The counts are emptied in memory and in the store alike, so a 10 found in either place
        // afterwards was put there by the refill.
        testState().speedSkillUses = testState().growthSkillUses = testState().invincibilitySkillUses = 0;
        store("skill1_count", 0);
        store("skill2_count", 0);
        store("skill3_count", 0);
        testState().coins = c.coins;
        GameLayer* l = play();
        ASSERT_TRUE(press(c.button));
        EXPECT_EQ(testState().refillSkill, c.skill);
        ASSERT_EQ(shownDialogs(), std::vector<std::string>{"DaoJuBuGouLayer"});
        EXPECT_TRUE(sm().isPaused());
        ASSERT_TRUE(press("mainmenu/next0.png"));
        // Both tables are indexed by skill number less one: skill 3 reads invincibilitySkillUses
        // and "skill3_count" at index 2.
        int* counts[] = {&testState().speedSkillUses, &testState().growthSkillUses,
                         &testState().invincibilitySkillUses};
        const char* keys[] = {"skill1_count", "skill2_count", "skill3_count"};
        auto file = storeFile();
        EXPECT_EQ(*counts[c.skill - 1], c.refilled ? 10 : 0);
        EXPECT_EQ(file[keys[c.skill - 1]], c.refilled ? 10 : 0);
        EXPECT_EQ(dftest::shownDigits(l->hud.skillCountNumbers[c.skill - 1]), c.refilled ? "10" : "0");
        // A refused refill writes no coins, so a missing key counts as the coins the row began
        // with. The rows give 40, 0 and 10.
        EXPECT_EQ(file.count("g_gamejinbinumj") ? file["g_gamejinbinumj"] : c.coins,
                  c.refilled ? c.coins - 20 : c.coins);
        // Holds for the refused row too: unlike a refused revive, a refused refill just closes the
        // dialog and play goes on.
        EXPECT_FALSE(sm().isPaused());
        EXPECT_TRUE(shownDialogs().empty());
        EXPECT_TRUE(l->hud.pauseButton->isEnabled());
    }
}

TEST_F(Dialogs, RefillCloseButtonChangesNothing) {
    testState().speedSkillUses = 0;
    store("skill1_count", 0);
    // Enough to pay for a refill, so the unchanged coins are owed to the close button and not to
    // the price.
    testState().coins = 60;
    play();
    ASSERT_TRUE(press("gamemenu/sls_bright0.png"));
    ASSERT_TRUE(press("gamemenu/close.png"));
    EXPECT_EQ(testState().speedSkillUses, 0);
    EXPECT_EQ(testState().coins, 60);
    EXPECT_TRUE(shownDialogs().empty());
    EXPECT_FALSE(sm().isPaused());
}

TEST_F(Dialogs, ClockRunsDownOnTimedLevelsAndClearsThem) {
    GameLayer* l = play(2, 2);
    ASSERT_NE(l->hud.clockLabel, nullptr);
    EXPECT_EQ(l->hud.clockLabel->string(), GameLayer::clockLabelText(90)) << "90 ticks of 1.2 s";
    // One clock tick is 1.2 s, or 72 frames at 60 a second. Any run of 72 unpaused frames
    // therefore holds exactly one tick, wherever in the period it begins, and 90 becomes 89.
    frames(72);
    EXPECT_EQ(l->clockSeconds, 89);
    EXPECT_EQ(l->hud.clockLabel->string(), GameLayer::clockLabelText(89));
    l->skills.clockFrozen = true;
    frames(72);
    EXPECT_EQ(l->clockSeconds, 89) << "held by the clock effect";
    l->skills.clockFrozen = false;
    l->clockSeconds = 10;
    frames(72);
    EXPECT_EQ(l->hud.clockLabel->string(), GameLayer::clockLabelText(9));
    ASSERT_TRUE(press("gamemenu/uiPause0.png"));
    // Time for three ticks; had the clock run on, it would show 6 here.
    frames(72 * 3);
    EXPECT_EQ(l->clockSeconds, 9) << "paused play stops the clock";
    ASSERT_TRUE(press("gamemenu/fan1menu.png"));
    // The next tick brings the clock to 0, which on a timed level means it is cleared rather than
    // lost.
    l->clockSeconds = 1;
    frames(72);
    EXPECT_EQ(l->hud.clockLabel->string(), GameLayer::clockLabelText(0));
    EXPECT_EQ(shownDialogs(), std::vector<std::string>{"GameGuoGuanLayer"});
    // The level moves on from 2 to 3 as soon as it is cleared, before any button of the dialog is
    // pressed. Level 2 was the newest one unlocked, so the unlocked count rises with it.
    EXPECT_EQ(testState().normalLevel, 3);
    EXPECT_TRUE(sm().isPaused());
    auto file = storeFile();
    EXPECT_EQ(testState().normalUnlocked, 3);
    EXPECT_EQ(file["level_count"], 3);
    EXPECT_EQ(file["fishType_size"], 1);
    EXPECT_EQ(backend().audio().takeEffects().back(), "sound/levelup.mp3");
}

// The clock shows the real time left, 1.2 s a tick, rounded up to whole seconds.
TEST(ClockText, ShowsMinutesAndSecondsOfTheTicksLeft) {
    struct Case {
        int ticks;
        const char* text;
    };
    // 89 ticks are 106.8 s, which round up to 107 and read "1:47"; 50 ticks are exactly 60 s and
    // read "1:00"; a single tick is 1.2 s and reads "0:02". Counts below zero are held at "0:00".
    for (const Case& c : {Case{90, "1:48"},
                          {89, "1:47"},
                          {50, "1:00"},
                          {10, "0:12"},
                          {9, "0:11"},
                          {1, "0:02"},
                          {0, "0:00"},
                          {-3, "0:00"}}) {
        SCOPED_TRACE(c.ticks);
        EXPECT_EQ(GameLayer::clockText(c.ticks), c.text);
        // The oracle: the seconds the text says are the seconds left, rounded up.
        const double left = std::max(0, c.ticks) * 1.2;
        // Reads the text back into seconds: "1:47" gives 1 * 60 + 47 = 107.
        const std::string t = c.text;
        const int said = std::stoi(t.substr(0, t.find(':'))) * 60 + std::stoi(t.substr(t.find(':') + 1));
        // Together the two bounds say "rounded up": 107 is at least 106.8 and less than 107.8. The
        // small allowance takes in the rounding error of multiplying by 1.2, which has no exact
        // binary form.
        EXPECT_GE(said, left - 1e-9);
        EXPECT_LT(said, left + 1);
    }
}

TEST_F(Dialogs, SurviveCaptionShowsBesideTheClockWhileATimedLevelBegins) {
    GameLayer* timed = play(10, 10);
    ASSERT_NE(timed->hud.surviveCaption, nullptr);
    EXPECT_TRUE(timed->hud.surviveCaption->isVisible());
    EXPECT_EQ(timed->hud.surviveCaption->opacity(), 255);
    EXPECT_GT(timed->hud.surviveCaption->x(), timed->hud.clockLabel->x()) << "beside the clock";
    // Seconds are turned into frames at 60 a second, and the caption's length is taken from
    // GameLayer, so the wait follows if that constant changes.
    frames(int(60 * (GameLayer::kSurviveCaptionSeconds + 0.6f)) - 62);
    EXPECT_EQ(timed->hud.surviveCaption->opacity(), 0) << "gone once play is under way";
    GameLayer* plain = play(11, 11);
    EXPECT_EQ(plain->hud.surviveCaption, nullptr) << "only timed levels have it";
    EXPECT_TRUE(missing().empty());
}

TEST_F(Dialogs, NextLevelGoesThroughTheLoadingScreenIntoTheNextLevel) {
    testState().score = 500;
    GameLayer* l = play(2);
    // One tick is left, so the 72 frames below clear the level without playing out its whole
    // clock.
    l->clockSeconds = 1;
    frames(72);
    ASSERT_TRUE(press("gamemenu/xiaguan1.png"));
    EXPECT_TRUE(l->leaving);
    EXPECT_EQ(testState().loadingDestination, 1);
    // Two frames are enough to swap play for the loading screen, but not to get past it; the 100
    // frames further down do that. From here on the old layer pointer is not used again.
    frames(2);
    ASSERT_STREQ(baseLayer()->className(), "LoadingLayer");
    frames(100);
    ASSERT_STREQ(baseLayer()->className(), "GameLayer");
    GameLayer* next = static_cast<GameLayer*>(baseLayer());
    EXPECT_EQ(testState().normalLevel, 3);
    EXPECT_EQ(next->hud.clockLabel, nullptr) << "level 3 has no clock";
    EXPECT_EQ(testState().score, 500) << "the score carries over";
    EXPECT_TRUE(missing().empty());
}

// Looks at direct children only and keeps their order. Other nodes are skipped, because the cast
// gives null for them, and text inside a nested node is not collected.
std::vector<std::string> labelTexts(df::Node* dialog) {
    std::vector<std::string> out;
    for (df::Node* n : dialog->children())
        if (auto* label = dynamic_cast<df::Label*>(n))
            out.push_back(label->string());
    return out;
}

TEST_F(Dialogs, LevelClearedShowsTheLevelsScoreAndOffersTheMainMenuBesideNextLevel) {
    testState().score = 500; // carried in from the levels before
    GameLayer* l = play(2);
    // Added after the level has begun, so it counts as this level's own: 620 in all, less the 500
    // brought in, leaves the 120 the dialog must show.
    testState().score += 120;
    l->clockSeconds = 1;
    frames(72);
    ASSERT_EQ(shownDialogs(), std::vector<std::string>{"GameGuoGuanLayer"});
    df::Node* dialog = dialogs()[0];
    EXPECT_EQ(labelTexts(dialog), std::vector<std::string>{"Level score  120"}) << "what this level added";
    const df::ImageMenuItem* next = static_cast<LevelClearedDialog*>(dialog)->nextItem;
    ASSERT_NE(df::findPressableItem(dialog, "gamemenu/fanzhu1menu.png"), nullptr);
    const df::Point menuAt =
        df::itemCentreOnScreen(df::findPressableItem(dialog, "gamemenu/fanzhu1menu.png"));
    EXPECT_EQ(menuAt.y, df::itemCentreOnScreen(next).y) << "side by side";
    EXPECT_LT(menuAt.x, df::itemCentreOnScreen(next).x)
        << "the main menu on the left, the way on on the right";
    // The main menu ends the game here as leaving play does: the whole game's score is recorded.
    ASSERT_TRUE(press("gamemenu/fanzhu1menu.png"));
    // The record holds the full 620, not the 120 shown in the dialog.
    EXPECT_EQ(storeFile()["jifen0"], 620);
    EXPECT_EQ(testState().score, 0);
    EXPECT_EQ(testState().normalLevel, 3) << "the cleared level stays cleared";
    leaveThroughLoading();
    EXPECT_STREQ(baseLayer()->className(), "MainMenu");
}

TEST_F(Dialogs, LastLevelClearedShowsTheLevelsScoreAndTheCampaignTotal) {
    // Has to be set before play() is called, because the layer notes the score it starts with in
    // levelStartScore. The dialog's two lines come from that: 9340 - 9000 = 340 for the level and
    // 9340 for the campaign.
    testState().score = 9000;
    GameLayer* l = play(40, 40);
    testState().score += 340;
    ASSERT_EQ(l->levelStartScore, 9000);
    // The dialog is made by hand and put on the running scene, which spares the test from playing
    // the last level to its end.
    auto* dialog = AllClearedDialog::create(testState(), l);
    sm().runningScene()->addChild(dialog);
    EXPECT_EQ(labelTexts(dialog), (std::vector<std::string>{"Level score  340", "Campaign total  9340"}));
    ASSERT_TRUE(press("gamemenu/fanzhu1menu.png"));
    EXPECT_EQ(storeFile()["jifen0"], 9340);
}

TEST_F(Dialogs, ASecondLevelEndInTheSameLevelDoesNothing) {
    GameLayer* l = play(2);
    l->clockSeconds = 1;
    frames(72);
    ASSERT_EQ(testState().normalLevel, 3);
    // With the level already cleared, both other ways to end it are tried: losing the last life
    // and running the clock down once more. Neither may move the level to 4 or put a second dialog
    // up.
    testState().lives = 0;
    l->checkOutOfLives();
    l->clockSeconds = 1;
    // Called directly because the dialog has paused the engine, so running frames would not reach
    // the clock.
    l->levelClockTick(0);
    EXPECT_EQ(testState().normalLevel, 3) << "the level advances once";
    EXPECT_EQ(shownDialogs(), std::vector<std::string>{"GameGuoGuanLayer"});
}

TEST_F(Dialogs, ScoreTextsInFlightAddNothingOnceTheGameHasEnded) {
    GameLayer* l = play();
    testState().score = 100;
    // These 30 points are still on their way when the game is left. If the moving text paid them
    // out afterwards, the cleared score would become 30.
    l->lastPoints = 30;
    l->createScoreText(nullptr, 3);
    ASSERT_TRUE(press("gamemenu/uiPause0.png"));
    ASSERT_TRUE(press("gamemenu/fanzhu1menu.png"));
    ASSERT_TRUE(press("gamemenu/shi.png"));
    ASSERT_EQ(testState().score, 0);
    // Stops as soon as another layer has taken over, since the old one must not be touched after
    // that.
    for (int i = 0; i < 20 && baseLayer() == l; ++i)
        l->updateScoreTexts();
    EXPECT_EQ(testState().score, 0);
}

TEST_F(Dialogs, HandlersReachingAGoneLayerDoNothing) {
    // Enough for a revive, so coins left untouched at the end show that the handler gave up for
    // want of a layer, not for want of money.
    testState().coins = 60;
    GameLayer* l = play();
    loseLastLife(l);
    ASSERT_EQ(shownDialogs(), std::vector<std::string>{"GameSFFuHuoLayer"});
    // Held past its level, as a callback in flight would hold it.
    df::Ref<ReviveDialog> revive(static_cast<ReviveDialog*>(dialogs()[0]));
    runLayer(MainMenu::create(testState()));
    frames(1);
    ASSERT_EQ(runningPlayLayer(), nullptr);
    // Taken after the main menu has replaced play, so that only what the two handlers do can make
    // a difference.
    const int coins = testState().coins, lives = testState().lives;
    const std::map<std::string, int> saved = storeFile();
    revive->onRevive(nullptr);
    revive->onGiveUp(nullptr);
    EXPECT_EQ(testState().coins, coins);
    EXPECT_EQ(testState().lives, lives);
    EXPECT_EQ(storeFile(), saved) << "nothing was saved";
    frames(2);
    EXPECT_STREQ(baseLayer()->className(), "MainMenu");
}

// Walks through the dialogs in one go, so the order matters: each must be closed before the next
// opens, and the steps that end the game come last.
TEST_F(Dialogs, EveryDialogFindsAllItsPictures) {
    GameLayer* l = play(40);
    ASSERT_TRUE(press("gamemenu/uiPause0.png"));
    ASSERT_TRUE(press("gamemenu/fanzhu1menu.png"));
    ASSERT_TRUE(press("gamemenu/fou.png"));
    ASSERT_TRUE(press("gamemenu/fan1menu.png"));
    testState().lives = 0;
    l->checkOutOfLives();
    // Play has to go on from this revive, because the refill dialogs and the second loss below
    // need a level that has not ended.
    ASSERT_TRUE(press("mainmenu/next0.png"));
    for (int s = 1; s <= 3; ++s) {
        // Added to the scene directly, with no need to empty each skill first. Closing it within
        // the loop leaves a single close button to be found in the next round.
        sm().runningScene()->addChild(RefillDialog::create(testState(), s, l), 0, 1);
        ASSERT_TRUE(press("gamemenu/close.png"));
    }
    testState().lives = 0;
    l->checkOutOfLives();
    ASSERT_TRUE(press("gamemenu/close.png"));
    frames(90);
    ASSERT_TRUE(press("gamemenu/again1.png"));
    // The message is built only when the check fails, and then the set has at least one entry, so
    // begin() can be read.
    EXPECT_TRUE(missing().empty()) << *missing().begin();
}

} // namespace
