/*
 * Runs the main menu inside the test engine and checks its first-start values, layout, drifting
 * fish and bubbles, and buttons. A test sets up testState(), the store and the host first, then
 * calls startMenu(), because the menu takes its switches, coins and Exit button from them as it is
 * built. Time moves by frames() or by ticks(), which waits for the menu's own slower tick, and the
 * results are read from the menu's fields, the recorded sounds, the open dialogs and the store
 * file. Hosts live on the test's stack, so each test that installs one also detaches it.
 */
#include "engine/core/menu.hpp"
#include "engine/core/rand48.hpp"
#include "src/menus/main_menu.hpp"
#include "src/menus/quit_confirm_layer.hpp"
#include "src/menus/scheme_select_layer.hpp"
#include "src/state/game_state.hpp"
#include "src/widgets/number_display.hpp"
#include "tests/frontend/front_support.hpp"
#include <algorithm>
#include <map>
#include <string>

namespace {

constexpr const char* kClick = "sound/Quest_create.mp3";

class MainMenuTest : public dftest::EngineFixture {
  protected:
    // A failed ASSERT returns before a test's own setGameHost(nullptr), which would leave the
    // pointer on a host that died with the test's stack. Clearing it here, ahead of the base
    // teardown, covers that case.
    void TearDown() override {
        setGameHost(nullptr);
        dftest::EngineFixture::TearDown();
    }
    // Returns a plain pointer that does not keep the menu alive. A test that lets the menu's scene
    // go and still asks about the menu must hold a df::Ref, as the help and about test does.
    MainMenu* startMenu() {
        MainMenu* m = run(MainMenu::create(testState()));
        EXPECT_NE(m, nullptr);
        return m;
    }
    // Steps frames until the menu's tick has run n more times (its bubble counter changes every tick).
    void ticks(MainMenu* m, int n) {
        // Steps single frames until bubbleTick differs, with a limit of four frames per tick so
        // that a stopped menu fails instead of looping forever. The test is for a change, not an
        // increase, because the counter wraps. A failed ASSERT here leaves only this helper, and
        // the caller carries on.
        for (int i = 0; i < n; ++i) {
            const int before = m->bubbleTick;
            int f = 0;
            do {
                frames(1);
                ++f;
            } while (m->bubbleTick == before && f < 4);
            ASSERT_NE(m->bubbleTick, before) << "the menu tick did not run";
        }
    }

