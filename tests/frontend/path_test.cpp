// The whole way a new player takes from the main menu into play, through the headless driver.
#include "tests/frontend/front_support.hpp"
#include <algorithm>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Returns one JSON object per `dump` command, in script order, so each test reads its script back
// by index. Callers assert the count first, because indexing a shorter vector would be undefined
// behaviour.
std::vector<json> runPath(const std::string& script, const std::vector<std::string>& args = {}) {
    std::vector<std::string> all = args;
    all.push_back("--null-render"); // nothing here looks at pixels
    dftest::SimResult r = dftest::runSim(script, all);
    // EXPECT rather than ASSERT, because googletest's fatal assertions return without a value and
    // cannot be used in a function that returns a vector. The dumps are handed back even after a
    // failed run.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.dumps();
}

// Fits only a screen that has settled: `transition` must be null, so a script has to run enough
// frames after a press for the split rows to finish (60 in these scripts).
void expectScreen(const json& d, const char* scene) {
    EXPECT_EQ(d["scene"], scene);
    EXPECT_EQ(d["transition"], nullptr);
    EXPECT_EQ(d["missing"], json::array()) << d["missing"].dump();
}

// Gives the scale of the first node with this picture in whole tenths, so that tests compare
// integers: 1.3 becomes 13.5 before the cast and 13 after it. The 0.5 absorbs floating-point error
// just below the tenth. A picture that is not on screen gives -1.
int scaleOf(const json& d, const std::string& picture) {
    auto nodes = front::jsonByPicture(d, picture);
    return nodes.empty() ? -1 : int(nodes[0]["scale"].get<double>() * 10 + 0.5);
}

