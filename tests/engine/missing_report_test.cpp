// Each missing or damaged asset is logged once, with why it could not be used.
#include "engine/core/log.hpp"
#include "engine/core/sprite.hpp"
#include "engine/core/sprite_frame_cache.hpp"
#include "engine_test_util.hpp"

using namespace df;
using enginetest::EngineTest;

namespace {

// Collects every line logged through the engine in arrival order, so the test can compare both the
// wording and the number of reports.
class MissingReasonTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        sm().setLogSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this. Clearing it keeps anything logged after the test from being
        // pushed into a destroyed vector.
        sm().setLogSink(nullptr);
        EngineTest::TearDown();
    }
    std::vector<std::string> lines;
};

std::vector<std::uint8_t> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

} // namespace

TEST_F(MissingReasonTest, EachNameOnceWithWhy) {
    enginetest::writeBytes(root() + "/broken.plist", bytes("<pli"));
    // Parses as XML, but its root holds an array, so it fails one step later than broken.plist.
    // old.plist gets past that step too and is refused for its format number.
    enginetest::writeBytes(root() + "/flat.plist", bytes("<plist><array/></plist>"));
    enginetest::writeBytes(
        root() + "/old.plist",
        bytes("<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key>"
              "<integer>1</integer></dict></dict></plist>"));
    enginetest::writeBytes(root() + "/bad.png", bytes("not"));
    // The second round asks for the same seven names again. Seven lines rather than fourteen is
    // what proves the once-only rule.
    for (int round = 0; round < 2; ++round) {
        Sprite::create("gone.png");
        Sprite::create("bad.png");
        Sprite::createWithFrameName("no_frame.png");
        sm().frameCache().addFramesFromFile("gone.plist");
        sm().frameCache().addFramesFromFile("broken.plist");
        sm().frameCache().addFramesFromFile("flat.plist");
        sm().frameCache().addFramesFromFile("old.plist");
    }
    const std::vector<std::string> expected = {
        "missing or unreadable asset \"gone.png\": no such file",
        "missing or unreadable asset \"bad.png\": damaged or not a picture",
        "missing or unreadable asset \"no_frame.png\": no such frame in the loaded atlases",
        "missing or unreadable asset \"gone.plist\": no such file",
        "missing or unreadable asset \"broken.plist\": damaged atlas: ",
        "missing or unreadable asset \"flat.plist\": damaged atlas: not a property list dictionary",
        "missing or unreadable asset \"old.plist\": damaged atlas: its format is not 2 or 3",
    };
    ASSERT_EQ(lines.size(), expected.size());
    // rfind with position 0 can match only at the start, so this is a prefix test. It leaves room
    // for the parser's own detail after "damaged atlas: ".
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i].rfind(expected[i], 0), 0u) << "expected " << expected[i] << "\ngot " << lines[i];
    EXPECT_EQ(sm().missingAssets().size(), expected.size());
}
