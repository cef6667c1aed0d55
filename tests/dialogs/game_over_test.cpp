// The end of a game as a player meets it: the last life goes, the revive is declined (or cannot
// be paid), the card tells the score, the table's best and the place, and leads on.
#include "engine/core/label.hpp"
#include "src/play/game_over_card.hpp"
#include "src/state/saved_state.hpp"
#include "tests/support/play_fixture.hpp"
#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

class GameOver : public dftest::PlayFixture {
  protected:
    void freshStore() {
        std::remove(storePath().c_str());
        sm().settings().open(storePath());
    }
    GameOverCardLayer* card() {
        for (df::Node* d : dialogs())
            if (auto* c = dynamic_cast<GameOverCardLayer*>(d))
                return c;
        return nullptr;
    }
    std::vector<std::string> cardTexts() {
        std::vector<std::string> out;
        if (GameOverCardLayer* c = card())
            for (df::Node* n : c->children())
                if (auto* label = dynamic_cast<df::Label*>(n))
                    out.push_back(label->string());
        return out;
    }
};

// Written slots of a table (slot -> score); the other slots are unwritten.
using Table = std::map<int, int>;

struct Case {
    const char* name;
    Table table;
    int score;
    bool playAgain;
    bool byCoins; // the revive's own button with too few coins ends the game as the close does
    // What the card must say.
    int best, place;
    std::string placeLine;
};

TEST_F(GameOver, CardTellsScoreBestAndPlaceAndLeadsOnWithTheSavedValuesOfLeaving) {
    const Table nine = {{0, 500}, {1, 100}, {2, 900}, {3, 50}, {4, 700},
                        {5, 300}, {6, 800}, {7, 200}, {8, 600}};
    Table full = nine;
    full[9] = 400;
    const Case cases[] = {
        {"empty table, main menu", {}, 1234, false, false, 1234, 1, "New best!"},
        {"empty table, play again", {}, 1234, true, true, 1234, 1, "New best!"},
        // The tenth game fills the last slot; its place counts the higher scores.
        {"nine slots, third place", nine, 750, true, false, 900, 3, "3rd in the table"},
        {"full table, slot 9 beaten", full, 450, false, true, 900, 6, "6th in the table"},
        {"full table, not beaten", full, 350, true, false, 900, 0, "Not in the table"},
        {"zero score on an empty table", {}, 0, false, false, 0, 1, "New best!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetGameState(testState());
        freshStore();
        for (auto [slot, v] : c.table)
            store(saved::scoreSlotKey(slot), v);
        if (!c.table.empty())
            store("paihang_i", std::min(8, int(c.table.size()) - 1) + (c.table.size() == 10 ? 1 : 0));
        testState().coins = c.byCoins ? 10 : 60;
        GameLayer* l = startPlay({.level = 7, .fish = 3, .scheme = 2, .unlocked = 9});
        finishDropIn();
        testState().normalSizeStage = 2;
        testState().score = c.score;
        const std::map<std::string, int> before = storeFile();

        testState().lives = 0;
        l->checkOutOfLives();
        frames(1);
        ASSERT_TRUE(press(c.byCoins ? "mainmenu/next0.png" : "gamemenu/close.png"));
        GameOverCardLayer* shown = card();
        ASSERT_NE(shown, nullptr) << "the card stacks on the sea";
        EXPECT_EQ(dialogs().size(), 1u) << "the revive dialog gave way to the card";
        EXPECT_EQ(shown->score, c.score);
        EXPECT_EQ(shown->best, c.best);
        EXPECT_EQ(shown->place, c.place);
        const std::vector<std::string> texts = cardTexts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Score  " + std::to_string(c.score)), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Best  " + std::to_string(c.best)), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.placeLine), texts.end());

        // What the end of the game saves: the life, the stage, the recorded score; nothing else.
        std::map<std::string, int> expected = before;
        expected["fishLife"] = 1;
        expected["fishType_size"] = 1;
        const int slot = before.count("paihang_i") ? std::min(9, before.at("paihang_i") + 1) : 0;
        expected["paihang_i"] = slot;
        const std::string key = saved::scoreSlotKey(slot);
        expected[key] = slot < 9 ? c.score : std::max(c.score, before.count(key) ? before.at(key) : 0);
        EXPECT_EQ(storeFile(), expected);
        EXPECT_EQ(testState().score, 0);

        // No choice is taken while the card holds, then the button leads on.
        const char* button = c.playAgain ? "gamemenu/again1.png" : "gamemenu/fanzhu1menu.png";
        ASSERT_TRUE(press(button));
        EXPECT_EQ(card(), shown) << "a press during the hold is taken by the card";
        EXPECT_TRUE(sm().isPaused()) << "the sea stays still under the card";
        frames(120);
        EXPECT_EQ(card(), shown) << "the card stays until a choice";
        ASSERT_TRUE(press(button));
        frames(2);
        ASSERT_STREQ(baseLayer()->className(), "LoadingLayer");
        frames(100);
        if (c.playAgain) {
            ASSERT_STREQ(baseLayer()->className(), "GameLayer");
            EXPECT_EQ(testState().normalLevel, 7);
            EXPECT_EQ(testState().playerFish, 3);
            EXPECT_EQ(testState().controlScheme, 2);
            EXPECT_EQ(testState().lives, 1) << "a new game starts with the one life the end saved";
        } else {
            EXPECT_STREQ(baseLayer()->className(), "MainMenu");
        }
        // Leaving through the card writes nothing more: the same file as leaving at once.
        EXPECT_EQ(storeFile(), expected);
        EXPECT_TRUE(missing().empty());
    }
}

TEST_F(GameOver, BackKeyOnTheCardIsTheMainMenuOnceItTakesChoices) {
    GameLayer* l = startPlay({.level = 3});
    finishDropIn();
    testState().lives = 0;
    l->checkOutOfLives();
    frames(1);
    ASSERT_TRUE(press("gamemenu/close.png"));
    backKey();
    frames(2);
    ASSERT_NE(card(), nullptr) << "a back key during the hold is dropped";
    frames(90);
    backKey();
    frames(3);
    EXPECT_STREQ(baseLayer()->className(), "LoadingLayer");
    EXPECT_EQ(testState().loadingDestination, 2);
}

} // namespace
