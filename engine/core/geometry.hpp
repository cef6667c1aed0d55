#pragma once
#include <cmath>
#include <cstdint>

namespace df {

struct Point {
    float x = 0, y = 0;
    constexpr Point() = default;
    constexpr Point(float x_, float y_) : x(x_), y(y_) {}
    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Point&) const = default;
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    // All four edges count as inside: a point on the border shared by two adjacent rects is in
    // both, and a zero-size rect still contains its origin. A negative width or height contains
    // nothing.
    constexpr bool containsPoint(Point p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    constexpr bool operator==(const Rect&) const = default;
};

// Defaults to white.
struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
};

// Defaults to opaque black, unlike Color3B.
struct Color4B {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

// The same bits on every platform: squares exact in double, one rounded sum, a correctly rounded
// root, then to float (what glibc's hypotf does). Other C libraries' hypotf round differently
// (musl, which the browser build uses, goes through a float root), and a replay recorded in the
// page would depart from the native game in the last bit of a step.
inline float hypotExact(float x, float y) {
    return float(std::sqrt(double(x) * double(x) + double(y) * double(y)));
}
inline float distance(Point a, Point b) {
    return hypotExact(a.x - b.x, a.y - b.y);
}
inline float length(Point p) {
    return hypotExact(p.x, p.y);
}
// Unit vector in the direction of p; (0, 0) stays (0, 0).
inline Point normalize(Point p) {
    float l = length(p);
    return l > 0 ? Point{p.x / l, p.y / l} : Point{};
}

} // namespace df
