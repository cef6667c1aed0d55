// A level entered the way a player enters it, through the headless driver.
#include "tests/support/test_support.hpp"
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using nlohmann::json;

// Depth-first search that tests a node before its children and returns the first match, or null.
// The result points into the JSON passed in, so that document must outlive it. The picture is
// checked to be a string because a node may carry another type there.
const json* findNode(const json& node, const std::string& cls, const std::string& picture) {
    if (node.is_null())
        return nullptr;
    if (node.value("class", "") == cls && node.contains("picture") && node["picture"].is_string() &&
        node["picture"] == picture)
        return &node;
    if (node.contains("children"))
        for (const json& c : node["children"])
            if (const json* f = findNode(c, cls, picture))
                return f;
    return nullptr;
}

int countClassWithPrefix(const json& node, const std::string& cls, const std::string& prefix) {
    int n = 0;
    // rfind with position 0 can match at the very start only, which makes it a prefix test:
    // fish/fish accepts fish/fish1.png but not fish/shfish1.png.
    if (node.value("class", "") == cls && node.contains("picture") && node["picture"].is_string() &&
        node["picture"].get<std::string>().rfind(prefix, 0) == 0)
        ++n;
    if (node.contains("children"))
        for (const json& c : node["children"])
            n += countClassWithPrefix(c, cls, prefix);
    return n;
}

TEST(PlayScenario, LoadingScreenOpensLevelTwelveAndTheFishDropsInAndFollowsATouch) {
    // The five dumps fall after frames 96, 97, 98, 160 and 162. The fourth comes 62 frames into
    // play, when the drop-in has just ended.
    const std::string script = R"(set level 12
set level_count 12
set fish_type 1
set CAOZUO_TYPE 1
set Loading_type 1
run LoadingLayer
frames 96
dump
frames 1
dump
frames 1
dump
frames 62
dump
frames 2
dump
)";
    dftest::SimResult r = dftest::runSim(script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto d = r.dumps();
    // Checked before the dumps are indexed, since a script that stopped early would give fewer.
    ASSERT_EQ(d.size(), 5u) << r.out;

    EXPECT_EQ(d[0]["scene"], "LoadingLayer");
    EXPECT_EQ(d[1]["scene"], "LoadingLayer"); // the 97th frame asks for the switch
    EXPECT_EQ(d[2]["scene"], "GameLayer");    // from the 98th frame on
    EXPECT_EQ(d[2]["frame"].get<long>() - d[0]["frame"].get<long>(), 2);

    const json& start = d[2];
    ASSERT_TRUE(findNode(start["tree"], "Sprite", "bg2.jpg")) << "world picture of level 12";
    EXPECT_EQ(countClassWithPrefix(start["tree"], "SpriteBatch", "fish/fish"), 13);
    const float worldH = start["play"]["worldSize"]["h"].get<float>();
    EXPECT_EQ(start["player"]["y"].get<float>(), worldH + 50);
    EXPECT_EQ(start["player"]["x"].get<float>(), 400);
    EXPECT_EQ(start["play"]["introDone"], false);

    const json& landed = d[3];
    EXPECT_EQ(landed["play"]["introDone"], true);
    // The fish falls 465 units in 31 ticks, 15 a tick on average, from 50 above the world to 415
    // below its top edge.
    EXPECT_EQ(landed["player"]["y"].get<float>(), worldH + 50 - 465);
    for (const json& dump : d)
        EXPECT_TRUE(dump["missing"].empty()) << dump["missing"].dump();
}

TEST(PlayScenario, TouchJoystickAndTiltSteerThePlayer) {
    struct Case {
        int scheme;
        std::string input; // given after the drop-in
        float dx, dy;      // expected move of the player in the next tick
        bool facingRight;
    };
    // Moving the touch by a single unit already gives the full 14 units per tick, the player's
    // speed. The tilt case goes the other way, so the facing is checked on both sides.
    const Case cases[] = {
        {2, "touch down 300 200\nframes 1\ntouch move 301 200\nframes 1\n", 14, 0, true},
        {3, "tilt -0.4 0\nframes 1\n", -14, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("scheme " + std::to_string(c.scheme));
        // Starts GameLayer directly, so the 62 frames are the drop-in alone. The last two dumps
        // are 2 frames apart, which is one tick.
        const std::string script = "set level 12\nset level_count 12\nset fish_type 1\nset CAOZUO_TYPE " +
                                   std::to_string(c.scheme) + "\nrun GameLayer\nframes 62\ndump\n" + c.input +
                                   "dump\nframes 2\ndump\n";
        dftest::SimResult r = dftest::runSim(script);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        auto d = r.dumps();
        ASSERT_EQ(d.size(), 3u) << r.out;
        // Measured from the second dump, taken after the input, because the fish may already have
        // moved during the input's own frames.
        const float x0 = d[1]["player"]["x"].get<float>(), y0 = d[1]["player"]["y"].get<float>();
        const float x1 = d[2]["player"]["x"].get<float>(), y1 = d[2]["player"]["y"].get<float>();
        // A small tolerance is needed because subtracting two rounded float positions may not give
        // exactly 14.
        EXPECT_NEAR(x1 - x0, c.dx, 1e-3);
        EXPECT_NEAR(y1 - y0, c.dy, 1e-3);
        EXPECT_EQ(d[2]["player"]["facingRight"], c.facingRight);
    }
}

TEST(PlayScenario, TouchSchemeFishReachesANearTargetInOneTick) {
    // After the drop-in the world offset puts the fish at a known screen point; touch 3 units right.
    const std::string probe = "set level 12\nset level_count 12\nset fish_type 1\nset CAOZUO_TYPE 1\n"
                              "run GameLayer\nframes 62\ndump\n";
    // A first run finds out where the fish lands; the second repeats the same script with a touch
    // added, so both runs must behave identically.
    dftest::SimResult first = dftest::runSim(probe);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    auto p = first.dumps();
    ASSERT_EQ(p.size(), 1u);
    const float x = p[0]["player"]["x"].get<float>(), y = p[0]["player"]["y"].get<float>();
    const float ox = p[0]["play"]["worldOffsetX"].get<float>(),
                oy = p[0]["play"]["worldOffsetY"].get<float>();
    char touch[96];
    // Touches are given in screen units, so the world offset is added to the fish's position. Nine
    // significant digits carry a float through text unchanged.
    std::snprintf(touch, sizeof touch, "touch down %.9g %.9g\nframes 2\ndump\n", x + ox + 3, y + oy);
    dftest::SimResult r = dftest::runSim(probe + touch);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto d = r.dumps();
    ASSERT_EQ(d.size(), 2u);
    // The target is 3 units away, less than the 14 of one tick, so the fish must stop exactly on
    // it and not overshoot.
    EXPECT_EQ(d[1]["player"]["x"].get<float>(), x + 3);
    EXPECT_EQ(d[1]["player"]["y"].get<float>(), y);
    EXPECT_EQ(d[1]["player"]["facingRight"], true);
}

} // namespace
