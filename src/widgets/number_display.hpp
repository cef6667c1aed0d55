#pragma once
// A non-negative integer drawn with digits cut from a strip of ten equal cells 0..9.
#include "engine/core/layer.hpp"
#include "engine/core/sprite.hpp"

class NumberDisplay : public df::Layer {
  public:
    df::Sprite* digitSprites[10] = {};
    df::Size stripSize;
    int digitWidth = 0;
    int digitHeight = 0;

    static NumberDisplay* create();
    bool loadDigits(const char* picture);
    void setNumber(int value);
    void setDigit(int digit, int position);
    const char* className() const override { return "CFontNumber"; }
    void describeFields(df::FieldSink& out) const override;
};
