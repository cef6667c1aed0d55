// "Watch again" on the game-over card and on the level-cleared dialog: it plays the game just
// recorded (its start digests agree), never writes the save, and leaving it comes back to the card
// (alone, with its two ways on) or goes on to the next level as "next level" does.
#include "engine/core/menu.hpp"
#include "src/app/game_app.hpp"
#include "src/menus/main_menu.hpp"
#include "src/menus/scores_layer.hpp"
#include "src/play/game_over_card.hpp"
#include "src/play/level_end_dialogs.hpp"
#include "src/replay/replay_session.hpp"
#include "src/replay/replay_watch.hpp"
#include "src/state/game_state.hpp"
#include "tests/support/play_fixture.hpp"
#include <fstream>
#include <iterator>

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string summaryField(const df::ReplayFile& r, const std::string& name) {
    for (const auto& [n, v] : r.summary)
        if (n == name)
            return v;
    return "(none)";
}

class WatchAgain : public dftest::PlayFixture {
  protected:
    std::vector<df::ReplayFile> kept; // every game the session finished

    void SetUp() override {
        PlayFixture::SetUp();
        std::remove(storePath().c_str());
        sm().settings().open(storePath());
    }
    void TearDown() override {
        replay::Watch::instance().leave();
        replay::Session::instance().stopRecording();
        replay::Session::instance().stopPlayback();
        PlayFixture::TearDown();
    }
    void record() {
        replay::Session::instance().startRecording(
            [this](const df::ReplayFile& r, int) { kept.push_back(r); });
    }
    // A play scene made as the selection screens make it (so that it is recorded), at once. Level 2
    // has a clock, which the tests run down to clear it.
    GameLayer* playRecorded(int lvl) {
        testState().normalLevel = lvl;
        testState().normalUnlocked = 9;
        testState().playerFish = 3;
        testState().controlScheme = 2;
        sm().replaceSceneNow(GameLayer::scene(testState()));
        layer = runningPlayLayer();
        EXPECT_NE(layer, nullptr);
        return layer;
    }
    // Plays until the replay's end (it stops at its last frame).
    void watchToTheEnd() {
        for (int i = 0; i < 2000 && !replay::Session::instance().playbackDone(); ++i)
            frames(1);
        ASSERT_TRUE(replay::Session::instance().playbackDone());
    }
    void tapItem(const df::MenuItem* item) {
        const df::Point at = df::itemCentreOnScreen(item);
        tap(at.x, at.y);
    }
    GameOverCardLayer* shownCard() {
        if (auto* c = dynamic_cast<GameOverCardLayer*>(baseLayer()))
            return c;
        for (df::Node* d : dialogs())
            if (auto* c = dynamic_cast<GameOverCardLayer*>(d))
                return c;
        return nullptr;
    }
};

// Frames of recorded play before the test reaches into the game (which input does not do, so
// playback departs only after it): its digests at 60, 120 and 180 must agree.
constexpr int kPlainFrames = 190;