// Long on purpose: one new player's walk through every screen, each step checked where it lands;
// cut in parts, the walk would have to be set up again at each cut.
TEST(FrontEndPath, NewPlayerNormalCampaignWithEveryBackButton) {
    const std::string script = R"(run MainMenu
frames 2
dump
press mainmenu/putongmoshi.png
dump
back
frames 2
dump
press mainmenu/putongmoshi.png
press mainmenu/caozuo3.png
frames 1
dump
frames 60
dump
press mainmenu/btn_back0.png
frames 60
dump
press mainmenu/putongmoshi.png
press mainmenu/caozuo1.png
frames 60
press tianshi2.png
frames 60
dump
tap 745 240
frames 20
dump
press mainmenu/btn_back0.png
frames 60
dump
press jing1.png
frames 60
tap 400 240
frames 60
dump
tap 517 240
frames 20
dump
press mainmenu/btn_back0.png
frames 60
dump
tap 400 240
frames 60
tap 283 240
dump
frames 1
dump
frames 100
dump
)";
    auto d = runPath(script);
    ASSERT_EQ(d.size(), 15u);

    // Main menu on a fresh store: first-start keys in memory, not yet in the file.
    expectScreen(d[0], "MainMenu");
    EXPECT_EQ(d[0]["store"]["g_fisegamg"], 1);
    EXPECT_EQ(d[0]["store"]["g_gamejinbinumj"], 60);
    EXPECT_EQ(d[0]["storeFile"], json::object());
    EXPECT_EQ(d[0]["globals"]["g_fisegamg"], 1);
    EXPECT_EQ(d[0]["audio"]["music"], "sound/menuMusic.mp3");
    EXPECT_TRUE(d[0]["menuFish"].is_array());

    // Campaign button: frozen menu with the control dialog; the back key closes the dialog and
    // gives the menu back (it quits nothing).
    EXPECT_EQ(d[1]["dialogs"], json::array({"XuanCaoZuoLayer"}));
    EXPECT_EQ(d[1]["paused"], true);
    EXPECT_EQ(d[1]["globals"]["ShengHua"], 0);
    EXPECT_EQ(d[2]["dialogs"], json::array());
    EXPECT_EQ(d[2]["paused"], false);
    EXPECT_EQ(d[2]["scene"], "MainMenu");
    EXPECT_EQ(d[2]["quit"], json::array());
    EXPECT_EQ(d[2]["exited"], false);

    // Joystick, through the split rows into the fish selection (with the first-run hint).
    EXPECT_EQ(d[3]["globals"]["CAOZUO_TYPE"], 2);
    EXPECT_EQ(d[3]["paused"], false);
    EXPECT_EQ(d[3]["transition"]["to"], "XuanFishLayer");
    expectScreen(d[4], "XuanFishLayer");
    EXPECT_TRUE(front::jsonHasPicture(d[4], "yindao/yindao1.png"));
    EXPECT_TRUE(front::jsonHasPicture(d[4], "shou1.png"));

    // Back: a new main menu; the scheme keeps its value.
    expectScreen(d[5], "MainMenu");
    EXPECT_EQ(d[5]["globals"]["CAOZUO_TYPE"], 2);

    // Touch scheme, angel fish: the area selection, first run.
    expectScreen(d[6], "XuanBGLayer");
    EXPECT_EQ(d[6]["globals"]["CAOZUO_TYPE"], 1);
    EXPECT_EQ(d[6]["globals"]["fish_type"], 1);
    EXPECT_TRUE(front::jsonHasPicture(d[6], "yindao/yindao2.png"));
    EXPECT_EQ(front::jsonByPicture(d[6], "xuanguan/suo.png").size(), 3u);
    // Card 2 refuses on a first run (and is locked anyway).
    expectScreen(d[7], "XuanBGLayer");
    EXPECT_EQ(scaleOf(d[7], "xuanguan/bg1.png"), 13);
    EXPECT_EQ(d[7]["globals"]["BG_INDEX"], 0);

    // Back to the fish, orca, area 1: the level selection.
    expectScreen(d[8], "XuanFishLayer");
    expectScreen(d[9], "XuanGuanLayer");
    EXPECT_EQ(d[9]["globals"]["fish_type"], 5);
    EXPECT_EQ(d[9]["globals"]["BG_INDEX"], 1);
    EXPECT_TRUE(front::jsonHasPicture(d[9], "yindao/yindao3.png"));
    EXPECT_EQ(front::jsonByPicture(d[9], "xuanguan/suo.png").size(), 9u);
    // Level 2 refuses.
    expectScreen(d[10], "XuanGuanLayer");
    EXPECT_EQ(d[10]["globals"]["level"], 1);
    EXPECT_EQ(d[10]["globals"]["Loading_type"], 1);

    // Back to the areas, area 1 again, level 1: loading, then play.
    expectScreen(d[11], "XuanBGLayer");
    EXPECT_EQ(d[11]["globals"]["BG_INDEX"], 1);
    EXPECT_EQ(d[12]["globals"]["level"], 1);
    EXPECT_EQ(d[12]["globals"]["Loading_type"], 1);
    EXPECT_EQ(d[12]["audio"]["music"], nullptr) << "menu music stops before loading";
    expectScreen(d[13], "LoadingLayer");
    expectScreen(d[14], "GameLayer");
    for (const json& dump : d) {
        EXPECT_EQ(dump["globals"]["level_count"], 1);
        EXPECT_EQ(dump["globals"]["level1_count"], 1);
        EXPECT_EQ(dump["store"]["g_gamejinbinumj"], 60);
        EXPECT_EQ(dump["store"].count("level_count"), 0u) << "the selection screens write nothing";
    }
}

