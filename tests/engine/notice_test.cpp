// The notice strip: what the engine logs shows over every scene for a few seconds, is counted
// when too many lines come at once, and is drawn along the bottom of the design screen.
#include "engine/core/log.hpp"
#include "engine/core/notice.hpp"
#include "engine/core/sprite.hpp"
#include "engine_test_util.hpp"
#include <algorithm>
#include <filesystem>

using namespace df;
using enginetest::DrawTest;
using enginetest::EngineTest;

namespace {

using Lines = std::vector<std::string>;

struct Post {
    std::string line;
    std::uint64_t frame;
};

} // namespace

TEST(NoticeLines, ShowForAWhileKeepTheNewestAndCountTheRest) {
    constexpr std::uint64_t kShow = Notice::kShowFrames;
    struct Case {
        const char* what;
        std::vector<Post> posts;
        std::uint64_t at;
        Lines lines;
        const char* text;
    };
    const Case cases[] = {
        {"nothing said", {}, 0, {}, ""},
        {"one line, just posted", {{"a", 10}}, 10, {"a"}, "a"},
        {"one line, last frame shown", {{"a", 10}}, 10 + kShow - 1, {"a"}, "a"},
        {"one line, shown long enough", {{"a", 10}}, 10 + kShow, {}, ""},
        {"the same line twice shows once", {{"a", 10}, {"a", 20}}, 20, {"a"}, "a"},
        {"said again, it shows for longer", {{"a", 10}, {"a", 100}}, 10 + kShow, {"a"}, "a"},
        {"two lines, oldest first", {{"a", 1}, {"b", 2}}, 2, {"a", "b"}, "a\nb"},
        {"the older goes first", {{"a", 1}, {"b", 50}}, 1 + kShow, {"b"}, "b"},
        {"three lines: the oldest is counted",
         {{"a", 1}, {"b", 2}, {"c", 3}},
         3,
         {"b", "c"},
         "b\nc\n(and 1 more problem; the terminal lists them all)"},
        {"four lines",
         {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}},
         4,
         {"c", "d"},
         "c\nd\n(and 2 more problems; the terminal lists them all)"},
        {"the count goes with the strip",
         {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 3 + kShow}},
         3 + kShow,
         {"d"},
         "d"},
        {"an empty line is no notice", {{"", 1}}, 1, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Notice n;
        for (const Post& p : c.posts) {
            n.expire(p.frame);
            n.post(p.line, p.frame);
        }
        n.expire(c.at);
        EXPECT_EQ(n.lines(), c.lines);
        EXPECT_EQ(n.text(), c.text);
    }
}

TEST(NoticeLines, TheListenerHearsEachNewLineOnce) {
    Notice n;
    Lines heard;
    n.setListener([&](const std::string& line) { heard.push_back(line); });
    n.post("cannot save", 1);
    n.post("cannot save", 2); // still showing: nothing new to tell
    n.post("missing a.png", 3);
    n.expire(3 + Notice::kShowFrames);
    n.post("cannot save", 4 + Notice::kShowFrames); // gone by then: said anew
    EXPECT_EQ(heard, (Lines{"cannot save", "missing a.png", "cannot save"}));
}

TEST(NoticeLines, LongLinesWrapAtSpaces) {
    struct Case {
        std::string in;
        std::size_t columns;
        std::string out;
    };
    const Case cases[] = {
        {"short line", 20, "short line"},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"exactly nine", 12, "exactly nine"},
        {"a /very/long/path/without/spaces b", 8, "a\n/very/long/path/without/spaces\nb"},
        {"", 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const std::string out = wrapText(c.in, c.columns);
        EXPECT_EQ(out, c.out);
        std::size_t start = 0;
        for (std::size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1)
            EXPECT_TRUE(nl - start <= c.columns ||
                        out.substr(start, nl - start).find(' ') == std::string::npos)
                << "a line longer than the columns is one word";
    }
}

// What is logged reaches the notice: a missing picture, an unreadable save, a failed save.
class NoticeFeed : public EngineTest {};