TEST_F(WatchAgain, TheCardPlaysTheGameJustEndedAndComesBackToItself) {
    for (const bool playAgain : {false, true}) {
        SCOPED_TRACE(playAgain ? "then play again" : "then the main menu");
        kept.clear();
        record();
        GameLayer* l = playRecorded(7);
        frames(kPlainFrames);
        testState().score = 1234;
        testState().lives = 0;
        l->checkOutOfLives();
        frames(1);
        ASSERT_TRUE(press("gamemenu/close.png"));
        GameOverCardLayer* card = shownCard();
        ASSERT_NE(card, nullptr);
        ASSERT_EQ(kept.size(), 1u) << "the game was kept when it ended";
        EXPECT_EQ(summaryField(kept[0], "end"), "over");
        EXPECT_EQ(summaryField(kept[0], "score"), "1234");
        ASSERT_NE(card->watchAgainItem, nullptr);
        const int best = card->best, place = card->place;
        const std::string saved = readAll(storePath());

        frames(GameOverCardLayer::kHoldFrames);
        tapItem(card->watchAgainItem);
        ASSERT_TRUE(replay::Watch::instance().isWatching());
        frames(1);
        ASSERT_STREQ(baseLayer()->className(), "GameLayer");
        EXPECT_EQ(testState().normalLevel, 7) << "the game recorded, from its start";
        EXPECT_EQ(testState().playerFish, 3);
        EXPECT_EQ(testState().score, 0);
        watchToTheEnd();
        const replay::Verdict v = replay::Session::instance().verdict();
        EXPECT_GT(v.frame, std::uint32_t(kPlainFrames / 60 * 60)) << "departs at " << v.field;
        EXPECT_EQ(readAll(storePath()), saved) << "watching wrote the save";

        replay::Watch::instance().key(df::Key::Q, true);
        EXPECT_FALSE(replay::Watch::instance().isWatching());
        frames(2);
        card = shownCard();
        ASSERT_NE(card, nullptr) << "back to the card";
        EXPECT_TRUE(card->alone);
        EXPECT_EQ(card->score, 1234);
        EXPECT_EQ(card->best, best);
        EXPECT_EQ(card->place, place);
        EXPECT_TRUE(replay::Session::instance().isRecording()) << "recording goes on";
        EXPECT_EQ(readAll(storePath()), saved);

        frames(GameOverCardLayer::kHoldFrames);
        ASSERT_TRUE(press(playAgain ? "gamemenu/again1.png" : "gamemenu/fanzhu1menu.png"));
        frames(2);
        ASSERT_STREQ(baseLayer()->className(), "LoadingLayer");
        frames(100);
        if (playAgain) {
            ASSERT_STREQ(baseLayer()->className(), "GameLayer");
            EXPECT_EQ(testState().normalLevel, 7);
            EXPECT_EQ(testState().playerFish, 3);
            EXPECT_EQ(testState().controlScheme, 2);
            EXPECT_TRUE(replay::Session::instance().isGameOpen()) << "the new game is recorded";
        } else {
            EXPECT_STREQ(baseLayer()->className(), "MainMenu");
        }
        EXPECT_EQ(readAll(storePath()), saved) << "nothing more is saved on the way";
        replay::Session::instance().stopRecording();
    }
}

TEST_F(WatchAgain, TheLevelClearedDialogPlaysTheGameSoFarThenGoesOnToTheNextLevel) {
    record();
    GameLayer* l = playRecorded(2);
    frames(kPlainFrames);
    testState().score += 120;
    l->clockSeconds = 1;
    frames(72);
    ASSERT_EQ(dialogs().size(), 1u);
    auto* dialog = dynamic_cast<LevelClearedDialog*>(dialogs()[0]);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->watchAgainItem, nullptr);
    EXPECT_EQ(testState().normalLevel, 3) << "the cleared level is counted";
    const std::string saved = readAll(storePath());

    tapItem(dialog->watchAgainItem);
    ASSERT_TRUE(replay::Watch::instance().isWatching());
    ASSERT_EQ(kept.size(), 1u) << "the open game was kept as it stands";
    EXPECT_EQ(summaryField(kept[0], "end"), "open");
    EXPECT_EQ(summaryField(kept[0], "cleared"), "1");
    frames(1);
    ASSERT_STREQ(baseLayer()->className(), "GameLayer");
    EXPECT_EQ(testState().normalLevel, 2) << "from the game's start";
    EXPECT_FALSE(replay::Watch::instance().watchAgain(testState(), nullptr)) << "not while a replay plays";
    watchToTheEnd();
    EXPECT_GT(replay::Session::instance().verdict().frame, std::uint32_t(kPlainFrames / 60 * 60));
    EXPECT_EQ(readAll(storePath()), saved);

    replay::Watch::instance().leave();
    frames(2);
    ASSERT_STREQ(baseLayer()->className(), "LoadingLayer");
    frames(100);
    ASSERT_STREQ(baseLayer()->className(), "GameLayer");
    EXPECT_EQ(testState().normalLevel, 3) << "the next level, as the way on takes it";
    EXPECT_EQ(testState().score, 120) << "the game's score goes on with it";
    EXPECT_TRUE(replay::Session::instance().isGameOpen()) << "the rest of the game is recorded";
    EXPECT_EQ(readAll(storePath()), saved);
}

