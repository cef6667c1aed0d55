// Who swallows whom, what a swallow gives, and what a loss costs.
#include "src/play/floating_score_text.hpp"
#include "src/play/play_ui.hpp"
#include "tests/support/play_fixture.hpp"
#include <algorithm>
#include <string>
#include <vector>

namespace {

using dftest::PlayOptions;

// The helpers go round the contact test and the swallow animation, so growth, streak, counts and
// dialogs can be read straight after a call, without running frames.
class FoodChain : public dftest::PlayFixture {
  protected:
    // A fish the player has just swallowed: placed, then its swallow's end called as the action would.
    FishSprite* eat(GameLayer* gl, int size, int kind = enemy_parrot) {
        FishSprite* fish = placeEnemy(gl, kind, size, {700, 300});
        // The contact test marks a fish this way as soon as its swallow begins, so the removal
        // meets it in the same condition as in play.
        fish->untouchable = true;
        gl->removeEatenByPlayer(fish);
        return fish;
    }
    // The names keep the order of the open dialogs, so comparing the whole list also shows that no
    // further dialog has opened.
    std::vector<std::string> dialogNames() const {
        std::vector<std::string> out;
        for (df::Node* d : dialogs())
            out.push_back(d->className());
        return out;
    }
    int storedInt(const char* key) const {
        auto file = storeFile();
        auto it = file.find(key);
        // A missing key gives -999, which no test expects. A value that was never saved therefore
        // cannot pass for a stored 0 or 1.
        return it == file.end() ? -999 : it->second;
    }
};

enum Outcome { Nothing, PlayerEats, PlayerEaten };

// The player eats fish whose size is no larger than the stage and is eaten by larger ones. Being
// invincible stops only the second: at stage 3 an invincible player still eats a size 1 fish. An
// untouchable fish is left out in both directions.
TEST_F(FoodChain, PlayerAgainstEnemyBySizeStage) {
    struct Case {
        int stage, size;
        bool invincible, untouchable;
        Outcome outcome;
    };
    const Case cases[] = {
        {1, 1, false, false, PlayerEats}, {1, 2, false, false, PlayerEaten},
        {1, 2, true, false, Nothing},     {2, 1, false, false, PlayerEats},
        {2, 2, false, false, PlayerEats}, {2, 3, false, false, PlayerEaten},
        {3, 3, false, false, PlayerEats}, {3, 4, false, false, PlayerEaten},
        {3, 4, true, false, Nothing},     {1, 1, false, true, Nothing},
        {2, 3, false, true, Nothing},     {3, 1, true, false, PlayerEats},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "stage " << c.stage << " size " << c.size << (c.invincible ? " invincible" : "")
                     << (c.untouchable ? " untouchable" : ""));
        GameLayer* gl = startPlay({.level = 5, .otherUnlocked = 2, .lives = 3});
        ASSERT_NE(gl, nullptr);
        ASSERT_NE(gl->player.get(), nullptr);
        setStage(gl, c.stage);
        placePlayer(gl, {600, 300});
        gl->invincible = c.invincible;
        // A bar that is not empty makes the reset to 0 after a loss visible.
        gl->growthProgress = 4;
        FishSprite* fish = placeEnemy(gl, enemy_parrot, c.size, {610, 300});
        fish->untouchable = c.untouchable;
        const int lives = testState().lives;
        gl->checkPlayerContacts();
        gl->leaving = true; // only the swallow's own actions run from here on
        switch (c.outcome) {
        case Nothing:
            EXPECT_EQ(fish->untouchable, c.untouchable);
            EXPECT_FALSE(gl->playerDying);
            frames(20);
            EXPECT_TRUE(gl->enemyList->contains(fish));
            EXPECT_EQ(testState().lives, lives);
            break;
        case PlayerEats: {
            EXPECT_TRUE(fish->untouchable);
            EXPECT_FALSE(gl->playerDying);
            df::Ref<FishSprite> hold(fish);
            // Twelve frames are 0.2 s, by which time the swallow has ended and its removal has
            // run.
            frames(12);
            EXPECT_FALSE(gl->enemyList->contains(fish));
            EXPECT_EQ(fish->parent(), nullptr);
            EXPECT_EQ(gl->enemyCountBySize[c.size - 1], 0);
            ASSERT_EQ(gl->scoreTextList->count(), 1);
            EXPECT_EQ(gl->scoreTextList->atAs<SpecialEffects>(0)->string(),
                      std::string("+").append(std::to_string(10 * c.size)));
            EXPECT_EQ(gl->comboCount, 1);
            break;
        }
        // A loss has two steps. The contact at once marks the player as dying and invincible and
        // empties the bar. The life is taken and saved only when the swallow ends, and the player
        // comes back only after the death picture.
        case PlayerEaten: {
            EXPECT_TRUE(gl->playerDying);
            EXPECT_TRUE(gl->invincible);
            EXPECT_EQ(gl->growthProgress, 0);
            EXPECT_EQ(gl->praiseList->count(), 1);
            frames(18); // the 0.25 s swallow
            EXPECT_EQ(testState().lives, lives - 1);
            EXPECT_EQ(storedInt("fishLife"), lives - 1);
            EXPECT_TRUE(gl->gameOverPending);
            // The player waits out of sight above the world, its own height over the top edge,
            // until it enters again.
            EXPECT_EQ(gl->playerPos, df::Point(400, gl->worldSize.height + gl->player->contentSize().height));
            EXPECT_EQ(gl->player->position(), gl->playerPos);
            // Together with the 18 frames before, this makes 58 frames or about 0.97 s, which is
            // past the 0.84 s.
            frames(40); // the death picture ends 0.84 s after the swallow began
            EXPECT_FALSE(gl->playerDying);
            EXPECT_FALSE(gl->gameOverPending);
            // The intro has to run again after a loss, so this flag is back to false although play
            // goes on.
            EXPECT_FALSE(gl->introDone);
            EXPECT_FALSE(sm().isPaused()) << "lives were left";
            EXPECT_TRUE(gl->enemyList->contains(fish));
            break;
        }
        }
    }
}