// Long on purpose: one walk with progress, as above.
TEST(FrontEndPath, ShengHuaCampaignWithProgressLockedAreaAndLockedLevel) {
    const std::string script = R"(run MainMenu
store level1_count 13
frames 2
press mainmenu/shenghuamoshi.png
dump
press mainmenu/caozuo5.png
frames 60
dump
press shjing1.png
frames 60
dump
touch down 600 240
frames 1
touch move 500 240
frames 20
touch move 490 240
frames 20
touch up 490 240
frames 2
tap 400 240
frames 2
dump
touch down 300 240
frames 1
touch move 400 240
frames 20
touch up 400 240
frames 2
tap 400 240
frames 60
dump
touch down 600 240
frames 1
touch move 500 240
frames 20
touch up 500 240
frames 2
tap 517 240
frames 2
dump
press mainmenu/btn_back0.png
frames 60
dump
tap 400 240
frames 60
touch down 600 240
frames 1
touch move 500 240
frames 20
touch up 500 240
frames 2
tap 283 240
frames 1
dump
frames 100
dump
)";
    auto d = runPath(script);
    ASSERT_EQ(d.size(), 9u);

    EXPECT_EQ(d[0]["globals"]["ShengHua"], 1);
    EXPECT_EQ(d[0]["dialogs"], json::array({"XuanCaoZuoLayer"}));
    EXPECT_EQ(d[0]["storeFile"]["level1_count"], 13);

    // Tilt; no first-run hint with progress; every fish frame carries the prefix.
    expectScreen(d[1], "XuanFishLayer");
    EXPECT_EQ(d[1]["globals"]["CAOZUO_TYPE"], 3);
    EXPECT_EQ(d[1]["globals"]["level1_count"], 13);
    EXPECT_FALSE(front::jsonHasPicture(d[1], "yindao/yindao1.png"));
    for (const char* f : {"shtianshi2.png", "shshi1.png", "shdiaoyu1.png", "shfang1.png", "shjing1.png"})
        EXPECT_TRUE(front::jsonHasPicture(d[1], f)) << f;

    // ShengHua cards, area 2 open, areas 3 and 4 locked, no hint.
    expectScreen(d[2], "XuanBGLayer");
    EXPECT_EQ(d[2]["globals"]["fish_type"], 5);
    EXPECT_TRUE(front::jsonHasPicture(d[2], "xuanguan/bg6.png"));
    EXPECT_FALSE(front::jsonHasPicture(d[2], "xuanguan/bg2.png"));
    EXPECT_EQ(front::jsonByPicture(d[2], "xuanguan/suo.png").size(), 2u);
    EXPECT_FALSE(front::jsonHasPicture(d[2], "yindao/yindao2.png"));

    // Two steps left reach card 3, which is locked: a tap on it refuses.
    expectScreen(d[3], "XuanBGLayer");
    EXPECT_EQ(scaleOf(d[3], "xuanguan/bg7.png"), 13);
    EXPECT_EQ(d[3]["globals"]["BG_INDEX"], 0);

    // One step right to card 2, tap: area 2's levels.
    expectScreen(d[4], "XuanGuanLayer");
    EXPECT_EQ(d[4]["globals"]["BG_INDEX"], 2);
    EXPECT_TRUE(front::jsonHasPicture(d[4], "sht1.png"));
    EXPECT_EQ(front::jsonByPicture(d[4], "xuanguan/suo.png").size(), 7u) << "levels 14 to 20";

    // Page 2, level 14 refuses.
    expectScreen(d[5], "XuanGuanLayer");
    EXPECT_EQ(d[5]["globals"]["level1"], 1);

    // Back to the areas, which open on the area left from (so a tap in the middle takes area 2
    // again), and in again: level 13.
    expectScreen(d[6], "XuanBGLayer");
    EXPECT_EQ(scaleOf(d[6], "xuanguan/bg6.png"), 13);
    EXPECT_EQ(d[7]["scene"], "LoadingLayer");
    EXPECT_EQ(d[7]["missing"], json::array()) << d[7]["missing"].dump();
    EXPECT_EQ(d[7]["globals"]["level1"], 13);
    EXPECT_EQ(d[7]["globals"]["level"], 1);
    EXPECT_EQ(d[7]["globals"]["Loading_type"], 1);
    expectScreen(d[8], "GameLayer");
}