    // Shown digits of a number display, most significant first.
    static std::string shownDigits(const NumberDisplay* n) {
        // The map sorts the visible digits by x, left to right. Each digit's value comes from its
        // place in the digit strip: with a digitWidth of 19, a texture rect starting at x 114
        // reads as 6 and one starting at 0 reads as 0, giving "60".
        std::map<float, int> byX;
        for (df::Sprite* s : n->digitSprites)
            if (s && s->isVisible())
                byX[s->x()] = int(s->textureRect().origin.x) / n->digitWidth;
        std::string out;
        for (auto& [x, d] : byX)
            out += char('0' + d);
        return out;
    }
};

// --- First start ---

TEST_F(MainMenuTest, FreshStoreWritesFirstStartKeysThatReachTheFileWithTheNextFlush) {
    MainMenu* m = startMenu();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(testState().firstStartMark, 1);
    EXPECT_EQ(testState().coins, 60);
    const auto& mem = sm().settings().values();
    EXPECT_EQ(mem.at("g_fisegamg"), 1);
    EXPECT_EQ(mem.at("g_gamejinbinumj"), 60);
    // Has to be checked before the store() call below, whose flush writes the whole set of values,
    // these two included.
    EXPECT_EQ(storeFile().count("g_fisegamg"), 0u) << "the first-start step has no flush of its own";
    store("level_count", 1); // any later flush carries them
    EXPECT_EQ(storeFile().at("g_fisegamg"), 1);
    EXPECT_EQ(storeFile().at("g_gamejinbinumj"), 60);
    frames(4);
    EXPECT_EQ(shownDigits(m->coinDisplay), "60");
}

// With the first-start mark already stored, the starting 60 coins must not overwrite the 35 that
// are left.
TEST_F(MainMenuTest, SecondStartKeepsSpentCoinsAndShowsThem) {
    store("g_fisegamg", 1);
    store("g_gamejinbinumj", 35);
    MainMenu* m = startMenu();
    EXPECT_EQ(testState().coins, 35);
    EXPECT_EQ(sm().settings().values().at("g_gamejinbinumj"), 35);
    frames(4);
    EXPECT_EQ(shownDigits(m->coinDisplay), "35");
    EXPECT_EQ(m->coinDisplay->digitWidth, 19);
    EXPECT_EQ(m->coinDisplay->digitHeight, 22);
}

// --- Layout ---

TEST_F(MainMenuTest, TitlePopsInAndTogglesShowTheSwitches) {
    testState().musicOn = 0;
    MainMenu* m = startMenu();
    EXPECT_TRUE(backend().audio().music.empty()) << "music is off: nothing starts";
    EXPECT_FALSE(m->musicOnMenu->isVisible());
    EXPECT_TRUE(m->musicOffMenu->isVisible());
    EXPECT_TRUE(m->soundOnMenu->isVisible());
    EXPECT_FALSE(m->soundOffMenu->isVisible());
    auto titles = front::byPicture(m, "mainmenu/titlefish.png");
    ASSERT_EQ(titles.size(), 1u);
    // Read before any frame has run, so the title is still at the exact start of its pop-in.
    EXPECT_EQ(titles[0]->scale(), 0.0f);
    EXPECT_EQ(titles[0]->position(), df::Point(400, 338));
    frames(60);
    EXPECT_EQ(titles[0]->scale(), 1.0f);
    EXPECT_EQ(m->winWidth, 800);
    EXPECT_EQ(m->winHeight, 480);
    EXPECT_EQ(m->normalCampaignMenu->position(), df::Point(270, 170));
    EXPECT_EQ(m->exitMenu->position(), df::Point(582, 84));
    // The streamed message is evaluated only when the expectation fails, so begin() is never
    // dereferenced on an empty set.
    EXPECT_TRUE(missing().empty()) << *missing().begin();
}

// --- Aquarium ---

TEST_F(MainMenuTest, FirstTickReleasesTwoShrimpAboveTheTopAndTickThirteenCompletesTen) {
    MainMenu* m = startMenu();
    ticks(m, 1);
    ASSERT_EQ(m->menuFish->count(), 2);
    for (int i = 0; i < 2; ++i) {
        auto* f = m->menuFish->atAs<MenuFish>(i);
        EXPECT_EQ(f->kind, enemy_brineShrimp);
        EXPECT_GE(f->y(), 531.f);
        EXPECT_LE(f->y(), 580.f);
        EXPECT_GE(f->x(), 0.f);
        EXPECT_LT(f->x(), 800.f);
        EXPECT_EQ(f->speed, 2.0f);
    }
    // One tick has already run, so twelve more reach tick 13, the end of a release round:
    // 2+2+2+2+1+1 fish make ten, and spawnTick is back at 0.
    ticks(m, 12);
    ASSERT_EQ(m->menuFish->count(), 10);
    std::map<int, int> kinds;
    for (int i = 0; i < 10; ++i)
        kinds[m->menuFish->atAs<MenuFish>(i)->kind]++;
    EXPECT_EQ(kinds, (std::map<int, int>{{0, 2}, {2, 2}, {4, 2}, {6, 2}, {9, 1}, {11, 1}}));
    EXPECT_EQ(m->mediumFishCount, 1);
    EXPECT_EQ(m->largeFishCount, 1);
    EXPECT_EQ(m->spawnTick, 0);
    ticks(m, 5);
    EXPECT_EQ(m->spawnTick, 0) << "ten fish alive: the release counter stands still";
    for (int i = 0; i < m->menuFish->count(); ++i) {
        auto* f = m->menuFish->atAs<MenuFish>(i);
        EXPECT_EQ(f->speed, f->sizeClass == 2 ? 1.8f : f->sizeClass == 3 ? 3.0f : 2.0f) << "kind " << f->kind;
    }
    // The first ten have grown in (fish eaten meanwhile are replaced by newer, smaller ones).
    std::vector<df::Ref<MenuFish>> firstTen;
    // The refs keep these fish alive even if one is eaten and dropped from the tank during the 40
    // frames, so the contains() check below works on valid objects.
    for (int i = 0; i < 10; ++i)
        firstTen.push_back(m->menuFish->atAs<MenuFish>(i));
    frames(40);
    for (MenuFish* f : firstTen) {
        if (!m->menuFish->contains(f))
            continue;
        // Full size is 0.35 times the size class: 0.35, 0.7 and 1.05. Brine shrimp are the
        // exception and grow to 1.0.
        const float want = f->kind == enemy_brineShrimp ? 1.0f
                           : f->sizeClass == 1          ? 0.35f
                           : f->sizeClass == 2          ? 0.7f
                                                        : 1.05f;
        // A fish being swallowed is marked untouchable and is on its way out, so its scale is not
        // held to the full size.
        if (!f->untouchable) {
            EXPECT_EQ(f->scale(), want) << "kind " << f->kind;
        }
    }
}

TEST_F(MainMenuTest, CapsOnOrcasAndSharksSkipTheirRelease) {
    struct Case {
        const char* name;
        int medium;
        int large;
        bool orca;
        bool shark;
    };
    const Case cases[] = {
        {"three orcas alive", 3, 0, false, true},
        {"a shark alive", 0, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same seed for both cases makes the fish's random choices repeat from run to run.
        df::seedRand48(1);
        MainMenu* m = startMenu();
        // Only the counters are raised, with no fish behind them. An orca or shark found after the
        // 13 ticks must therefore have been released during them, and the cap alone explains a
        // missing one.
        m->mediumFishCount = c.medium;
        m->largeFishCount = c.large;
        ticks(m, 13);
        bool orca = false, shark = false;
        for (int i = 0; i < m->menuFish->count(); ++i) {
            orca |= m->menuFish->atAs<MenuFish>(i)->kind == enemy_orca;
            shark |= m->menuFish->atAs<MenuFish>(i)->kind == enemy_shark;
        }
        EXPECT_EQ(orca, c.orca);
        EXPECT_EQ(shark, c.shark);
        EXPECT_EQ(m->spawnTick, 0) << "tick 13 always returns the counter to 0";
    }
}

// Ten fish keep the release schedule quiet: eight harmless shrimp far away plus the two under test.
struct Tank {
    MenuFish* a = nullptr;
    MenuFish* b = nullptr;
};

// Needs a new menu whose tick has not run yet: the pair is fetched by index 8 and 9, which holds
// only if the tank was empty. The shrimp sit at x -3000 down to -5800, and the pair starts 6000
// apart, so nothing meets before a test moves it.
Tank fillTank(MainMenu* m, int kindA, int sizeA, int kindB, int sizeB) {
    for (int i = 0; i < 8; ++i)
        m->releaseFish(enemy_brineShrimp, 1, 1, 1, true, {-3000.f - 400.f * i, -3000.f});
    m->releaseFish(kindA, 1, 1, sizeA, true, {-3000, 3000});
    m->releaseFish(kindB, 1, 1, sizeB, true, {3000, 3000});
    Tank t;
    t.a = m->menuFish->atAs<MenuFish>(8);
    t.b = m->menuFish->atAs<MenuFish>(9);
    return t;
}

// Facing left puts the mouth on the left side, which is why the tests place the prey at an x below
// the eater's.
void holdStill(MenuFish* f, df::Point at) {
    f->direction = dir_stay;
    f->facingRight = false;
    f->setPosition(at);
}

TEST_F(MainMenuTest, SharkMouthOnOrcaSwallowsItOnceAndCountsItOut) {
    MainMenu* m = startMenu();
    Tank t = fillTank(m, enemy_shark, 3, enemy_orca, 2);
    frames(40); // both grown in
    ASSERT_EQ(m->mediumFishCount, 1);
    // The prey's place below is worked out with the factor 1.05, so the shark must be fully grown
    // first.
    ASSERT_EQ(t.a->scale(), 1.05f);
    holdStill(t.a, {400, 240});
    // A third of the scaled width plus 5 to the left of the shark. For a width of 120 that is 42 +
    // 5 = 47, so the orca would stand at x 353.
    holdStill(t.b, {400 - t.a->contentSize().width * 1.05f / 3 - 5, 240}); // just ahead of the mouth's centre
    MenuFish* orca = t.b;
    ticks(m, 1);
    EXPECT_TRUE(orca->untouchable);
    // Taken after the tick that starts the swallowing. If the shark picked the same orca again in
    // the next two ticks, it would gain further actions.
    const int sharkActions = t.a->numberOfRunningActions();
    ticks(m, 2);
    EXPECT_EQ(t.a->numberOfRunningActions(), sharkActions) << "a fish being swallowed is not picked again";
    frames(8);
    EXPECT_FALSE(m->menuFish->contains(t.b));
    for (int i = 0; i < m->menuFish->count(); ++i)
        EXPECT_NE(m->menuFish->atAs<MenuFish>(i)->kind, enemy_orca);
    // The orca must leave three places together: the fish list, the medium count that caps new
    // orcas, and its sprite batch.
    EXPECT_EQ(m->mediumFishCount, 0);
    EXPECT_EQ(m->orcaBatch->childCount(), 0);
}

// Same placing as in the shark test, but with the 0.7 scale of size class 2, so the distance is
// right for a bite and only the equal size prevents it. Twenty ticks give it repeated chances.
TEST_F(MainMenuTest, FishOfEqualSizeNeverEatEachOther) {
    MainMenu* m = startMenu();
    Tank t = fillTank(m, enemy_orca, 2, enemy_orca, 2);
    frames(40);
    holdStill(t.a, {400, 240});
    holdStill(t.b, {400 - t.a->contentSize().width * 0.7f / 3 - 5, 240});
    ticks(m, 20);
    EXPECT_FALSE(t.a->untouchable);
    EXPECT_FALSE(t.b->untouchable);
    EXPECT_EQ(m->menuFish->count(), 10);
    EXPECT_EQ(m->mediumFishCount, 2);
}

// --- Bubbles ---

TEST_F(MainMenuTest, BubblesReleaseAtTicksOneTwentyAndFiftyThenAgainAtOne) {
    MainMenu* m = startMenu();
    std::vector<int> releaseTicks;
    int before = 0;
    // A release shows as a rise in the count from one tick to the next. The 51st tick is the first
    // of a new round, which shows that the counter wraps after 50.
    for (int t = 1; t <= 51; ++t) {
        ticks(m, 1);
        if (m->bubbles->count() > before)
            releaseTicks.push_back(t);
        before = m->bubbles->count();
    }
    EXPECT_EQ(releaseTicks, (std::vector<int>{1, 20, 50, 51}));
    auto* b = m->bubbles->atAs<df::Sprite>(0);
    EXPECT_EQ(b->opacity(), 120);
    EXPECT_GE(b->scale(), 0.1f);
    EXPECT_LT(b->scale(), 1.1f);
}

TEST_F(MainMenuTest, BubblesAboveTheTopAllLeaveInOneTickWithoutSkippingAny) {
    MainMenu* m = startMenu();
    ticks(m, 1);
    // The first tick released one bubble, and six more make seven. The next tick is the second of
    // the round, when none is released, so the count afterwards shows only removals.
    for (int i = 0; i < 6; ++i)
        m->releaseBubble();
    const int n = m->bubbles->count();
    ASSERT_EQ(n, 7);
    const float half = m->bubbles->atAs<df::Sprite>(0)->contentSize().height / 2;
    // Every other bubble sits right at the line, so a walk that removes in place would skip them.
    for (int i = 0; i < n; ++i) {
        auto* b = m->bubbles->atAs<df::Sprite>(i);
        // A bubble rises 2.2 per tick. Six start 1.0 below the line and end 1.2 above it, so they
        // leave; the last starts 3.0 below, ends 0.8 below and stays.
        b->setPosition(b->x(), i == n - 1 ? 480 + half - 3.0f : 480 + half - 1.0f);
    }
    // Fetched before the tick, because its index changes from 6 to 0 once the others are gone.
    auto* keeper = m->bubbles->atAs<df::Sprite>(n - 1);
    ticks(m, 1);
    ASSERT_EQ(m->bubbles->count(), 1);
    EXPECT_EQ(m->bubbles->at(0), keeper);
    EXPECT_EQ(m->bubbleBatch->childCount(), 1);
    EXPECT_FLOAT_EQ(keeper->y(), 480 + half - 3.0f + 2.2f);
}

// --- Buttons ---

TEST_F(MainMenuTest, CampaignButtonsFreezeTheMenuAndStackTheControlDialog) {
    struct Case {
        const char* button;
        flag_t before;
        flag_t after;
    };
    const Case cases[] = {
        {"mainmenu/putongmoshi.png", 1, 0},
        {"mainmenu/shenghuamoshi.png", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        front::RecordingHost host;
        setGameHost(&host);
        // Starts at the opposite of the expected value, so the check fails if the button does not
        // write the flag.
        testState().shengHuaCampaign = c.before;
        sm().resume();
        MainMenu* m = startMenu();
        frames(2);
        // Taking the sounds also empties the record, so the next check sees only what the press
        // itself played.
        backend().audio().takeEffects();
        ASSERT_TRUE(press(c.button));
        EXPECT_EQ(testState().shengHuaCampaign, c.after);
        EXPECT_TRUE(sm().isPaused());
        EXPECT_EQ(backend().audio().takeEffects(), std::vector<std::string>{kClick});
        auto d = dialogs();
        ASSERT_EQ(d.size(), 1u);
        EXPECT_STREQ(d[0]->className(), "XuanCaoZuoLayer");
        for (df::Menu* menu : {m->normalCampaignMenu.get(), m->shengHuaCampaignMenu.get(), m->helpMenu.get(),
                               m->aboutMenu.get(), m->exitMenu.get(), m->musicOnMenu.get(),
                               m->soundOnMenu.get(), m->musicOffMenu.get(), m->soundOffMenu.get()})
            EXPECT_FALSE(menu->isEnabled());
        // The menu's own buttons do nothing now.
        const int tick = m->bubbleTick;
        // The first tap lands on the Exit button's position, so a button still live behind the
        // dialog would show up as a recorded quit, a changed layer or a click.
        tap(582, 84);
        tap(214, 84);
        frames(2);
        EXPECT_TRUE(host.codes.empty());
        EXPECT_EQ(baseLayer(), m);
        EXPECT_EQ(m->bubbleTick, tick) << "paused: the aquarium is frozen";
        EXPECT_TRUE(backend().audio().takeEffects().empty());
        // The back key closes the dialog and gives the menu back; it quits nothing.
        backKey();
        frames(2);
        EXPECT_TRUE(dialogs().empty());
        EXPECT_FALSE(sm().isPaused());
        EXPECT_TRUE(m->helpMenu->isEnabled() && m->exitMenu->isEnabled() &&
                    m->normalCampaignMenu->isEnabled());
        EXPECT_TRUE(host.codes.empty());
        EXPECT_EQ(backend().audio().takeEffects(), std::vector<std::string>{kClick});
        setGameHost(nullptr);
    }
}

TEST_F(MainMenuTest, ExitAndBackKeyCallQuitGameWithZero) {
    struct Case {
        const char* name;
        bool viaBackKey;
    };
    for (const Case& c : {Case{"exit button", false}, Case{"back key", true}}) {
        SCOPED_TRACE(c.name);
        front::RecordingHost host;
        setGameHost(&host);
        startMenu();
        frames(1);
        backend().audio().takeEffects();
        if (c.viaBackKey) {
            // The back key asks first; "Yes" takes the Exit button's path.
            backKey();
            frames(1);
            EXPECT_TRUE(host.codes.empty());
            ASSERT_EQ(dialogs().size(), 1u);
            EXPECT_STREQ(dialogs()[0]->className(), "QuitConfirmLayer");
            // Takes the click made by opening the question, so the final check counts only the
            // click of "Yes".
            EXPECT_EQ(backend().audio().takeEffects(), std::vector<std::string>{kClick});
            ASSERT_TRUE(press("gamemenu/shi.png"));
        } else {
            ASSERT_TRUE(press("mainmenu/exit.png"));
        }
        // Both ways must end in a single quit with code 0, whether or not the question came first.
        EXPECT_EQ(host.codes, std::vector<int>{0});
        EXPECT_EQ(backend().audio().takeEffects(), std::vector<std::string>{kClick});
        setGameHost(nullptr);
    }
}

TEST_F(MainMenuTest, QuitQuestionStartsOnNoWhichKeepsTheGame) {
    front::RecordingHost host;
    setGameHost(&host);
    MainMenu* m = startMenu();
    frames(1);
    // The four ways share one menu, so each round also depends on the one before having closed the
    // question and enabled the menu again.
    for (const char* how : {"No button", "Return on the ring", "back again", "pad b"}) {
        SCOPED_TRACE(how);
        backKey();
        frames(1);
        ASSERT_EQ(dialogs().size(), 1u);
        auto* ask = static_cast<QuitConfirmLayer*>(dialogs()[0]);
        EXPECT_TRUE(sm().isPaused());
        EXPECT_EQ(sm().focus().node(), ask->noItem) << "the ring starts on No";
        EXPECT_FALSE(m->exitMenu->isEnabled()) << "the menu waits behind the question";
        const std::string way = how;
        if (way == "No button") {
            ASSERT_TRUE(press("gamemenu/fou.png"));
        } else if (way == "Return on the ring") {
            // Press and release are queued together and handled by the frame that follows.
            sm().queueKey(df::Key::Return, true);
            sm().queueKey(df::Key::Return, false);
            frames(1);
        } else if (way == "back again") {
            backKey();
            frames(1);
        } else {
            sm().queueKey(df::Key::PadB, true);
            sm().queueKey(df::Key::PadB, false);
            frames(1);
        }
        // Pressing "No" above runs no frame of its own, so this one lets the dialog go before the
        // checks.
        frames(1);
        EXPECT_TRUE(dialogs().empty());
        EXPECT_FALSE(sm().isPaused());
        EXPECT_TRUE(m->exitMenu->isEnabled() && m->helpMenu->isEnabled());
        EXPECT_EQ(baseLayer(), m);
    }
    EXPECT_TRUE(host.codes.empty()) << "nothing quit";
    setGameHost(nullptr);
}

// A web page cannot close itself: its host says so and the back key asks nothing.
TEST_F(MainMenuTest, BackAsksNothingWhereTheHostCannotQuit) {
    // Still records quit(), so a back key that tried to close the game anyway would show up in
    // codes.
    struct PageHost : front::RecordingHost {
        bool canQuit() const override { return false; }
    } host;
    setGameHost(&host);
    MainMenu* m = startMenu();
    frames(1);
    backKey();
    frames(2);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_FALSE(sm().isPaused());
    EXPECT_EQ(baseLayer(), m);
    EXPECT_TRUE(host.codes.empty());
    setGameHost(nullptr);
}

// With no host installed, the press must still click but leave the engine running and the menu in
// place.
TEST_F(MainMenuTest, ExitWithoutALauncherOnlyClicks) {
    setGameHost(nullptr);
    MainMenu* m = startMenu();
    frames(1);
    backend().audio().takeEffects();
    ASSERT_TRUE(press("mainmenu/exit.png"));
    EXPECT_EQ(backend().audio().takeEffects(), std::vector<std::string>{kClick});
    EXPECT_FALSE(sm().hasEnded());
    EXPECT_EQ(baseLayer(), m);
}

// Where the platform cannot close the game there is no Exit: the other three buttons close up
// under the two modes, each still opens its page, and the back key stays on the main menu.
TEST_F(MainMenuTest, APlatformThatCannotQuitGetsNoExitAndTheRowClosesUp) {
    front::RecordingHost host;
    // Must be set before startMenu(), since the menu decides on its Exit button and the row's
    // spacing while it is being built.
    host.quits = false;
    setGameHost(&host);
    MainMenu* m = startMenu();
    frames(1);
    EXPECT_EQ(m->exitMenu, nullptr);
    EXPECT_EQ(df::findPressableItem(sm().runningScene(), "mainmenu/exit.png"), nullptr);
    const df::Point help = m->helpMenu->position(), about = m->aboutMenu->position(),
                    scores = m->scoresMenu->position();
    EXPECT_EQ(help.y, 84);
    EXPECT_EQ(about.y, 84);
    EXPECT_EQ(scores.y, 84);
    EXPECT_FLOAT_EQ(about.x - help.x, scores.x - about.x) << "evenly spaced";
    const float modesCentre =
        (m->normalCampaignMenu->position().x + m->shengHuaCampaignMenu->position().x) / 2;
    EXPECT_FLOAT_EQ(about.x, modesCentre) << "centred under the two modes";
    backKey();
    frames(2);
    EXPECT_TRUE(host.codes.empty()) << "nothing asks the page to close";
    EXPECT_EQ(baseLayer(), m);
    // The campaign buttons still freeze every button there is.
    ASSERT_TRUE(press("mainmenu/putongmoshi.png"));
    // Freezing has to work with exitMenu null here, unlike in the campaign button test, where all
    // the buttons exist.
    EXPECT_FALSE(m->helpMenu->isEnabled());
    EXPECT_FALSE(m->scoresMenu->isEnabled());
    EXPECT_TRUE(missing().empty());
    setGameHost(nullptr);
}

TEST_F(MainMenuTest, TogglesFlipTheSwitchesAndClickAsHeard) {
    struct Case {
        const char* name;
        flag_t music, sound;
        const char* press;
        flag_t musicAfter, soundAfter;
        // The click follows the sound switch as it stands after the press: switching sound off is
        // silent, and switching it on is heard.
        std::vector<std::string> effects;
        const char* musicPlaying; // "" none
    };
    const Case cases[] = {
        {"music off, sound on", 1, 1, "gamemenu/yinyue1.png", 0, 1, {kClick}, ""},
        {"music on, sound on", 0, 1, "gamemenu/yinyue2.png", 1, 1, {kClick}, "sound/menuMusic.mp3"},
        {"music on, sound off: no click", 0, 0, "gamemenu/yinyue2.png", 1, 0, {}, "sound/menuMusic.mp3"},
        {"sound off: no click", 1, 1, "gamemenu/yinxiao1.png", 1, 0, {}, "sound/menuMusic.mp3"},
        {"sound on: click after switching",
         1,
         0,
         "gamemenu/yinxiao2.png",
         1,
         1,
         {kClick},
         "sound/menuMusic.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testState().musicOn = c.music;
        testState().soundOn = c.sound;
        // Music left playing by the previous case would otherwise hide whether this menu or this
        // press started it.
        backend().audio().stopMusic();
        MainMenu* m = startMenu();
        frames(1);
        backend().audio().takeEffects();
        ASSERT_TRUE(press(c.press));
        EXPECT_EQ(testState().musicOn, c.musicAfter);
        EXPECT_EQ(testState().soundOn, c.soundAfter);
        EXPECT_EQ(backend().audio().takeEffects(), c.effects);
        EXPECT_EQ(backend().audio().music, c.musicPlaying);
        EXPECT_EQ(m->musicOnMenu->isVisible(), c.musicAfter != 0);
        EXPECT_EQ(m->musicOffMenu->isVisible(), c.musicAfter == 0);
        EXPECT_EQ(m->soundOnMenu->isVisible(), c.soundAfter != 0);
        EXPECT_EQ(m->soundOffMenu->isVisible(), c.soundAfter == 0);
        // Both switches are kept with the save, so the next launch starts as this one left them.
        EXPECT_EQ(storeFile().at("music_on_off"), c.musicAfter);
        EXPECT_EQ(storeFile().at("sound_on_off"), c.soundAfter);
    }
}

TEST_F(MainMenuTest, HelpAndAboutOpenTheirPageAndBackBuildsANewMenu) {
    struct Case {
        const char* button;
        const char* page;
        const char* picture;
    };
    for (const Case& c : {Case{"mainmenu/help.png", "Help1Layer", "help-img2.jpg"},
                          Case{"mainmenu/about.png", "AboutLayer", "guanyu.png"}}) {
        SCOPED_TRACE(c.page);
        // Holding the old menu keeps it valid for isRunning() and keeps its address in use, so the
        // comparison with the new menu's address cannot match by accident.
        const df::Ref<MainMenu> first = startMenu();
        frames(30);
        ASSERT_TRUE(press(c.button));
        frames(1);
        ASSERT_STREQ(baseLayer()->className(), c.page);
        EXPECT_EQ(front::incomingClass(), "") << "no transition";
        EXPECT_EQ(front::byPicture(baseLayer(), c.picture).size(), 1u);
        EXPECT_FALSE(first->isRunning()) << "the old menu left with its scene";
        // Changed while the help or about page is up, so 44 can show only if the new menu reads
        // the store again.
        store("g_gamejinbinumj", 44);
        backend().audio().takeEffects();
        ASSERT_TRUE(press("mainmenu/btn_back0.png"));
        frames(1);
        EXPECT_EQ(backend().audio().takeEffects(), std::vector<std::string>{kClick});
        auto* again = dynamic_cast<MainMenu*>(baseLayer());
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again, first.get()) << "a new menu, not the old one again";
        EXPECT_TRUE(again->isRunning());
        EXPECT_EQ(testState().coins, 44) << "coins read again";
        EXPECT_EQ(again->menuFish->count(), 0);
        df::Node* title = front::byPicture(again, "mainmenu/titlefish.png").at(0);
        // One frame has already run, so the scale may have left 0. A small bound is used in place
        // of the exact value.
        EXPECT_LT(title->scale(), 0.1f) << "the title pops in again";
        frames(40);
        EXPECT_EQ(title->scale(), 1.0f);
        EXPECT_TRUE(missing().empty());
    }
}

} // namespace
