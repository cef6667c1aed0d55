/*
 * Checks how a number display cuts a digit strip into cells and lays them out. Most tests build a
 * display with chosen cell sizes, set a value, then read the visible sprites back as position and
 * digit pairs. Sprite index 0 is the units digit, so expected lists run from right to left.
 */
#include "src/widgets/number_display.hpp"
#include "tests/support/test_support.hpp"
#include <string>
#include <vector>

namespace {

using CFontNumberTest = dftest::EngineFixture;

// Visible digit cells: left edge x and the digit shown (from its texture rectangle), units first.
struct Cell {
    float x;
    int digit;
};
// Works out each digit from the texture offset, so an offset of 57 with width 19 reads as 3. Null
// and hidden sprites are skipped; digitWidth must not be zero.
std::vector<Cell> shownCells(const NumberDisplay* n) {
    std::vector<Cell> cells;
    for (const df::Sprite* s : n->digitSprites)
        if (s && s->isVisible())
            cells.push_back({s->x(), int(s->textureRect().origin.x) / n->digitWidth});
    return cells;
}

// The cell size is set after loadDigits, which writes its own width and height taken from the
// strip.
NumberDisplay* makeNumber(const char* strip, int w, int h) {
    NumberDisplay* n = NumberDisplay::create();
    n->loadDigits(strip);
    n->digitWidth = w;
    n->digitHeight = h;
    return n;
}

TEST_F(CFontNumberTest, InitAttributeCutsTheStripIntoTenCellsAndShowsZero) {
    NumberDisplay* n = NumberDisplay::create();
    ASSERT_TRUE(n->loadDigits("gamemenu/levenum.png"));
    ASSERT_NE(n->digitSprites[0], nullptr);
    const df::Size strip = n->digitSprites[0]->texture()->size();
    EXPECT_EQ(n->stripSize, strip);
    EXPECT_EQ(n->digitWidth, int(strip.width / 10));
    EXPECT_EQ(n->digitHeight, int(strip.height));
    for (const df::Sprite* s : n->digitSprites) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->parent(), n);
        EXPECT_EQ(s->anchorPoint(), df::Point(0, 0));
    }
    // No number has been set yet: loading alone leaves a single zero showing at x = 0.
    auto cells = shownCells(n);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].x, 0);
    EXPECT_EQ(cells[0].digit, 0);
    EXPECT_TRUE(missing().empty());
}

TEST_F(CFontNumberTest, DigitsArePlacedUnitsRightmost) {
    struct Case {
        int value;
        int cellWidth;
        std::vector<Cell> cells; // units first
    };
    // The units cell starts at count * width / 2 in whole numbers, and each higher digit sits one
    // width further left: 123 at width 15 gives 45 / 2 = 22, then 7 and -8. Zero and negative
    // values instead show one 0 at x = 0. The last case fills ten positions, the most digits a
    // 32-bit int can have.
    const std::vector<Case> cases = {
        {0, 19, {{0, 0}}},
        {7, 19, {{9, 7}}},
        {123, 15, {{22, 3}, {7, 2}, {-8, 1}}},
        {-5, 19, {{0, 0}}},
        {40, 19, {{19, 0}, {0, 4}}},
        {1234567890,
         15,
         {{75, 0}, {60, 9}, {45, 8}, {30, 7}, {15, 6}, {0, 5}, {-15, 4}, {-30, 3}, {-45, 2}, {-60, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.value));
        NumberDisplay* n = makeNumber("gamemenu/jifennum.png", c.cellWidth, 18);
        n->setNumber(c.value);
        auto cells = shownCells(n);
        ASSERT_EQ(cells.size(), c.cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cells[i].x, c.cells[i].x) << "position " << i;
            EXPECT_EQ(cells[i].digit, c.cells[i].digit) << "position " << i;
            EXPECT_EQ(n->digitSprites[i]->textureRect(),
                      df::Rect(float(c.cells[i].digit * c.cellWidth), 0, float(c.cellWidth), 18));
        }
    }
}

TEST_F(CFontNumberTest, AShorterNumberHidesTheSpritesNoLongerUsed) {
    NumberDisplay* n = makeNumber("gamemenu/levenum.png", 19, 22);
    n->setNumber(100);
    ASSERT_EQ(shownCells(n).size(), 3u);
    n->setNumber(5);
    EXPECT_TRUE(n->digitSprites[0]->isVisible());
    EXPECT_FALSE(n->digitSprites[1]->isVisible());
    EXPECT_FALSE(n->digitSprites[2]->isVisible());
    // With one digit left the units cell moves from 57 / 2 = 28 to 19 / 2 = 9.
    EXPECT_EQ(n->digitSprites[0]->x(), 9);
}

TEST_F(CFontNumberTest, SetOnceNumberShowsOneDigitAtOnePosition) {
    NumberDisplay* n = makeNumber("gamemenu/levenum.png", 19, 22);
    // 13 becomes 3, whose cell starts at 3 * 19 = 57 in the strip.
    n->setDigit(13, 4); // the digit is taken mod 10
    EXPECT_TRUE(n->digitSprites[4]->isVisible());
    EXPECT_EQ(n->digitSprites[4]->textureRect(), df::Rect(57, 0, 19, 22));
    n->setDigit(1, 10); // no such position: nothing happens
    n->setDigit(1, -1);
}

} // namespace