TEST_F(NoticeFeed, MissingPictureAndLoggedLinesShow) {
    Sprite::create("gone.png");
    logWarning("no font to draw text with");
    const Lines lines = sm().notice().lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "missing or unreadable asset \"gone.png\": no such file");
    EXPECT_EQ(lines[1], "no font to draw text with");
}

TEST_F(NoticeFeed, TheSavesTroublesShowAsTheStoreSaysThem) {
    // A save that is a folder cannot be read: the store plays read-only and says why.
    const std::string folder = root() + "/save-is-a-folder";
    std::filesystem::create_directories(folder);
    EngineConfig c;
    c.assetRoot = root();
    c.storePath = folder;
    sm().configure(std::move(c));
    ASSERT_TRUE(sm().settings().isReadOnly());
    ASSERT_FALSE(sm().settings().error().empty());
    EXPECT_EQ(sm().notice().lines(), Lines{sm().settings().error()});

    // A save whose folder is gone by the time it is written: the flush fails and says so. (A
    // folder missing at the start makes the store read-only at once: none is made for a named save.)
    std::filesystem::create_directories(root() + "/sub");
    EngineConfig d;
    d.assetRoot = root();
    d.storePath = root() + "/sub/store.txt";
    sm().configure(std::move(d));
    EXPECT_TRUE(sm().notice().lines().empty()) << "a new engine starts with a clear strip";
    std::filesystem::remove_all(root() + "/sub");
    enginetest::writeText(root() + "/sub", "a file where the folder was\n");
    sm().settings().setInt("coins", 5);
    EXPECT_FALSE(sm().settings().flush());
    ASSERT_FALSE(sm().settings().error().empty());
    EXPECT_EQ(sm().notice().lines(), Lines{sm().settings().error()});
}

TEST_F(NoticeFeed, ALineShowsForEightSecondsOfFrames) {
    runLayer();
    logWarning("cannot save");
    frames(int(Notice::kShowFrames) - 1);
    EXPECT_EQ(sm().notice().lines(), Lines{"cannot save"});
    frames(1);
    EXPECT_TRUE(sm().notice().lines().empty());
}

class NoticeDrawing : public DrawTest {};

TEST_F(NoticeDrawing, AStripAcrossTheBottomWithTheTextOnIt) {
    runLayer();
    sm().drawScene();
    const std::size_t fillsWithout = renderer.fills.size();
    ASSERT_TRUE(renderer.copies.empty() && renderer.geometry.empty()) << "an empty layer draws no picture";

    // The text's box in window pixels: the one textured draw of the frame.
    auto textBox = [this]() {
        if (!renderer.copies.empty())
            return renderer.copies.back().dst;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const Vertex& v : renderer.geometry.back().vertices) {
            x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
        }
        return Rect(x0, y0, x1 - x0, y1 - y0);
    };
    logWarning("cannot save to /home/player/store.txt");
    sm().drawScene();
    ASSERT_EQ(renderer.fills.size(), fillsWithout + 1) << "the strip";
    const Rect strip = renderer.fills.back();
    EXPECT_EQ(strip.origin.x, 0);
    EXPECT_EQ(strip.size.width, 800);
    EXPECT_NEAR(strip.origin.y + strip.size.height, 480, 0.01) << "along the bottom";
    EXPECT_GT(strip.size.height, 12);
    EXPECT_LT(strip.size.height, 40) << "one line: a strip, not a panel";
    ASSERT_EQ(renderer.copies.size() + renderer.geometry.size(), 1u) << "the text";
    const Rect text = textBox();
    EXPECT_GE(text.origin.y, strip.origin.y);
    EXPECT_LE(text.origin.y + text.size.height, 480.01f);

    // A line too long for the screen is wrapped and still fits.
    logWarning(std::string(300, 'x'));
    sm().drawScene();
    const Rect wide = textBox();
    EXPECT_GE(wide.origin.x, 0);
    EXPECT_LE(wide.origin.x + wide.size.width, 800.01f);

    // A platform with a strip of its own turns the drawing off.
    sm().notice().setDrawn(false);
    sm().drawScene();
    EXPECT_EQ(renderer.fills.size(), fillsWithout);
    EXPECT_TRUE(renderer.copies.empty() && renderer.geometry.empty());
    sm().notice().setDrawn(true);
}