// A fish swallows another only if it is strictly larger, and equal sizes ignore each other even at
// size 4. The last row shows that the untouchable mark also stops a fish from eating: A is larger
// than B there, yet B survives.
TEST_F(FoodChain, EnemiesSwallowOnlySmallerTouchableFish) {
    struct Case {
        int sizeA, sizeB;
        bool aUntouchable;
        int eaten; // 0 none, 1 fish A, 2 fish B
    };
    const Case cases[] = {
        {2, 2, false, 0}, {1, 1, false, 0}, {4, 4, false, 0}, {3, 2, false, 2},
        {2, 3, false, 1}, {4, 1, false, 2}, {3, 2, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "A " << c.sizeA << " facing B " << c.sizeB
                                          << (c.aUntouchable ? ", A untouchable" : ""));
        GameLayer* gl = startPlay({.level = 5, .otherUnlocked = 2, .lives = 3});
        ASSERT_NE(gl, nullptr);
        // A faces right toward B; B faces left toward A.
        FishSprite* a = placeEnemy(gl, enemy_tuna, c.sizeA, {600, 300}, true);
        // Both fish start at the same point because the distance between them depends on their
        // scaled widths, which are known only once they exist.
        FishSprite* b = placeEnemy(gl, enemy_marlin, c.sizeB, {600, 300}, false);
        // B stands one unit past the reach of whichever mouth reaches further: both mouths touch.
        const float reachA = a->contentSize().width * a->scale() / 3;
        const float reachB = b->contentSize().width * b->scale() / 3;
        // The extra unit matters: with B's centre exactly on A's mouth centre the mouth test
        // reports no touch.
        b->setPosition(600 + std::max(reachA, reachB) + 1, 300);
        ASSERT_TRUE(FishSprite::mouthNear(a, b, 0));
        ASSERT_TRUE(FishSprite::mouthNear(b, a, 0));
        a->untouchable = c.aUntouchable;
        df::Ref<FishSprite> holdA(a), holdB(b);
        gl->checkEnemyContacts();
        EXPECT_EQ(b->untouchable, c.eaten == 2);
        EXPECT_EQ(a->untouchable, c.aUntouchable || c.eaten == 1);
        gl->leaving = true;
        // Eight frames, about 0.13 s, are enough for one fish to finish swallowing another. A
        // swallow by the player is given 12 frames above.
        frames(8);
        EXPECT_EQ(gl->enemyList->contains(a), c.eaten != 1);
        EXPECT_EQ(gl->enemyList->contains(b), c.eaten != 2);
        // Survivors by size class. For the row 2 against 2 both add to the same entry, so 2 is
        // expected there.
        int alive[4] = {0, 0, 0, 0};
        if (c.eaten != 1)
            alive[c.sizeA - 1] += 1;
        if (c.eaten != 2)
            alive[c.sizeB - 1] += 1;
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(gl->enemyCountBySize[s], alive[s]) << "size " << s + 1;
    }
}

