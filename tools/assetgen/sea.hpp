#pragma once
#include "tools/assetgen/canvas.hpp"

namespace ag {

struct SeaLook {
    Rgb surface, deep; // water at the top and at the floor
    Rgb sand, sandDark;
    Rgb rock, weed, coral, glow;
    double rays; // strength of the light rays, 0..1
    int weeds, rocks, corals, kelp, glows;
};

// A sea scene: gradient water, light rays, far silhouettes, sand, rocks, weeds and corals.
void drawSea(cairo_t* cr, double W, double H, const SeaLook& look, uint32_t seed, double floorShare = 0.16);
SeaLook seaLook(int area, bool sh); // area 1..4
void drawBubble(cairo_t* cr, double cx, double cy, double r, Rgb tint, double alpha = 1.0);

} // namespace ag
