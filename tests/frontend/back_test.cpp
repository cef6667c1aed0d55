// Back everywhere, through the driver: Escape, a controller's B and the platform back key each do
// what the screen's own Back or close button does, and the ring comes back to the button left by.
#include "tests/support/test_support.hpp"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// These scripts nest: kFish begins with kMenu, kArea with kFish and kLevel with kArea. A change to
// an early step or wait therefore reaches the rows built on the later ones.
const std::string kMenu = "store level_count 15\nrun MainMenu\nframes 30\n";
const std::string kFish =
    kMenu + "press mainmenu/putongmoshi.png\nframes 5\npress mainmenu/caozuo1.png\nframes 60\n";
const std::string kArea = kFish + "press jing1.png\nframes 60\n";
const std::string kLevel = kArea + "tap 400 240\nframes 60\n";
// Starts GameLayer directly instead of walking through the menus, so the play rows do not depend
// on the menu scripts above.
const std::string kPlay = "store level_count 15\nset level_count 15\nset fish_type 1\nset CAOZUO_TYPE 1\n"
                          "set level 3\nrun GameLayer\nframes 90\n";

struct Row {
    const char* name;
    std::string reach; // commands that bring the screen or dialog up
    // Where one back lands.
    std::string scene;
    // Compared as a whole list, so an empty one means no dialog may still be open after the back.
    std::vector<std::string> dialogs;
    bool paused;
    // The picture the ring shows at the first key after the back ("" for no check).
    std::string ring;
};

// In two rows back opens a dialog instead of closing something: "main menu asks" and "play
// pauses". "leave question: back stays" checks that one back closes only the top dialog, leaving
// the pause menu up and the game paused. The refill row puts its store command before kPlay, so
// the count is already 0 when GameLayer starts.
std::vector<Row> rows() {
    return {
        {"help", kMenu + "press mainmenu/help.png\nframes 2\n", "MainMenu", {}, false, "mainmenu/help.png"},
        {"about",
         kMenu + "press mainmenu/about.png\nframes 2\n",
         "MainMenu",
         {},
         false,
         "mainmenu/about.png"},
        {"scores",
         kMenu + "press mainmenu/paihang.png\nframes 2\n",
         "MainMenu",
         {},
         false,
         "mainmenu/paihang.png"},
        {"control-scheme dialog",
         kMenu + "press mainmenu/putongmoshi.png\nframes 5\n",
         "MainMenu",
         {},
         false,
         "mainmenu/putongmoshi.png"},
        {"fish", kFish, "MainMenu", {}, false, "mainmenu/putongmoshi.png"},
        {"area", kArea, "XuanFishLayer", {}, false, "jing1.png"},
        {"level", kLevel, "XuanBGLayer", {}, false, "xuanguan/bg1.png"},
        {"main menu asks", kMenu, "MainMenu", {"QuitConfirmLayer"}, true, ""},
        {"quit question: back is no", kMenu + "back\nframes 2\n", "MainMenu", {}, false, ""},
        {"play pauses", kPlay, "GameLayer", {"GameMenuLayer"}, true, ""},
        {"pause menu resumes", kPlay + "press gamemenu/uiPause0.png\nframes 2\n", "GameLayer", {}, false, ""},
        {"leave question: back stays",
         kPlay + "press gamemenu/uiPause0.png\nframes 2\npress gamemenu/fanzhu1menu.png\nframes 2\n",
         "GameLayer",
         {"GameMenuLayer"},
         true,
         ""},
        {"refill closes",
         "store skill1_count 0\n" + kPlay + "press gamemenu/sls_bright0.png\nframes 2\n",
         "GameLayer",
         {},
         false,
         ""},
    };
}

// Runs each row once per way in a simulation of its own, 13 rows by 3 ways, so no focus or pause
// carries over between combinations.
TEST(BackEverywhere, EscapePadBAndTheBackKeyLandWhereTheScreensOwnButtonDoes) {
    const char* const ways[] = {"key Escape", "pad b", "back"};
    for (const Row& row : rows()) {
        for (const char* way : ways) {
            SCOPED_TRACE(std::string(row.name) + " by " + way);
            // Three dumps: d[0] before the back, d[1] sixty frames after it, when any transition
            // must be over, and d[2] one frame after a Down key, which brings the ring into view.
            const std::string script =
                row.reach + "dump\n" + way + "\nframes 60\ndump\nkey Down\nframes 1\ndump\n";
            auto r = dftest::runSim(script, {"--null-render"});
            ASSERT_EQ(r.exitCode, 0) << r.err;
            const auto d = r.dumps();
            // Guards the indexing below. A failed ASSERT leaves the test function, so the
            // remaining rows are then not tried.
            ASSERT_EQ(d.size(), 3u);
            EXPECT_EQ(d[1]["scene"], row.scene);
            EXPECT_EQ(d[1]["dialogs"], json(row.dialogs));
            EXPECT_EQ(d[1]["paused"], row.paused);
            EXPECT_EQ(d[1]["transition"], nullptr);
            EXPECT_EQ(d[1]["quit"], json::array()) << "no back ever quits at once";
            EXPECT_EQ(d[1]["missing"], json::array());
            // Down only reveals the ring here. If that first key also moved it, d[2] would name a
            // neighbouring button instead of the one left by.
            if (!row.ring.empty()) {
                EXPECT_EQ(d[2]["focus"], row.ring) << "the ring comes back to the button left by";
            }
        }
    }
}

// The question's ring starts on "No"; Return there keeps the game, and its "Yes" quits.
TEST(BackEverywhere, QuitQuestionNoKeepsTheGameYesQuits) {
    struct Case {
        const char* how;
        bool quits;
    };
    // The Left case holds two commands split by the newline: Left moves the ring from No to Yes,
    // then Return presses it. Return alone and pad A press No, where the ring starts.
    for (const Case& c :
         {Case{"key Return", false}, Case{"press gamemenu/fou.png", false}, Case{"pad a", false},
          Case{"key Left\nkey Return", true}, Case{"press gamemenu/shi.png", true}}) {
        SCOPED_TRACE(c.how);
        auto r = dftest::runSim(kMenu + "key Escape\nframes 2\ndump\n" + c.how + "\nframes 2\ndump\n",
                                {"--null-render"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto d = r.dumps();
        ASSERT_EQ(d.size(), 2u);
        EXPECT_EQ(d[0]["focus"], "gamemenu/fou.png");
        // Quitting must leave exactly one entry, code 0. Two quits would give [0,0] and fail.
        EXPECT_EQ(d[1]["quit"], c.quits ? json::array({0}) : json::array());
        EXPECT_EQ(d[1]["exited"], c.quits);
        // Once the game has quit, the dialog list and the pause flag are left unchecked. Only the
        // cases that keep playing must show both cleared.
        if (!c.quits) {
            EXPECT_EQ(d[1]["dialogs"], json::array());
            EXPECT_EQ(d[1]["paused"], false);
        }
    }
}

} // namespace