TEST_F(FoodChain, SwallowsNeededToPassTheBar) {
    struct Case {
        bool shenghua;
        int level, stage;
        bool doubleGrowth;
        int size, swallows;
    };
    // The bar must go past 10, and reaching it is not enough. Six swallows mean that five leave it
    // at 10 or less, so one fish gives more than 1.66 and at most 2. Eleven swallows mean at most
    // 1 for each. The same size 1 fish gives less at stage 2 than at stage 1, and the double
    // growth skill halves the six swallows to three.
    const Case cases[] = {
        {false, 1, 1, false, 1, 6},
        {false, 1, 1, true, 1, 3},
        {false, 1, 2, false, 1, 11},
        {false, 1, 2, false, 2, 6},
        {false, 6, 1, false, 1, 11},
        {false, 6, 2, true, 2, 6},
        {true, 1, 1, false, 1, 6},
        {true, 1, 2, false, 2, 6},
        // At the largest stage the bar passing 10 ends the level: one small fish is +1 on level 1,
        // so the tenth leaves it at exactly 10 and only the eleventh clears it.
        {false, 1, 3, false, 1, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.shenghua ? "ShengHua" : "normal") << " level " << c.level << " stage " << c.stage
                     << (c.doubleGrowth ? " double" : "") << " size " << c.size);
        GameLayer* gl = startPlay({.campaign = c.shenghua, .level = c.level, .otherUnlocked = 2, .lives = 3});
        ASSERT_NE(gl, nullptr);
        setStage(gl, c.stage);
        gl->skills.doubleGrowth = c.doubleGrowth;
        // Runs one swallow fewer than needed. The checks that follow show that nothing has changed
        // yet, and the single call after them tips the bar over.
        for (int i = 1; i < c.swallows; ++i)
            eat(gl, c.size);
        EXPECT_EQ(testState().currentSizeStage(), c.stage);
        EXPECT_LE(gl->growthProgress, 10);
        EXPECT_GT(gl->growthProgress, 0);
        EXPECT_FALSE(sm().isPaused());
        EXPECT_EQ(testState().currentLevel(), c.level);
        eat(gl, c.size);
        // Passing the bar at stages 1 and 2 moves the player one stage up. At stage 3 it ends the
        // level, puts the stage back to 1 and pauses the game behind a dialog.
        const bool levelEnds = c.stage == 3;
        EXPECT_EQ(testState().currentSizeStage(), levelEnds ? 1 : c.stage + 1);
        EXPECT_EQ(gl->growthProgress, 0);
        EXPECT_EQ(sm().isPaused(), levelEnds);
        EXPECT_EQ(testState().currentLevel(), levelEnds ? c.level + 1 : c.level);
        EXPECT_EQ(dialogNames(),
                  levelEnds ? std::vector<std::string>{"GameGuoGuanLayer"} : std::vector<std::string>{});
        EXPECT_EQ(gl->enemyCountBySize[c.size - 1], 0);
        // In ShengHua each swallowed size 2 fish leaves three of size 1, so six swallows leave 18.
        // The count of size 2 itself stays at 0.
        if (c.shenghua && c.size == 2) {
            EXPECT_EQ(gl->enemyCountBySize[0], 3 * c.swallows) << "split fish";
        }
    }
}

