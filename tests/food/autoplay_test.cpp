// The bot plays through the driver as a player would and clears the first level of each campaign.
#include "tests/support/test_support.hpp"
#include <string>
#include <vector>

namespace {

TEST(Autoplay, ClearsLevelOneOfBothCampaigns) {
    for (const char* campaign : {"normal", "shenghua"}) {
        SCOPED_TRACE(campaign);
        dftest::SimResult r = dftest::runSim(
            "", {"--autoplay", "--campaign", campaign, "--levels", "1-1", "--seed", "1", "--null-render"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        auto lines = r.dumps();
        ASSERT_EQ(lines.size(), 1u) << r.out;
        const auto& j = lines[0];
        EXPECT_EQ(j.at("level"), 1);
        EXPECT_EQ(j.at("cleared"), true) << j.dump();
        EXPECT_GT(j.at("ticks").get<long>(), 0);
        // The play tick runs 30 times a second, so five minutes are 300 * 30 = 9000 ticks.
        EXPECT_LT(j.at("ticks").get<long>(), 9000) << "cleared before the five-minute cap";
        ASSERT_EQ(j.at("eatenBySize").size(), 4u);
        // Clearing takes the bar past 10 three times; level 1 growth is 2 per small fish at stage 1.
        const int eaten =
            j["eatenBySize"][0].get<int>() + j["eatenBySize"][1].get<int>() + j["eatenBySize"][2].get<int>();
        // At 2 per fish, five fish bring the bar to exactly 10, which is not past it, so the first
        // stage needs at least six. The sum leaves out the fourth size, which must stay at 0.
        EXPECT_GE(eaten, 6 + 4 + 3);
        EXPECT_EQ(j["eatenBySize"][3], 0) << "a huge fish is never food for the player";
        EXPECT_GT(j.at("score").get<int>(), 0);
        EXPECT_GE(j.at("maxEnemies").get<int>(), 8) << "at least one school was in the sea";
        EXPECT_GE(j.at("livesLost").get<int>(), 0);
    }
}

TEST(Autoplay, OtherSchemesPlayToo) {
    for (const char* scheme : {"joystick", "tilt"}) {
        SCOPED_TRACE(scheme);
        dftest::SimResult r = dftest::runSim("", {"--autoplay", "--campaign", "normal", "--levels", "3-4",
                                                  "--scheme", scheme, "--seed", "2", "--null-render"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        auto lines = r.dumps();
        // The range 3-4 plays two levels, and each gives one dump.
        ASSERT_EQ(lines.size(), 2u) << r.out;
        for (const auto& j : lines) {
            // Only the two smallest sizes are added up, so the bound of 5 has to be met by small
            // food alone.
            const int eaten = j["eatenBySize"][0].get<int>() + j["eatenBySize"][1].get<int>();
            EXPECT_GT(eaten, 5) << "the fish was steered onto food: " << j.dump();
        }
    }
}

TEST(Autoplay, SameSeedSameRun) {
    std::vector<std::string> args = {"--autoplay", "--campaign", "shenghua", "--levels",
                                     "5-6",        "--seed",     "3",        "--null-render"};
    dftest::SimResult a = dftest::runSim("", args), b = dftest::runSim("", args);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    // The whole output text is compared, so a dump must not hold anything that changes from run to
    // run, such as a clock time.
    EXPECT_EQ(a.out, b.out);
    // Without this count, two runs that printed nothing would pass as equal.
    EXPECT_EQ(a.dumps().size(), 2u);
}

} // namespace
