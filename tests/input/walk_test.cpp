// A player's whole path through the driver with one kind of input each: keys only, controller
// buttons only, touches only; main menu, campaign, scheme, fish, area, level, play, pause, leave.
#include "tests/support/test_support.hpp"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

enum class Input { Keys, Pad, Touch };

struct Step {
    std::string commands;
    // What the dump after the commands shows.
    std::string scene;
    std::vector<std::string> dialogs;
    bool paused = false;
};

// The words each input uses for: move down, move right, move left, press, pause.
struct Words {
    std::string down, right, left, press, pause;
};

Words wordsFor(Input in) {
    if (in == Input::Keys)
        return {"key Down", "key Right", "key Left", "key Return", "key Escape"};
    return {"pad dpdown", "pad dpright", "pad dpleft", "pad a", "pad start"};
}

std::vector<Step> walk(Input in, bool shengHua) {
    const std::string campaign = shengHua ? "mainmenu/shenghuamoshi.png" : "mainmenu/putongmoshi.png";
    if (in == Input::Touch)
        return {
            {"press " + campaign + "\nframes 5", "MainMenu", {"XuanCaoZuoLayer"}, true},
            {"press mainmenu/caozuo1.png\nframes 60", "XuanFishLayer", {}},
            {"press " + std::string(shengHua ? "sh" : "") + "tianshi2.png\nframes 60", "XuanBGLayer", {}},
            {"tap 400 240\nframes 60", "XuanGuanLayer", {}},
            {"tap 283 240\nframes 260", "GameLayer", {}},
            {"press gamemenu/uiPause0.png\nframes 2", "GameLayer", {"GameMenuLayer"}, true},
            {"press gamemenu/fan1menu.png\nframes 2", "GameLayer", {}},
            {"press gamemenu/uiPause0.png\nframes 2\npress gamemenu/fanzhu1menu.png\nframes 2",
             "GameLayer",
             {"GameMenuLayer", "SFFanZhuLayer"},
             true},
            {"press gamemenu/shi.png\nframes 260", "MainMenu", {}},
        };
    const Words w = wordsFor(in);
    return {
        // The first press only brings the focus up, on the first campaign.
        {w.down + (shengHua ? "\n" + w.right : "") + "\n" + w.press + "\nframes 5",
         "MainMenu",
         {"XuanCaoZuoLayer"},
         true},
        {w.press + "\nframes 60", "XuanFishLayer", {}},
        {w.press + "\nframes 60", "XuanBGLayer", {}},
        {w.press + "\nframes 60", "XuanGuanLayer", {}},
        {w.press + "\nframes 260", "GameLayer", {}},
        {w.pause + "\nframes 2", "GameLayer", {"GameMenuLayer"}, true},
        {w.pause + "\nframes 2", "GameLayer", {}},
        {w.pause + "\n" + w.down + "\n" + w.press + "\nframes 2",
         "GameLayer",
         {"GameMenuLayer", "SFFanZhuLayer"},
         true},
        // The confirmation starts on "no"; one step left reaches "yes".
        {w.left + "\n" + w.press + "\nframes 260", "MainMenu", {}},
    };
}