TEST_F(FoodChain, ReachingStageThreeDoesNotEndTheLevelAtOnce) {
    GameLayer* gl = startPlay({.level = 5, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    // The unlocked count is put well below the level played, so the check further down can tell a
    // rise by one (to 3) from a jump to the new level (to 6).
    testState().normalUnlocked = 2;
    setStage(gl, 2);
    // 9 + 1.11 = 10.11 passes the bar, but from stage 2. The bar must return to 0 with the new
    // stage, or the next swallow would end the level at once.
    gl->growthProgress = 9;
    eat(gl, 2); // G = 0.9 at level 5: +1.11 passes 10
    EXPECT_EQ(testState().currentSizeStage(), 3);
    EXPECT_EQ(gl->growthProgress, 0);
    EXPECT_EQ(testState().normalLevel, 5);
    EXPECT_FALSE(sm().isPaused());
    EXPECT_TRUE(dialogNames().empty());

    gl->growthProgress = 9.5f;
    eat(gl, 3);
    EXPECT_TRUE(sm().isPaused());
    EXPECT_EQ(testState().normalLevel, 6);
    EXPECT_EQ(testState().normalUnlocked, 3) << "the unlocked count rises by one";
    EXPECT_EQ(storedInt("level_count"), 3);
    EXPECT_EQ(testState().currentSizeStage(), 1);
    EXPECT_EQ(storedInt("fishType_size"), 1);
    EXPECT_EQ(gl->growthProgress, 0);
    EXPECT_EQ(dialogNames(), std::vector<std::string>{"GameGuoGuanLayer"});
}

TEST_F(FoodChain, GrowthSkillHoldsTheLevelEndAndTheBarStopsAtTenPointOne) {
    GameLayer* gl = startPlay({.level = 1, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    setStage(gl, 3);
    // While this is not 0, a swallow that passes the bar does not end the level. The bar can then
    // stand above 10, here at 9.5 + 3 = 12.5.
    gl->skills.growthSkillActive = 4;
    gl->growthProgress = 9.5f;
    eat(gl, 3); // +3
    EXPECT_FLOAT_EQ(gl->growthProgress, 12.5f);
    EXPECT_FALSE(sm().isPaused());
    placeEnemy(gl, enemy_parrot, 3, {100, 100}); // one large fish alive besides those eaten
    // 10.1 is a limit tested before growth is added, not a value that the bar is cut down to. That
    // is why it stays at 12.5.
    eat(gl, 3);
    EXPECT_FLOAT_EQ(gl->growthProgress, 12.5f) << "no growth at 10.1 or more";
    EXPECT_EQ(gl->enemyCountBySize[2], 1) << "each eaten fish leaves the count, even with a full bar";
    EXPECT_EQ(testState().normalLevel, 1);
    gl->skills.growthSkillActive = 0;
    // This swallow adds no growth, as the bar is already above the limit, but the end of the level
    // is still tested. The first fish eaten after the skill has ended therefore clears the level.
    eat(gl, 1);
    EXPECT_TRUE(sm().isPaused());
    EXPECT_EQ(testState().normalLevel, 2);
}

TEST_F(FoodChain, ClearingByTheBarPicksTheDialogAndOpensOnlyANewLevel) {
    struct Case {
        bool shenghua;
        int level, unlocked; // the level played, the campaign's open levels (saved) before it
        const char* dialog;
        int levelAfter, unlockedAfter;
    };
    // Level 40 is the last one: clearing it shows its own dialog and moves neither the level nor
    // the unlocked count. From 39 both go to 40. Replaying level 5 with 6 open goes on to 6 and
    // unlocks nothing, while with 5 open it unlocks 6.
    const Case cases[] = {
        {false, 40, 40, "GameTongGuanLayer", 40, 40},
        {true, 40, 40, "GameTongGuanLayer", 40, 40},
        {false, 39, 39, "GameGuoGuanLayer", 40, 40},
        {true, 39, 39, "GameGuoGuanLayer", 40, 40},
        // A replay whose next level is already open leaves the saved progress as it is.
        {false, 5, 6, "GameGuoGuanLayer", 6, 6},
        {true, 5, 6, "GameGuoGuanLayer", 6, 6},
        {false, 5, 5, "GameGuoGuanLayer", 6, 6},
        {true, 5, 5, "GameGuoGuanLayer", 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.shenghua ? "ShengHua" : "normal") << " level " << c.level
                                          << " of " << c.unlocked << " open");
        GameLayer* gl = startPlay({.campaign = c.shenghua, .level = c.level, .otherUnlocked = 2, .lives = 3});
        ASSERT_NE(gl, nullptr);
        const char* countKey = c.shenghua ? "level1_count" : "level_count";
        testState().currentUnlocked() = c.unlocked;
        // The saved value has to match the one in memory. On the rows that unlock nothing the
        // clear may write nothing, and the check would then read whatever an earlier row had left.
        store(countKey, c.unlocked);
        // The game must be running here, so that the pause seen after the swallow can come only
        // from clearing the level.
        sm().resume();
        setStage(gl, 3);
        gl->growthProgress = 9.9f;
        eat(gl, 3);
        EXPECT_TRUE(sm().isPaused());
        EXPECT_EQ(dialogNames(), std::vector<std::string>{c.dialog});
        EXPECT_EQ(testState().currentLevel(), c.levelAfter);
        EXPECT_EQ(testState().currentUnlocked(), c.unlockedAfter);
        EXPECT_EQ(storedInt(countKey), c.unlockedAfter);
        EXPECT_EQ(testState().currentSizeStage(), 1);
        EXPECT_EQ(storedInt(c.shenghua ? "shfishType_size" : "fishType_size"), 1);
        sm().resume();
    }
}

TEST_F(FoodChain, StreakPicturesByFishSizeAndStage) {
    struct Case {
        int size, stage, comboBefore, picture; // 0: none
    };
    // The streak before the swallow decides the picture. A fish one size below the stage gives
    // pictures 1 to 3 and one equal to it gives 4 to 6, except at stage 1, where size 1 gives 1 to
    // 3. Size 3 reaches its pictures at streaks 1, 4 and 7, the others at 1, 3 and 5. Size 1 at
    // stage 3 gives none.
    const Case cases[] = {
        {1, 1, 1, 1}, {1, 1, 3, 2}, {1, 1, 5, 3}, {1, 1, 2, 0}, {1, 3, 0, 0},
        {1, 1, 8, 0}, {2, 2, 1, 4}, {2, 2, 3, 5}, {2, 2, 5, 6}, {2, 3, 1, 1},
        {2, 3, 5, 3}, {3, 3, 1, 4}, {3, 3, 4, 5}, {3, 3, 7, 6}, {3, 3, 3, 0},
    };
    GameLayer* gl = startPlay({.level = 3, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "size " << c.size << " stage " << c.stage << " streak " << c.comboBefore);
        setStage(gl, c.stage);
        // All rows share one layer. Emptying the bar keeps the growth of earlier rows from raising
        // the stage or ending the level.
        gl->growthProgress = 0;
        gl->comboCount = c.comboBefore;
        // A value other than 0 shows that a swallow restarts the countdown of the streak.
        gl->comboTicks = 9;
        const int before = gl->praiseList->count();
        eat(gl, c.size);
        // The streak stops at 8, so the row that starts there stays at 8.
        EXPECT_EQ(gl->comboCount, std::min(c.comboBefore + 1, 8));
        EXPECT_EQ(gl->comboTicks, 0);
        if (c.picture == 0) {
            EXPECT_EQ(gl->praiseList->count(), before);
        } else {
            ASSERT_EQ(gl->praiseList->count(), before + 1);
            auto* pic = static_cast<df::Node*>(gl->praiseList->last());
            EXPECT_EQ(pic->pictureName(), "chengjiu" + std::to_string(c.picture) + ".png");
            EXPECT_EQ(pic->position(), gl->playerPos);
        }
    }
}

TEST_F(FoodChain, StreakFallsByOneEverySixteenTicks) {
    GameLayer* gl = startPlay({.level = 3, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    gl->comboCount = 2;
    gl->comboTicks = 0;
    // Calls the countdown directly and runs no frames, so nothing else can touch the streak.
    auto ticks = [&](int n) {
        for (int i = 0; i < n; ++i)
            gl->decayCombo();
    };
    ticks(15);
    EXPECT_EQ(gl->comboCount, 2);
    ticks(1);
    EXPECT_EQ(gl->comboCount, 1);
    EXPECT_EQ(gl->comboTicks, 0);
    ticks(15);
    EXPECT_EQ(gl->comboCount, 1);
    ticks(1);
    EXPECT_EQ(gl->comboCount, 0);
    // An empty streak stays at 0 and does not go below it.
    ticks(16);
    EXPECT_EQ(gl->comboCount, 0);
}

TEST_F(FoodChain, ScoreTextsShowTheirPointsAndFlyHome) {
    GameLayer* gl = startPlay({.level = 3, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    gl->playerPos = {300, 200};
    gl->worldOrigin = {-100, -50};
    // No text gives 7 points, so a row that failed to set the value would show it.
    gl->lastPoints = 7;
    struct Case {
        int size, kind;
        const char* text;
        int lastPoints;
    };
    // Kind 1 shows ten points per size class but stops at 30, so size 4 gives no more than size 3.
    // Kind 2 is the extra life and leaves lastPoints alone, which is why its row expects the 30 of
    // the row before it. The order of the rows therefore matters.
    const Case cases[] = {{1, 1, "+10", 10}, {2, 1, "+20", 20}, {3, 1, "+30", 30},
                          {4, 1, "+30", 30}, {1, 2, "+ 1", 30}, {1, 3, "+120", 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FishSprite* fish = placeEnemy(gl, enemy_parrot, c.size, {10, 10});
        gl->createScoreText(fish, c.kind);
        auto* text = gl->scoreTextList->atAs<SpecialEffects>(gl->scoreTextList->count() - 1);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->string(), c.text);
        EXPECT_EQ(text->textKind, c.kind);
        EXPECT_EQ(gl->lastPoints, c.lastPoints);
        // The text belongs to the layer and not to the moving world, so the player's place is
        // shifted by the world's origin: 300 - 100 = 200 and 200 - 50 = 150. The fish at (10, 10)
        // has no part in it.
        EXPECT_EQ(text->position(), df::Point(200, 150));
        EXPECT_EQ(text->color(), (df::Color3B{255, 180, 20}));
        EXPECT_EQ(text->label()->fontName(), playui::kTextFont);
        EXPECT_EQ(text->label()->fontSize(), 30);
        EXPECT_EQ(text->parent(), gl);
        EXPECT_EQ(gl->scoreText.get(), text);
    }
}

TEST_F(FoodChain, BonusTextAddsTheValueOfTheLatestText) {
    GameLayer* gl = startPlay({.level = 3, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    gl->playerPos = {300, 200};
    testState().score = 0;
    // Kinds 2 and 3 do not depend on a fish, so null is accepted for them.
    gl->createScoreText(nullptr, 3); // +120
    eat(gl, 2);                      // its +20 text sets the shared points
    gl->leaving = true;
    // The limit of 200 frames makes the test fail, and not hang, if a text never arrives.
    for (int i = 0; i < 200 && gl->scoreTextList->count() > 0; ++i)
        frames(1);
    EXPECT_EQ(gl->scoreTextList->count(), 0);
    // A text does not carry its own points. On arrival it adds lastPoints, which the newest
    // scoring text has set to 20, so the two arrivals give 20 + 20 and not 120 + 20.
    EXPECT_EQ(testState().score, 40);
}

TEST_F(FoodChain, AnArrivingTextDoesNotHoldBackTheNextOne) {
    GameLayer* gl = startPlay({.level = 3, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    gl->leaving = true; // only the score texts move
    gl->createScoreText(nullptr, 3);
    gl->createScoreText(nullptr, 3);
    auto* first = gl->scoreTextList->atAs<SpecialEffects>(0);
    auto* second = gl->scoreTextList->atAs<SpecialEffects>(1);
    df::Ref<SpecialEffects> keep(second);
    first->setPosition(535, 430); // one step from its target: arrives on this pass
    second->setPosition(100, 100);
    // One pass removes the first text and must still visit the second. If the removal shifted the
    // list under a running index, the second would be skipped in this tick.
    gl->updateScoreTexts();
    EXPECT_EQ(gl->scoreTextList->count(), 1);
    EXPECT_NE(second->position(), df::Point(100, 100))
        << "the text after an arrival still moves in that tick";
}

TEST_F(FoodChain, ExtraLifeTextAddsALifeUpToNinetyNine) {
    struct Case {
        int livesBefore, livesAfter;
    };
    for (const Case& c : {Case{3, 4}, Case{98, 99}, Case{99, 99}}) {
        SCOPED_TRACE(::testing::Message() << c.livesBefore << " lives");
        GameLayer* gl = startPlay({.level = 3, .otherUnlocked = 2, .lives = 3});
        ASSERT_NE(gl, nullptr);
        testState().lives = c.livesBefore;
        gl->playerPos = {600, 100};
        gl->createScoreText(nullptr, 2);
        gl->leaving = true;
        for (int i = 0; i < 200 && gl->scoreTextList->count() > 0; ++i)
            frames(1);
        EXPECT_EQ(gl->scoreTextList->count(), 0) << "the text arrives and goes in every case";
        EXPECT_EQ(testState().lives, c.livesAfter);
        // At 99 lives nothing changes, so the saved value is checked only where a life was added.
        if (c.livesAfter != c.livesBefore) {
            EXPECT_EQ(storedInt("fishLife"), c.livesAfter);
        }
    }
}

TEST_F(FoodChain, ScoreStopsGrowingPastItsCeiling) {
    GameLayer* gl = startPlay({.level = 3, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    gl->lastPoints = 30;
    // The first call adds its 30 in full and gives 9999909. The second leaves the score as it is,
    // and does not cut it to a round ceiling.
    testState().score = 9999879;
    gl->addScore();
    EXPECT_EQ(testState().score, 9999909);
    gl->addScore();
    EXPECT_EQ(testState().score, 9999909);
}

TEST_F(FoodChain, GreenShrimpSlowsThePlayerAndEndsTheSpeedSkill) {
    GameLayer* gl = startPlay({.level = 22, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    // The slowing depends on the layer's current enemy colour as well as on the kind of fish
    // swallowed. The next test shows the same shrimp without the colour.
    gl->enemyColor = color_green;
    gl->skills.speedTicks = 0;
    gl->startSpeed();
    frames(4);
    ASSERT_GT(gl->skills.speedTicks, 0) << "the speed skill runs";
    // Eating the shrimp ends the skill and drops its effect picture, so a reference is needed to
    // check afterwards that the picture has left its parent. It may also be null.
    df::Ref<df::Sprite> effect = gl->skills.speedEffect;
    eat(gl, 1, enemy_brineShrimp);
    EXPECT_EQ(gl->player->speed, 2);
    EXPECT_EQ(gl->skills.speedTicks, 0);
    EXPECT_FALSE(gl->isScheduled("skill_djs"));
    if (effect) {
        EXPECT_EQ(effect->parent(), nullptr);
    }
    EXPECT_TRUE(gl->isScheduled("fish_JianShu"));
    gl->leaving = true;
    // The slow counter goes up once in two frames, so 176 frames bring it to 88 with the player
    // still at speed 2. The next tick restores speed 14 and clears the counter, about three
    // seconds after the swallow.
    frames(2 * 88);
    EXPECT_EQ(gl->slowTicks, 88);
    EXPECT_EQ(gl->player->speed, 2);
    EXPECT_EQ(gl->player->color(), (df::Color3B{0, 255, 0}));
    frames(2);
    EXPECT_EQ(gl->player->speed, 14);
    EXPECT_EQ(gl->slowTicks, 0);
    EXPECT_FALSE(gl->isScheduled("fish_JianShu"));
    // The colour comes back one frame later than the speed, so it cannot be checked together with
    // it.
    frames(1);
    EXPECT_EQ(gl->player->color(), (df::Color3B{255, 255, 255}));
}

TEST_F(FoodChain, ShrimpBeforeAnyGreenTrickleDoesNotSlow) {
    GameLayer* gl = startPlay({.level = 1, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    ASSERT_EQ(gl->enemyColor, color_none);
    eat(gl, 1, enemy_brineShrimp);
    EXPECT_EQ(gl->player->speed, 14);
    EXPECT_FALSE(gl->isScheduled("fish_JianShu"));
}

TEST_F(FoodChain, ShengHuaSwallowSplitsIntoThreeSmallerFish) {
    struct Case {
        int size, enemiesBefore;
        bool splits;
    };
    // The limit counts the swallowed fish too. With 87 in the sea before the swallow it still
    // splits and 89 remain, with 88 it does not and 87 remain. A size 1 fish has no smaller size
    // to split into.
    for (const Case& c :
         {Case{2, 0, true}, Case{3, 0, true}, Case{1, 0, false}, Case{2, 87, true}, Case{2, 88, false}}) {
        SCOPED_TRACE(::testing::Message() << "size " << c.size << " with " << c.enemiesBefore << " others");
        GameLayer* gl = startPlay({.campaign = true, .level = 3, .otherUnlocked = 2, .lives = 3});
        ASSERT_NE(gl, nullptr);
        setStage(gl, 3);
        gl->smallKind = enemy_tuna;
        gl->smallColor = color_cyan;
        gl->mediumKind = enemy_lion;
        gl->mediumColor = color_yellow;
        // One fewer than the number wanted, because the fish to be swallowed makes up the rest.
        for (int i = 0; i < c.enemiesBefore - 1; ++i)
            placeEnemy(gl, enemy_parrot, 1, {50, 50});
        FishSprite* fish = placeEnemy(gl, enemy_parrot, c.size, {500, 250});
        fish->untouchable = true;
        const int before = gl->enemyList->count();
        gl->removeEatenByPlayer(fish);
        if (!c.splits) {
            EXPECT_EQ(gl->enemyList->count(), before - 1);
            continue;
        }
        ASSERT_EQ(gl->enemyList->count(), before - 1 + 3);
        const float ys[3] = {200, 250, 300};
        for (int i = 0; i < 3; ++i) {
            // The list has closed the gap left by the swallowed fish, and the new ones are added
            // at its end, so they start at index before - 1.
            auto* child = gl->enemyList->atAs<FishSprite>(before - 1 + i);
            EXPECT_EQ(child->sizeClass, c.size - 1);
            // Size 2 splits into the level's current small kind and size 3 into its medium kind,
            // whatever the kind of the swallowed fish.
            EXPECT_EQ(child->kind, c.size == 2 ? enemy_tuna : enemy_lion);
            EXPECT_EQ(child->position(), df::Point(500, ys[i]));
            EXPECT_TRUE(child->untouchable) << "the spawn guard covers the new fish";
        }
    }
}

TEST_F(FoodChain, LastLifeLostHandsOverToTheReviveDialog) {
    GameLayer* gl = startPlay({.level = 5, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    testState().lives = 1;
    setStage(gl, 1);
    placePlayer(gl, {600, 300});
    placeEnemy(gl, enemy_parrot, 2, {610, 300});
    gl->checkPlayerContacts();
    ASSERT_TRUE(gl->playerDying);
    gl->leaving = true;
    frames(18);
    EXPECT_EQ(testState().lives, 0);
    // The last life is already gone here, but the game runs on until the death picture has ended.
    // Only then does the dialog open and pause it.
    EXPECT_FALSE(sm().isPaused());
    frames(40);
    EXPECT_TRUE(sm().isPaused());
    EXPECT_EQ(dialogNames(), std::vector<std::string>{"GameSFFuHuoLayer"});
    ASSERT_FALSE(dialogs().empty());
    EXPECT_EQ(dialogs().back()->tag(), 2);
}

TEST_F(FoodChain, ScaleEasesTowardTheStage) {
    GameLayer* gl = startPlay({.level = 5, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    struct Case {
        int stage;
        float from, to;
    };
    // One call moves the scale by 0.05 toward the goal of the stage, from either side, and stops
    // on the goal instead of passing it: 0.5 goes to 0.45, but 0.42 goes to 0.4 and 1.19 to 1.2.
    // At the goal it stays.
    for (const Case& c : {Case{1, 0.5f, 0.45f}, Case{1, 0.42f, 0.4f}, Case{2, 0.4f, 0.45f},
                          Case{3, 1.19f, 1.2f}, Case{3, 1.2f, 1.2f}, Case{2, 0.01f, 0.06f}}) {
        SCOPED_TRACE(::testing::Message() << "stage " << c.stage << " from " << c.from);
        testState().currentSizeStage() = c.stage;
        gl->player->setScale(c.from);
        gl->easeToStageScale();
        EXPECT_FLOAT_EQ(gl->player->scaleX(), c.to);
        EXPECT_FLOAT_EQ(gl->player->scaleY(), c.to);
    }
}

// A revive goes on with the same level: a later loss of every life asks again, and the goal still ends it.
TEST_F(FoodChain, AfterAReviveTheLevelCanStillEndEitherWay) {
    for (bool clearAfterRevive : {true, false}) {
        SCOPED_TRACE(clearAfterRevive ? "cleared after the revive" : "lost again after the revive");
        GameLayer* gl = startPlay({.level = 5, .otherUnlocked = 2, .lives = 3});
        ASSERT_NE(gl, nullptr);
        testState().coins = 60;
        auto loseLastLife = [&] {
            testState().lives = 1;
            setStage(gl, 1);
            placePlayer(gl, {600, 300});
            // The loss before this one left the player invincible, and an invincible player cannot
            // be eaten, so the second loss would never begin.
            gl->invincible = false;
            FishSprite* big = placeEnemy(gl, enemy_parrot, 2, {610, 300});
            gl->checkPlayerContacts();
            // A failed ASSERT inside a lambda leaves only the lambda, so the test itself would go
            // on from the call.
            ASSERT_TRUE(gl->playerDying);
            gl->leaving = true;
            frames(60);
            gl->leaving = false;
            // The fish that ate the player stays in the sea. Left at (610, 300) it would touch the
            // player again when the next step places it there.
            big->setPosition(50, 50);
        };
        loseLastLife();
        ASSERT_EQ(dialogNames(), std::vector<std::string>{"GameSFFuHuoLayer"});
        ASSERT_TRUE(press("mainmenu/next0.png")) << "the revive button";
        EXPECT_FALSE(sm().isPaused());
        EXPECT_EQ(testState().lives, 3);
        EXPECT_TRUE(dialogNames().empty());
        if (clearAfterRevive) {
            setStage(gl, 3);
            gl->growthProgress = 9.9f;
            eat(gl, 3);
            EXPECT_TRUE(sm().isPaused());
            EXPECT_EQ(testState().normalLevel, 6);
            EXPECT_EQ(dialogNames(), std::vector<std::string>{"GameGuoGuanLayer"});
        } else {
            loseLastLife();
            EXPECT_TRUE(sm().isPaused());
            EXPECT_EQ(dialogNames(), std::vector<std::string>{"GameSFFuHuoLayer"});
        }
        // Both ways end with the game paused, and the next pass needs it running.
        sm().resume();
    }
}

} // namespace
