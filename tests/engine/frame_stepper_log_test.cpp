// The platform seams of the engine: the fixed-step frame clock every main loop feeds, and the log
// that failures and assertions reach.
#include "engine/core/frame_stepper.hpp"
#include "engine/core/log.hpp"
#include "engine/core/sprite.hpp"
#include "engine/core/texture.hpp"
#include "tests/engine/engine_test_util.hpp"
#include <string>
#include <utility>
#include <vector>

using namespace df;
using enginetest::EngineTest;

namespace {

// Steps of a quarter second keep every sum exact, so the counts below are the rule itself.
constexpr FrameStepper::Options kQuarter{.stepSeconds = 0.25, .maxCatchUp = 4};

TEST(FrameStepper, FramesFollowTheClockInWholeSteps) {
    struct Case {
        const char* name;
        std::vector<double> clock;  // successive advance() readings, seconds
        std::vector<int> framesDue; // what each call returns
    };
    const Case cases[] = {
        {"first call runs one frame at once", {7.0}, {1}},
        {"one step per step", {0, 0.25, 0.5, 0.75}, {1, 1, 1, 1}},
        {"part steps add up", {0, 0.125, 0.25, 0.375, 0.5}, {1, 0, 1, 0, 1}},
        {"a late call runs the frames it owes", {0, 0.75}, {1, 3}},
        {"a stall runs at most the cap, then the time is dropped", {0, 10.0, 10.25, 10.375}, {1, 4, 1, 0}},
        {"no time passing runs nothing", {3, 3, 3}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameStepper stepper(kQuarter);
        std::vector<int> got;
        for (double t : c.clock)
            got.push_back(stepper.advance(t));
        EXPECT_EQ(got, c.framesDue);
    }
}

TEST(FrameStepper, SixtyHertzByDefault) {
    FrameStepper stepper;
    EXPECT_DOUBLE_EQ(stepper.stepSeconds(), 1.0 / 60.0);
    // A display at 144 Hz for ten seconds: 600 frames of time plus the one run at once.
    long frames = 0;
    for (int i = 0; i <= 1440; ++i)
        frames += stepper.advance(i / 144.0);
    EXPECT_GE(frames, 600);
    EXPECT_LE(frames, 601);
    // Calls at 30 Hz: two frames each, never more than the cap.
    FrameStepper slow;
    slow.advance(0);
    for (int i = 1; i <= 30; ++i) {
        const int due = slow.advance(i / 30.0);
        EXPECT_GE(due, 1);
        EXPECT_LE(due, 3);
    }
}

class LogTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        sm().setLogSink([this](LogLevel level, const std::string& line) { lines.emplace_back(level, line); });
    }
    void TearDown() override {
        sm().setLogSink(nullptr);
        EngineTest::TearDown();
    }
    std::vector<std::pair<LogLevel, std::string>> lines;
};

TEST_F(LogTest, AMissingAssetIsLoggedOnceByName) {
    EXPECT_EQ(sm().textures().load("fish/none.png"), nullptr);
    EXPECT_EQ(sm().textures().load("fish/none.png"), nullptr);
    Sprite::createWithFrameName("nope.png");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first, LogLevel::Warning);
    EXPECT_NE(lines[0].second.find("\"fish/none.png\""), std::string::npos) << lines[0].second;
    EXPECT_NE(lines[1].second.find("\"nope.png\""), std::string::npos) << lines[1].second;
    // The sink outlives a new configuration of the engine.
    configure(false);
    sm().recordMissing("again.png");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[2].second.find("again.png"), std::string::npos);
}

TEST_F(LogTest, WithoutASinkLinesGoToStderr) {
    sm().setLogSink(nullptr);
    ::testing::internal::CaptureStderr();
    logWarning("the pack has no atlas");
    logError("the store cannot be written");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "deepfeast: the pack has no atlas\ndeepfeast: error: the store cannot be written\n");
}

TEST(AssertDeathTest, AFailedAssertionNamesItsConditionAndStops) {
    int children = 1;
    DF_ASSERT(children == 1 && "holds: nothing happens");
    EXPECT_DEATH(DF_ASSERT(children == 2 && "child count"),
                 "frame_stepper_log_test.cpp:[0-9]+: assertion failed: children == 2 && \"child count\"");
}

} // namespace
