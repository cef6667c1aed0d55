// Level end and leaving through the headless driver, as a player meets them; every step's saved
// state is read back by a second driver process on the same store.
#include "tests/support/test_support.hpp"
#include <string>

namespace {

using nlohmann::json;

// Runs one script in its own driver process and returns its dumps in script order. The exit code
// is checked with EXPECT because a fatal assertion needs a void function, so callers assert the
// number of dumps before they index them.
std::vector<json> sim(const std::string& script, const std::string& store) {
    dftest::SimResult r = dftest::runSim(script, {"--store", store, "--null-render"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.dumps();
}

TEST(SimFlows, TimedLevelClearedByTheClockLeadsIntoTheNextLevel) {
    std::string store = dftest::makeTempDir() + "/store.txt";
    auto d = sim(R"(set level 2
set level_count 2
set fish_type 2
set CAOZUO_TYPE 3
set Loading_type 1
run LoadingLayer
frames 98
dump
frames 6480
dump
press gamemenu/xiaguan1.png
frames 100
dump
)",
                 store);
    // Three dumps: level 2 running with its clock still at 90, the dialog after 6480 more frames,
    // and level 3 after the button and another 100 frames.
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0]["scene"], "GameLayer");
    EXPECT_EQ(d[0]["play"]["clockSeconds"], 90);
    EXPECT_EQ(d[1]["dialogs"], json::array({"GameGuoGuanLayer"}));
    EXPECT_EQ(d[1]["paused"], true);
    // The level moves on when the dialog appears, before its button is pressed, and the unlocked
    // count rises from 2 to 3 with it.
    EXPECT_EQ(d[1]["globals"]["level"], 3);
    EXPECT_EQ(d[1]["storeFile"]["level_count"], 3);
    EXPECT_EQ(d[1]["storeFile"]["fishType_size"], 1);
    EXPECT_EQ(d[2]["scene"], "GameLayer");
    EXPECT_EQ(d[2]["paused"], false);
    EXPECT_EQ(d[2]["globals"]["level"], 3);
    EXPECT_EQ(d[2]["missing"], json::array());

    // This script sets no level_count, so the 3 has to come from the store file the first process
    // left.
    auto again = sim("run XuanGuanLayer\ndump\n", store);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]["globals"]["level_count"], 3) << "the level selection reads the unlocked count back";
}

TEST(SimFlows, PauseTogglesResumeThenLeaveRecordsTheScore) {
    std::string store = dftest::makeTempDir() + "/store.txt";
    auto d = sim(R"(set level 5
set level_count 5
set fish_type 1
set CAOZUO_TYPE 1
set fish_jifen 777
run GameLayer
frames 70
press gamemenu/yinyue1.png
press gamemenu/yinxiao1.png
dump
press gamemenu/uiPause0.png
dump
press gamemenu/fan1menu.png
frames 10
dump
press gamemenu/uiPause0.png
press gamemenu/fanzhu1menu.png
press gamemenu/shi.png
dump
frames 100
dump
)",
                 store);
    // Five dumps: music and sound switched off, paused, resumed, leaving confirmed, and 100 frames
    // later.
    ASSERT_EQ(d.size(), 5u);
    EXPECT_EQ(d[0]["globals"]["music_on_off"], 0);
    EXPECT_EQ(d[0]["globals"]["sound_on_off"], 0);
    EXPECT_EQ(d[0]["audio"]["music"], nullptr);
    EXPECT_EQ(d[1]["paused"], true);
    EXPECT_EQ(d[1]["dialogs"], json::array({"GameMenuLayer"}));
    EXPECT_EQ(d[2]["paused"], false);
    EXPECT_EQ(d[2]["dialogs"], json::array());
    // No frames command stands between the last press and this dump, so the score is already
    // stored and the running total cleared before the main menu is up.
    EXPECT_EQ(d[3]["globals"]["fish_jifen"], 0);
    EXPECT_EQ(d[3]["globals"]["Loading_type"], 2);
    EXPECT_EQ(d[3]["storeFile"]["jifen0"], 777);
    EXPECT_EQ(d[3]["storeFile"]["paihang_i"], 0);
    EXPECT_EQ(d[4]["scene"], "MainMenu");
    EXPECT_EQ(d[4]["audio"]["music"], nullptr) << "music stays off on the main menu";
    EXPECT_EQ(d[4]["missing"], json::array());

    // The next finished game, in a new process, takes the next slot.
    auto next = sim(R"(set fish_type 1
set CAOZUO_TYPE 1
set level_count 5
set fish_jifen 50
run GameLayer
frames 70
press gamemenu/uiPause0.png
press gamemenu/fanzhu1menu.png
press gamemenu/shi.png
dump
)",
                    store);
    ASSERT_EQ(next.size(), 1u);
    // The index 0 saved by the first process becomes 1, so 50 goes to jifen1 and the 777 stays.
    EXPECT_EQ(next[0]["storeFile"]["paihang_i"], 1);
    EXPECT_EQ(next[0]["storeFile"]["jifen0"], 777);
    EXPECT_EQ(next[0]["storeFile"]["jifen1"], 50);
}

} // namespace
