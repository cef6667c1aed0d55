#pragma once
// The title's emblem fish, shared by the title picture and the program's icons.
#include <cairo.h>

namespace ag {

// The badge outline facing left, body centred on (cx, cy), len long, as the current path.
void emblemFishPath(cairo_t* cr, double cx, double cy, double len);
// The outlined, shaded badge with its shadow; line widths suit len around 130 to 200.
void emblemFish(cairo_t* cr, double cx, double cy, double len);

} // namespace ag
