// The bot over every level of both campaigns; meant for the sanitizer build, where any invalid
// access or undefined behaviour ends the driver with a report.
#include "tests/support/test_support.hpp"
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct BotRun {
    const char* campaign;
    const char* levels;
    const char* scheme;
    size_t levelCount;
};

TEST(Soak, BotPlaysEveryLevelWithoutAReport) {
    // The driver inherits these; a leak anywhere but in the system's font library still fails it.
    const std::string suppressions =
        "suppressions=" + dftest::sourceDir() + "/tests/soak/lsan_suppressions.txt";
    setenv("LSAN_OPTIONS", suppressions.c_str(), 1);
    const BotRun runs[] = {
        {"normal", "1-40", "touch", 40},
        {"shenghua", "1-40", "touch", 40},
        {"normal", "11-14", "joystick", 4},
        {"shenghua", "21-24", "tilt", 4},
    };
    for (const BotRun& run : runs) {
        SCOPED_TRACE(::testing::Message() << run.campaign << " " << run.levels << " " << run.scheme);
        // Two minutes of game time per level keeps the whole run within minutes under the sanitizers.
        dftest::SimResult r =
            dftest::runSim("", {"--autoplay", "--campaign", run.campaign, "--levels", run.levels, "--scheme",
                                run.scheme, "--seed", "1", "--null-render", "--max-seconds", "120"});
        EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 4000);
        EXPECT_EQ(r.err.find("AddressSanitizer"), std::string::npos) << r.err.substr(0, 4000);
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err.substr(0, 4000);
        EXPECT_EQ(r.err.find("LeakSanitizer"), std::string::npos) << r.err.substr(0, 4000);
        auto lines = r.dumps();
        ASSERT_EQ(lines.size(), run.levelCount) << r.out;
        for (const auto& j : lines) {
            EXPECT_LE(j.at("ticks").get<long>(), 120 * 30 + 1) << j.dump();
            EXPECT_LE(j.at("maxEnemies").get<int>(), 66 + 8 + 3) << "the caps bound the sea: " << j.dump();
        }
    }
}

} // namespace
