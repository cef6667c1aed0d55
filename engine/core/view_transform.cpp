/*
 * Turns a scale mode, a design size and a window size into a Viewport, then maps points through it
 * in both directions. viewportFor first lets effectiveScaleMode settle Auto, so its own arithmetic
 * only meets Stretch, Fit and Integer. The two point functions are inverses while both scales are
 * positive, and both flip y. Everything here is computed from the arguments alone, so a resized
 * window needs a fresh Viewport.
 */
#include "engine/core/view_transform.hpp"
#include <algorithm>
#include <cmath>

namespace df {

const char* scaleModeName(ScaleMode mode) {
    switch (mode) {
    case ScaleMode::Fit:
        return "fit";
    case ScaleMode::Integer:
        return "integer";
    case ScaleMode::Auto:
        return "auto";
    case ScaleMode::Stretch:
    default:
        return "stretch";
    }
}

const char* scaleModeLabel(ScaleMode mode) {
    switch (mode) {
    case ScaleMode::Fit:
        return "Fit";
    case ScaleMode::Integer:
        return "Whole pixels";
    case ScaleMode::Auto:
        return "Auto";
    case ScaleMode::Stretch:
    default:
        return "Stretch";
    }
}

bool scaleModeFromName(const std::string& name, ScaleMode& out) {
    // Matching goes through scaleModeName, case-sensitively, so a new mode must join this list or
    // its name will not parse.
    for (ScaleMode m : {ScaleMode::Stretch, ScaleMode::Fit, ScaleMode::Integer, ScaleMode::Auto})
        if (name == scaleModeName(m)) {
            out = m;
            return true;
        }
    return false;
}

ScaleMode nextScaleMode(ScaleMode mode) {
    switch (mode) {
    case ScaleMode::Stretch:
        return ScaleMode::Fit;
    case ScaleMode::Fit:
        return ScaleMode::Integer;
    case ScaleMode::Integer:
        return ScaleMode::Auto;
    case ScaleMode::Auto:
    default:
        return ScaleMode::Stretch;
    }
}

ScaleMode effectiveScaleMode(ScaleMode mode, Size design, int windowWidth, int windowHeight) {
    if (mode != ScaleMode::Auto)
        return mode;
    if (design.width <= 0 || design.height <= 0 || windowWidth <= 0 || windowHeight <= 0)
        return ScaleMode::Stretch;
    // The ratio of the two aspects, larger over smaller, so a window 8 % too wide and one 8 % too
    // tall count alike; in whole numbers, so a window exactly 8 % off stretches on every compiler.
    const long long a = (long long)windowWidth * (long long)std::lround(design.height);
    const long long b = (long long)windowHeight * (long long)std::lround(design.width);
    const long long hi = std::max(a, b), lo = std::min(a, b);
    // With an 800 x 480 design, an 864 x 480 window gives 414720 and 384000: both sides come to
    // 41472000, so it stretches; at 865 wide it fits.
    return hi * 100 <= lo * (100 + kAutoStretchPercent) ? ScaleMode::Stretch : ScaleMode::Fit;
}

Viewport viewportFor(ScaleMode mode, Size design, int windowWidth, int windowHeight) {
    Viewport v;
    mode = effectiveScaleMode(mode, design, windowWidth, windowHeight);
    // A window of zero size counts as one pixel, which keeps the scales above zero.
    const float w = float(std::max(windowWidth, 1)), h = float(std::max(windowHeight, 1));
    if (design.width <= 0 || design.height <= 0)
        return v;
    if (mode == ScaleMode::Stretch) {
        v.scaleX = w / design.width;
        v.scaleY = h / design.height;
        v.width = w;
        v.height = h;
        return v;
    }
    float s = std::min(w / design.width, h / design.height);
    // For 800 x 480 in 1920 x 1080, s is 2.25 and becomes 2, leaving offsets of 160 and 60. Below
    // 1, rounding down would give 0 and no picture.
    if (mode == ScaleMode::Integer && s >= 1)
        s = std::floor(s);
    v.scaleX = v.scaleY = s;
    v.width = design.width * s;
    v.height = design.height * s;
    v.x = (w - v.width) / 2;
    v.y = (h - v.height) / 2;
    if (mode == ScaleMode::Integer) {
        v.x = std::floor(v.x);
        v.y = std::floor(v.y);
    }
    return v;
}

Point windowToDesign(const Viewport& v, Size design, Point p) {
    // A scale of zero or less is replaced by 1 to avoid dividing by it.
    const float sx = v.scaleX > 0 ? v.scaleX : 1, sy = v.scaleY > 0 ? v.scaleY : 1;
    return Point((p.x - v.x) / sx, design.height - (p.y - v.y) / sy);
}

Point designToWindow(const Viewport& v, Size design, Point p) {
    return Point(v.x + p.x * v.scaleX, v.y + (design.height - p.y) * v.scaleY);
}

} // namespace df
