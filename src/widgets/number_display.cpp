/*
 * Shows a number with up to ten sprites that share one strip picture. loadDigits makes the sprites
 * and measures a cell, and must run before setNumber has any effect; setNumber then splits the
 * value, and setDigit cuts the right cell for each place. Position 0 is the ones digit.
 */
#include "src/widgets/number_display.hpp"
#include "engine/core/field_sink.hpp"

namespace {
constexpr int kPositions = 10;
}

NumberDisplay* NumberDisplay::create() {
    return df::createNode<NumberDisplay>();
}

bool NumberDisplay::loadDigits(const char* picture) {
    for (int p = 0; p < kPositions; ++p) {
        df::Sprite* digit = df::Sprite::create(picture);
        digit->setAnchorPoint({0, 0});
        addChild(digit);
        digitSprites[p] = digit;
    }
    df::Texture* strip = digitSprites[0]->texture();
    stripSize = strip ? strip->size() : df::Size();
    digitWidth = int(stripSize.width / 10);
    digitHeight = int(stripSize.height);
    setNumber(0);
    return true;
}

void NumberDisplay::setNumber(int value) {
    if (!digitSprites[0])
        return; // not set up yet
    if (value < 0)
        value = 0;
    int digits[kPositions];
    int n = 0;
    // The lowest digit comes first: 305 gives 5, 0, 3 and n = 3. Zero leaves n at 0 and is drawn
    // by the last branch.
    for (int v = value; v > 0 && n < kPositions; v /= 10)
        digits[n++] = v % 10;

    // All are hidden first, or a shorter number would leave digits of a longer one showing.
    for (df::Sprite* s : digitSprites)
        s->setVisible(false);
    if (n > 0) {
        // Places run leftwards from the ones digit: three digits 20 wide give a half of 30 and
        // left edges at 30, 10 and -10.
        const int half = digitWidth * n / 2;
        for (int p = 0; p < n; ++p) {
            setDigit(digits[p], p);
            digitSprites[p]->setPosition(float(half - digitWidth * p), 0);
        }
    } else {
        digitSprites[0]->setVisible(true);
        digitSprites[0]->setPosition(0, 0);
        setDigit(0, 0);
    }
}

void NumberDisplay::setDigit(int digit, int position) {
    if (position < 0 || position >= kPositions || !digitSprites[position])
        return;
    // The second remainder brings a negative digit into 0..9, so -3 becomes 7.
    const int d = ((digit % 10) + 10) % 10;
    df::Sprite* s = digitSprites[position];
    s->setTextureRect(df::Rect(float(d * digitWidth), 0, float(digitWidth), float(digitHeight)));
    s->setVisible(true);
}

void NumberDisplay::describeFields(df::FieldSink& out) const {
    out.field("stripSize", stripSize);
    out.field("digitWidth", digitWidth);
    out.field("digitHeight", digitHeight);
}
