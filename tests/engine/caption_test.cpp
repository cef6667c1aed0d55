// F10 names the scale mode it switched to in the middle of the screen for a second.
#include "engine/core/scene_manager.hpp"
#include "engine_test_util.hpp"

using namespace df;
using enginetest::DrawTest;

// Starting from Stretch makes the first switch land on Fit, so the four rows walk the whole cycle
// and end on Stretch again. The caption is read before that first switch because setScaleMode
// alone must not name a mode.
TEST_F(DrawTest, EachScaleModeIsNamedForASecondWhenSwitchedTo) {
    runLayer();
    sm().setScaleMode(ScaleMode::Stretch);
    struct Row {
        ScaleMode mode;
        const char* label;
    };
    const Row rows[] = {{ScaleMode::Fit, "Fit"},
                        {ScaleMode::Integer, "Whole pixels"},
                        {ScaleMode::Auto, "Auto"},
                        {ScaleMode::Stretch, "Stretch"}};
    EXPECT_EQ(sm().caption().text(), "") << "nothing is named before a switch";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(sm().switchScaleMode(), row.mode);
        EXPECT_EQ(sm().scaleMode(), row.mode);
        EXPECT_EQ(sm().caption().text(), row.label);
        // Stops one frame short of the limit, so the next single frame pins the exact frame on
        // which the text clears.
        frames(int(Caption::kShowFrames) - 1);
        EXPECT_EQ(sm().caption().text(), row.label) << "still there just before the second is over";
        frames(1);
        EXPECT_EQ(sm().caption().text(), "");
    }

    // A switch while the word shows names the new mode and starts its second again.
    sm().switchScaleMode();
    // The loop ended on Stretch, so the switch before this one chose Fit and the next chooses
    // Integer. Without a restart, the word would vanish 30 frames too early for the check below.
    frames(30);
    sm().switchScaleMode();
    EXPECT_EQ(sm().caption().text(), "Whole pixels");
    frames(int(Caption::kShowFrames) - 1);
    EXPECT_EQ(sm().caption().text(), "Whole pixels");
    frames(1);
    EXPECT_EQ(sm().caption().text(), "");
    sm().setScaleMode(ScaleMode::Stretch);
}

TEST_F(DrawTest, TheNameIsDrawnOnABoxInTheMiddle) {
    runLayer();
    sm().setScaleMode(ScaleMode::Integer);
    sm().drawScene();
    const std::size_t fillsBefore = renderer.fills.size();
    // No picture or geometry is drawn yet, so the single one counted after the switch has to be
    // the word.
    EXPECT_TRUE(renderer.copies.empty() && renderer.geometry.empty());
    sm().switchScaleMode(); // to auto: the 800 x 480 window stretches, no bars
    sm().drawScene();
    ASSERT_EQ(renderer.fills.size(), fillsBefore + 1) << "the box";
    const Rect box = renderer.fills.back();
    EXPECT_NEAR(box.origin.x + box.size.width / 2, 400, 0.5);
    EXPECT_NEAR(box.origin.y + box.size.height / 2, 240, 0.5);
    EXPECT_LT(box.size.width, 400) << "a short word, not a banner";
    // The two lists are added together because the word may reach the renderer as either kind of
    // draw call.
    EXPECT_EQ(renderer.copies.size() + renderer.geometry.size(), 1u) << "the word";
    sm().setScaleMode(ScaleMode::Stretch);
}