TEST(FrontEndPath, SecondStartKeepsSpentCoinsAndShowsThem) {
    const std::string store = dftest::makeTempDir() + "/store.txt";
    // Both runs share one store file. The first start sets 60 coins and the script lowers them to
    // 25, so a second start that applied the first-start values again would show 60.
    auto first = runPath("run MainMenu\nframes 2\nstore g_gamejinbinumj 25\ndump\n", {"--store", store});
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]["storeFile"]["g_fisegamg"], 1) << "reached the file with the next flush";
    auto second = runPath("run MainMenu\nframes 4\ndump\n", {"--store", store});
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]["globals"]["g_gamejinbinumj"], 25);
    EXPECT_EQ(second[0]["store"]["g_gamejinbinumj"], 25);
    // The coin display: two visible digit cells of 19 units, "2" then "5".
    auto coins = front::jsonByClass(second[0], "CFontNumber");
    ASSERT_EQ(coins.size(), 1u);
    std::vector<std::pair<double, double>> cells;
    // Each pair holds a digit's x and its offset in the digit picture. Sorting by x gives the
    // reading order whatever the order of the children, and hidden digits are skipped.
    for (const json& digit : coins[0]["children"])
        if (digit["visible"] == true)
            cells.push_back({digit["x"].get<double>(), digit["rect"]["x"].get<double>()});
    ASSERT_EQ(cells.size(), 2u);
    std::sort(cells.begin(), cells.end());
    // A digit's cell starts at digit times 19: 38 for the 2 and 95 for the 5.
    EXPECT_EQ(cells[0].second, 2 * 19);
    EXPECT_EQ(cells[1].second, 5 * 19);
}

TEST(FrontEndPath, ExitAndBackKeyReachTheLauncherWhichEndsTheGame) {
    for (const char* how :
         {"press mainmenu/exit.png\nframes 1\n", "back\nframes 2\npress gamemenu/shi.png\nframes 2\n"}) {
        SCOPED_TRACE(how);
        auto d = runPath(std::string("run MainMenu\nframes 2\n") + how + "dump\n");
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0]["quit"], json::array({0}));
        EXPECT_EQ(d[0]["exited"], true);
    }
}

TEST(FrontEndPath, HelpAndAboutPagesAndBack) {
    auto d = runPath(
        "run MainMenu\nframes 2\npress mainmenu/help.png\nframes 1\ndump\npress "
        "mainmenu/btn_back0.png\nframes 1\n"
        "dump\npress mainmenu/about.png\nframes 1\ndump\npress mainmenu/btn_back0.png\nframes 1\ndump\n");
    ASSERT_EQ(d.size(), 4u);
    expectScreen(d[0], "Help1Layer");
    expectScreen(d[1], "MainMenu");
    expectScreen(d[2], "AboutLayer");
    expectScreen(d[3], "MainMenu");
    // One frame into the rebuilt menu its fish list is empty, so no fish carries over from the
    // menu before.
    EXPECT_EQ(d[3]["menuFish"], json::array());
}

TEST(FrontEndPath, EveryScreenRunsByNameWithNoMissingAsset) {
    for (const char* campaign : {"0", "1"}) {
        for (const char* cls : {"MainMenu", "XuanFishLayer", "XuanBGLayer", "XuanGuanLayer", "Help1Layer",
                                "AboutLayer", "XuanCaoZuoLayer"}) {
            SCOPED_TRACE(std::string(cls) + " ShengHua " + campaign);
            // The globals are set ahead of `run` because the screens choose their pictures from
            // the campaign and the area while they are built. The dialog is run here as a scene of
            // its own, without a menu under it.
            auto d = runPath(std::string("set ShengHua ") + campaign + "\nset BG_INDEX 3\nrun " + cls +
                             "\nframes 30\ndump\n");
            ASSERT_EQ(d.size(), 1u);
            EXPECT_EQ(d[0]["scene"], cls);
            EXPECT_EQ(d[0]["missing"], json::array()) << d[0]["missing"].dump();
        }
    }
}

} // namespace
