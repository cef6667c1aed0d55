/*
 * Cuts triangles to the rectangle from (0, 0) to (width, height), so that what is left lies within
 * it. Triangles already inside are copied unchanged; the others pass through four edge clips and
 * are split into triangles again. A separate test tells whether an indexed batch needs no cutting
 * at all. The edges themselves count as inside throughout.
 */
#include "engine/sdl/triangle_clip.hpp"

#include <array>
#include <cmath>

namespace df {

namespace {

using Polygon = std::vector<Vertex>;

Vertex lerp(const Vertex& a, const Vertex& b, float t) {
    auto mix = [t](std::uint8_t p, std::uint8_t q) {
        return std::uint8_t(std::lround(float(p) + (float(q) - float(p)) * t));
    };
    Vertex v;
    v.x = a.x + (b.x - a.x) * t;
    v.y = a.y + (b.y - a.y) * t;
    v.u = a.u + (b.u - a.u) * t;
    v.v = a.v + (b.v - a.v) * t;
    v.r = mix(a.r, b.r);
    v.g = mix(a.g, b.g);
    v.b = mix(a.b, b.b);
    v.a = mix(a.a, b.a);
    return v;
}

// Keeps the part of the polygon where dist(v) >= 0 (one Sutherland-Hodgman pass).
template <class Dist> void clipAgainst(const Polygon& in, Polygon& out, Dist dist) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Vertex& a = in[i];
        const Vertex& b = in[(i + 1) % in.size()];
        float da = dist(a), db = dist(b);
        if (da >= 0)
            out.push_back(a);
        // The signs differ, so the divisor is not zero and t stays within 0..1: da = -10, db = 30
        // gives t = 0.25, a quarter of the way from a to b.
        if ((da >= 0) != (db >= 0))
            out.push_back(lerp(a, b, da / (da - db)));
    }
}

bool inside(const Vertex& v, float w, float h) {
    return v.x >= 0 && v.x <= w && v.y >= 0 && v.y <= h;
}

} // namespace

// Appends unindexed triangles to `out` without clearing it. Null `indices` takes the vertices in
// order; leftover corners and triangles with an index out of range are dropped.
void clipTriangles(const Vertex* vertices, int vertexCount, const int* indices, int indexCount, float width,
                   float height, std::vector<Vertex>& out) {
    int corners = indices ? indexCount : vertexCount;
    Polygon a, b;
    for (int t = 0; t + 2 < corners; t += 3) {
        std::array<Vertex, 3> tri;
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
            int i = indices ? indices[t + k] : t + k;
            if (i < 0 || i >= vertexCount)
                valid = false;
            else
                tri[std::size_t(k)] = vertices[i];
        }
        if (!valid)
            continue;
        if (inside(tri[0], width, height) && inside(tri[1], width, height) && inside(tri[2], width, height)) {
            out.insert(out.end(), tri.begin(), tri.end());
            continue;
        }
        a.assign(tri.begin(), tri.end());
        // Each pass clears its output before reading its input, so the two buffers must alternate;
        // after four passes the result is in `a`.
        clipAgainst(a, b, [](const Vertex& v) { return v.x; });
        clipAgainst(b, a, [width](const Vertex& v) { return width - v.x; });
        clipAgainst(a, b, [](const Vertex& v) { return v.y; });
        clipAgainst(b, a, [height](const Vertex& v) { return height - v.y; });
        // The polygon is convex, so a fan from a[0] covers it: five corners give three triangles,
        // fewer than three give none.
        for (std::size_t k = 1; k + 1 < a.size(); ++k) {
            out.push_back(a[0]);
            out.push_back(a[k]);
            out.push_back(a[k + 1]);
        }
    }
}

// An empty index list passes, but one bad index fails the whole batch.
bool allInside(const Vertex* vertices, int vertexCount, const int* indices, int indexCount, float width,
               float height) {
    if (!indices || indexCount % 3 != 0)
        return false;
    for (int k = 0; k < indexCount; ++k) {
        const int i = indices[k];
        if (i < 0 || i >= vertexCount || !inside(vertices[i], width, height))
            return false;
    }
    return true;
}

} // namespace df