TEST(InputWalk, KeysPadAndTouchesEachReachPlayPauseAndLeaveInBothCampaigns) {
    struct Case {
        const char* name;
        Input input;
        bool shengHua;
    };
    const Case cases[] = {
        {"keys, normal", Input::Keys, false},   {"keys, ShengHua", Input::Keys, true},
        {"pad, normal", Input::Pad, false},     {"pad, ShengHua", Input::Pad, true},
        {"touch, normal", Input::Touch, false}, {"touch, ShengHua", Input::Touch, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some progress, so that the first-play hints do not hold the buttons back.
        std::string script = "store level_count 3\nstore level1_count 3\nrun MainMenu\nframes 30\n";
        const std::vector<Step> steps = walk(c.input, c.shengHua);
        for (const Step& s : steps)
            script += s.commands + "\ndump\n";
        auto r = dftest::runSim(script, {"--null-render"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::vector<json> dumps = r.dumps();
        ASSERT_EQ(dumps.size(), steps.size());
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + steps[i].commands);
            EXPECT_EQ(dumps[i]["scene"], steps[i].scene);
            EXPECT_EQ(dumps[i]["dialogs"], json(steps[i].dialogs));
            EXPECT_EQ(dumps[i]["paused"], steps[i].paused);
            EXPECT_EQ(dumps[i]["missing"], json::array());
            if (c.input == Input::Touch) {
                EXPECT_TRUE(dumps[i]["focus"].is_null()) << "touches never show the focus";
            }
        }
        EXPECT_EQ(dumps[1]["globals"]["ShengHua"], c.shengHua ? 1 : 0);
        EXPECT_EQ(dumps[1]["globals"]["CAOZUO_TYPE"], 1);
        EXPECT_EQ(dumps[4]["globals"][c.shengHua ? "level1" : "level"], 1);
        // Every press went through the buttons' own handlers: each one clicked.
        EXPECT_FALSE(dumps[0]["audio"]["effects"].empty());
        EXPECT_FALSE(dumps[5]["audio"]["effects"].empty());
    }
}

// Keys steer in every scheme: the joystick as if dragged from its centre, the touch target ahead
// of the fish, a tilt as the launcher reads a held arrow.
TEST(InputWalk, HeldKeysSteerTheFishInEveryScheme) {
    for (int scheme = 1; scheme <= 3; ++scheme) {
        SCOPED_TRACE("scheme " + std::to_string(scheme));
        const std::string script =
            "store level_count 3\nset level_count 3\nset fish_type 1\nset CAOZUO_TYPE " +
            std::to_string(scheme) +
            "\nrun GameLayer\nframes 90\ndump\nkey Right down\nframes 20\ndump\n"
            "key Right up\nkey Up down\nframes 20\nkey Up up\nframes 1\ndump\n";
        auto r = dftest::runSim(script, {"--null-render"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto d = r.dumps();
        ASSERT_EQ(d.size(), 3u);
        const float x0 = d[0]["player"]["x"], y0 = d[0]["player"]["y"];
        const float x1 = d[1]["player"]["x"], y1 = d[1]["player"]["y"];
        const float y2 = d[2]["player"]["y"];
        EXPECT_GT(x1, x0 + 20) << "Right moves the fish right";
        EXPECT_NEAR(y1, y0, 1.0f) << "Right alone does not move it up or down";
        EXPECT_GT(y2, y1 + 20) << "Up moves it up";
        EXPECT_TRUE(d[1]["focus"].is_null() || d[1]["focus"] != "gamemenu/uiPause0.png");
    }
}

} // namespace

namespace {

// The swipe screens step with Left / Right through the swipe's own step and enter with Return
// through the tap's own path; the focus ring follows the selected card or slot.
float pageDotX(const json& node) {
    if (node.is_object()) {
        if (node["picture"] == "xuanguan/dian.png")
            return node["wx"];
        if (node.contains("children"))
            for (const json& c : node["children"])
                if (float x = pageDotX(c); x >= 0)
                    return x;
    }
    return -1;
}

TEST(InputWalk, SwipeScreensStepWithLeftAndRight) {
    const std::string script =
        "store level_count 25\nrun XuanBGLayer\nframes 5\n"
        "key Right\nframes 30\ndump\nkey Right\nkey Left\nframes 30\ndump\n"
        "key Left\nframes 30\nkey Return\nframes 60\ndump\n"
        "key Right\nframes 30\ndump\nkey Right\nframes 30\ndump\nkey Up\ndump\nkey Down\ndump\n";
    auto r = dftest::runSim(script, {"--null-render"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto d = r.dumps();
    ASSERT_EQ(d.size(), 7u);
    EXPECT_EQ(d[0]["focus"], "xuanguan/bg2.png");
    EXPECT_EQ(d[1]["focus"], "xuanguan/bg3.png") << "a step while the zoom runs is dropped, as a swipe's is";
    EXPECT_EQ(d[2]["scene"], "XuanGuanLayer");
    EXPECT_EQ(d[2]["globals"]["BG_INDEX"], 2);
    // Slot 1 to 2 stays on the first page (its dot at 300); 2 to 3 pages on (350), as a swipe does.
    EXPECT_EQ(pageDotX(d[3]["tree"]), 300);
    EXPECT_EQ(pageDotX(d[4]["tree"]), 350);
    EXPECT_FALSE(d[4]["focus"].is_null());
    EXPECT_EQ(d[5]["focus"], "mainmenu/btn_back0.png") << "Up reaches the back button";
    EXPECT_EQ(d[6]["focus"], d[4]["focus"]) << "Down comes back to the strip";
}

} // namespace
