// The whole round trip on a fresh store, in both campaigns, as a new player takes it:
// main menu → campaign → controls → fish → area → level 1 → clear it → level 2 → pause →
// leave → main menu, with level 2 open on the level selection afterwards.
#include "engine/core/scene_manager.hpp"
#include "src/menus/main_menu.hpp"
#include "src/play/game_layer.hpp"
#include "src/state/game_state.hpp"
#include "tests/support/test_support.hpp"
#include <string>

namespace {

class RoundTrip : public dftest::EngineFixture {
  protected:
    std::string screen() const { return baseLayer() ? baseLayer()->className() : ""; }

    // Campaign button, touch controls, the orca, area 1: the level selection.
    void toLevelSelection(bool shengHua) {
        ASSERT_TRUE(press(shengHua ? "mainmenu/shenghuamoshi.png" : "mainmenu/putongmoshi.png"));
        ASSERT_TRUE(press("mainmenu/caozuo1.png"));
        frames(60);
        ASSERT_EQ(screen(), "XuanFishLayer");
        ASSERT_TRUE(press(shengHua ? "shjing1.png" : "jing1.png"));
        frames(60);
        ASSERT_EQ(screen(), "XuanBGLayer");
        tap(400, 240);
        frames(60);
        ASSERT_EQ(screen(), "XuanGuanLayer");
    }

    // The player, at its largest stage with a nearly full bar, swallows one small fish.
    void clearByGrowth(GameLayer* l) {
        ASSERT_NE(l->player, nullptr);
        testState().currentSizeStage() = 3;
        l->growthProgress = 10.5f;
        df::Point p = l->player->position();
        float mouth = l->player->contentSize().width * l->player->scale() / 3;
        l->spawnEnemies(enemy_brineShrimp, 1, 1, 1, color_none, true, {p.x - mouth + 1, p.y});
        // It stays put: a ShengHua fish is out of reach for its spawn guard, long enough for a
        // shrimp to swim out of the mouth.
        static_cast<FishSprite*>(l->enemyList->last())->state = state_stunned;
        for (int i = 0; i < 60 && screenDialogs().empty(); ++i)
            frames(2);
    }
    std::vector<std::string> screenDialogs() const {
        std::vector<std::string> out;
        for (df::Node* n : dialogs())
            out.push_back(n->className());
        return out;
    }
};

TEST_F(RoundTrip, ClearLevelOneGoOnToTwoLeaveAndFindTwoOpen) {
    for (bool shengHua : {false, true}) {
        SCOPED_TRACE(shengHua ? "ShengHua campaign" : "normal campaign");
        runLayer(MainMenu::create(testState()));
        frames(2);
        toLevelSelection(shengHua);
        tap(283, 240); // level 1
        frames(2);
        ASSERT_EQ(screen(), "LoadingLayer");
        frames(100);
        ASSERT_EQ(screen(), "GameLayer");
        EXPECT_EQ(testState().currentLevel(), 1);
        frames(80); // the drop-in, and the spawn guard of the ShengHua campaign

        clearByGrowth(static_cast<GameLayer*>(baseLayer()));
        ASSERT_EQ(screenDialogs(), std::vector<std::string>{"GameGuoGuanLayer"});
        EXPECT_EQ(testState().currentLevel(), 2);
        EXPECT_EQ(testState().currentUnlocked(), 2);
        EXPECT_EQ(storeFile()[shengHua ? "level1_count" : "level_count"], 2);

        ASSERT_TRUE(press("gamemenu/xiaguan1.png"));
        frames(102);
        ASSERT_EQ(screen(), "GameLayer");
        EXPECT_EQ(testState().currentLevel(), 2);
        frames(70);
        ASSERT_TRUE(press("gamemenu/uiPause0.png"));
        ASSERT_TRUE(press("gamemenu/fanzhu1menu.png"));
        ASSERT_TRUE(press("gamemenu/shi.png"));
        frames(102);
        ASSERT_EQ(screen(), "MainMenu");

        toLevelSelection(shengHua);
        tap(517, 240); // level 2, open now
        frames(2);
        EXPECT_EQ(screen(), "LoadingLayer");
        EXPECT_EQ(testState().currentLevel(), 2);
        EXPECT_TRUE(missing().empty()) << *missing().begin();

        // A new process on the same store reads the progress back.
        dftest::SimResult r =
            dftest::runSim("run XuanGuanLayer\ndump\n", {"--store", storePath(), "--null-render"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        auto dumps = r.dumps();
        ASSERT_EQ(dumps.size(), 1u);
        EXPECT_EQ(dumps[0]["storeFile"][shengHua ? "level1_count" : "level_count"], 2);
    }
}

} // namespace
