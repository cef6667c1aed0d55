#pragma once
// A picture with every texel a colour of its own, so a neighbour blended in or another picture
// shows, and the alpha `alphaAt(x, y)` gives.
#include "engine/core/image.hpp"
#include <cstdint>

namespace rendertest {

template <class Alpha> df::Image patternImage(int w, int h, int seed, Alpha alphaAt) {
    df::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &img.rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            p[0] = std::uint8_t((x * 37 + seed * 91) % 256);
            p[1] = std::uint8_t((y * 53 + seed * 17) % 256);
            p[2] = std::uint8_t(((x ^ y) * 29 + seed) % 256);
            p[3] = alphaAt(x, y);
        }
    return img;
}

} // namespace rendertest
