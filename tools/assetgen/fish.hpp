#pragma once
#include "src/fish/fish_kinds.hpp"
#include "tools/assetgen/canvas.hpp"

#include <string>

namespace ag {

// One drawing per kind of the game's table.
constexpr int kFishKinds = ::kFishKindCount;

// Drawings by kind k (0..12, an order of this file's own); each goes into the atlas the game's
// fish-kind table (src/fish/fish_kinds.hpp) gives its name.
const char* fishBase(int kind);
int fishKindByBase(const std::string& base);
// Frame 1..7 swim cycle, 8..12 bite; the fish faces left. scale 1 = the atlas size.
Image drawFishFrame(int kind, bool sh, int frame, double scale = 1.0);
// The danger rim of that frame: larger than the frame by the rim on every side, same centre.
Image drawFishEdge(int kind, bool sh, int frame, double scale = 1.0);
// Draws the fish into an existing context, fitted to the box (x, y, w, h), facing left.
void drawFishInto(cairo_t* cr, int kind, bool sh, int frame, double x, double y, double w, double h);
void fishFrameSize(int kind, int& w, int& h);

} // namespace ag