// The player's place in the menus is theirs, not the game's: watching a replay from the scores page
// (its start resets the game's state) keeps it, and back on the main menu the ring is on Scores.
TEST_F(WatchAgain, WatchingFromTheScoresPageKeepsWhereThePlayerLeftTheMenus) {
    record();
    GameLayer* l = playRecorded(7);
    frames(62);
    testState().lives = 0;
    l->checkOutOfLives();
    frames(1);
    ASSERT_TRUE(press("gamemenu/close.png"));
    ASSERT_EQ(kept.size(), 1u);
    replay::Session::instance().stopRecording();

    run(MainMenu::create(testState()));
    frames(2);
    ASSERT_TRUE(press("mainmenu/paihang.png"));
    frames(1);
    ASSERT_NE(dynamic_cast<ScoresLayer*>(baseLayer()), nullptr);
    ASSERT_TRUE(replay::Watch::instance().start(testState(), kept[0], "of this test",
                                                [] { return ScoresLayer::scene(testState()); }));
    frames(1);
    ASSERT_STREQ(baseLayer()->className(), "GameLayer");
    EXPECT_EQ(testState().menus.leftMainMenuBy, "mainmenu/paihang.png") << "the replay's start kept it";
    frames(30);
    replay::Watch::instance().leave();
    frames(2);
    ASSERT_NE(dynamic_cast<ScoresLayer*>(baseLayer()), nullptr);
    ASSERT_TRUE(press("mainmenu/btn_back0.png"));
    frames(2);
    auto* menu = dynamic_cast<MainMenu*>(baseLayer());
    ASSERT_NE(menu, nullptr);
    df::Node* ring = menu->defaultFocus();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->pictureName(), "mainmenu/paihang.png");
}

// Without a recording there is nothing to watch again: the card and the dialog are as they were.
// The window or page going to the background stops the game and comes back to it, except while a
// replay is watched: the replay plays its own going to the background and back, as recorded, and
// the platform's only pause it until the player goes on.
TEST_F(WatchAgain, ThePlatformsBackgroundPausesAWatchedReplayAndOtherwiseStopsTheGame) {
    GameApp app;
    record();
    playRecorded(1);
    frames(30);
    app.platformBackground(true);
    EXPECT_FALSE(sm().isAnimating());
    app.platformBackground(false);
    EXPECT_TRUE(sm().isAnimating());
    frames(30);

    ASSERT_TRUE(
        replay::Watch::instance().watchAgain(testState(), replay::Watch::toScene("MainMenu", testState())));
    frames(2);
    ASSERT_TRUE(replay::Watch::instance().isWatching());
    ASSERT_FALSE(replay::Watch::instance().isPaused());
    app.platformBackground(true);
    EXPECT_TRUE(replay::Watch::instance().isPaused());
    EXPECT_TRUE(sm().isAnimating()) << "the replay's own background is what stops it";
    app.platformBackground(false);
    EXPECT_TRUE(replay::Watch::instance().isPaused()) << "it waits for the player";
    EXPECT_TRUE(sm().isAnimating());
}

TEST_F(WatchAgain, NotOfferedWithoutARecording) {
    GameLayer* l = playRecorded(2);
    frames(62);
    l->clockSeconds = 1;
    frames(72);
    ASSERT_EQ(dialogs().size(), 1u);
    auto* dialog = dynamic_cast<LevelClearedDialog*>(dialogs()[0]);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->watchAgainItem, nullptr);
    EXPECT_FALSE(replay::Watch::instance().watchAgain(testState(), nullptr));

    l = playRecorded(2);
    frames(62);
    testState().lives = 0;
    l->checkOutOfLives();
    frames(1);
    ASSERT_TRUE(press("gamemenu/close.png"));
    ASSERT_NE(shownCard(), nullptr);
    EXPECT_EQ(shownCard()->watchAgainItem, nullptr);
}

} // namespace
