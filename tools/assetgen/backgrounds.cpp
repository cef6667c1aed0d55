// The play worlds (one per sea area and campaign) and the full-screen front-end pictures.
#include "tools/assetgen/fish.hpp"
#include "tools/assetgen/jobs.hpp"
#include "tools/assetgen/sea.hpp"

#include <cmath>
#include <functional>

namespace ag {

// area must be 1 to 4, since it indexes the tables unchecked as area - 1. The result is a copy, so
// a caller can change counts in it without touching the static tables. Values are matched to the
// fields of SeaLook by position, so the rows depend on its field order.
SeaLook seaLook(int area, bool sh) {
    // clang-format off
    static const SeaLook normal[4] = {
        // Coral shallows: bright turquoise, warm sand, many corals.
        {hex(0x5FD4E8), hex(0x137A9E), hex(0xF1DB9C), hex(0xC9A86A), hex(0x8C7A6B), hex(0x3FA34D), hex(0xFF7F7F), hex(0xFFFFFF), 1.0, 14, 5, 9, 0, 0},
        // Kelp forest: green-teal water, tall kelp.
        {hex(0x4FBFA8), hex(0x0E5E5A), hex(0xD9C78F), hex(0xA8955E), hex(0x6E6E5E), hex(0x4E8A2E), hex(0xE6A24B), hex(0xFFFFFF), 0.8, 10, 6, 3, 9, 0},
        // Rocky reef at dusk: deeper blue, big rocks.
        {hex(0x3A8FD0), hex(0x0D2F6B), hex(0xBFB597), hex(0x8B836A), hex(0x55606E), hex(0x2F7F6F), hex(0xC86BD6), hex(0xFFFFFF), 0.6, 8, 11, 4, 2, 0},
        // Abyss: dark water with glowing plants.
        {hex(0x1B4F8C), hex(0x050B24), hex(0x4B4A5E), hex(0x2E2D3D), hex(0x2B3042), hex(0x1F6F7F), hex(0x5A3F8F), hex(0x7FFFE6), 0.3, 9, 8, 2, 0, 16},
    };
    static const SeaLook evolved[4] = {
        // Lagoon at sunset.
        {hex(0xF7B79B), hex(0x3C5FA8), hex(0xF3CFA0), hex(0xC99A74), hex(0x8A6F7F), hex(0x4FA37A), hex(0xFF5FA2), hex(0xFFF0C0), 1.0, 12, 5, 9, 0, 0},
        // Violet kelp.
        {hex(0x9F8FE0), hex(0x2A1B5E), hex(0xD8C2D8), hex(0xA88FA8), hex(0x6D5E7E), hex(0x8A4EA8), hex(0xFFB347), hex(0xFFFFFF), 0.8, 10, 6, 3, 9, 4},
        // Emerald reef.
        {hex(0x6FE0B0), hex(0x0B4B45), hex(0xC8D8B0), hex(0x90A47A), hex(0x4F6A5E), hex(0x2FA36F), hex(0xFF8F5F), hex(0xE0FFB0), 0.6, 8, 11, 5, 2, 6},
        // Crimson trench with lava vents.
        {hex(0x8F3B5E), hex(0x12040F), hex(0x4E3A3A), hex(0x2E1E22), hex(0x3A2A30), hex(0x7F2F4F), hex(0xFF6F3F), hex(0xFFB070), 0.3, 9, 8, 2, 0, 16},
    };
    // clang-format on
    return (sh ? evolved : normal)[area - 1];
}

// The gradient starts from a small circle up and to the left of the centre, which makes the ball
// look lit from there. Its tint is strongest at 0.93 of the way out and falls to zero at the rim,
// so the edge stays soft. Everything scales with r and alpha.
void drawBubble(cairo_t* cr, double cx, double cy, double r, Rgb tint, double alpha) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.35 * alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.7, tint.r, tint.g, tint.b, 0.18 * alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.93, tint.r, tint.g, tint.b, 0.55 * alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, tint.r, tint.g, tint.b, 0.0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9 * alpha);
    // The arc is recorded under the turned and stretched matrix and becomes a slanted ellipse;
    // restoring before the fill keeps the matrix from leaking into later drawing. For r 10 the
    // highlight has half axes of 2.8 and 1.4.
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.38, cy - r * 0.42);
    cairo_rotate(cr, -0.7);
    cairo_scale(cr, r * 0.28, r * 0.14);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_arc(cr, cx + r * 0.42, cy + r * 0.4, r * 0.08, 0, 2 * M_PI);
    cairo_fill(cr);
}

namespace {

// Builds the outline from ten points on the upper half of an ellipse, each pushed in or out by its
// own factor of 0.8 to 1.1. by is the foot of the rock and h rises from it. One rock makes 22
// calls on rng, ten for the outline and four for each of three cracks, so changing either count
// shifts whatever is drawn from the stream afterwards.
void rock(cairo_t* cr, double cx, double by, double w, double h, Rgb c, Rng& rng) {
    std::vector<std::pair<double, double>> pts;
    int n = 9;
    for (int i = 0; i <= n; ++i) {
        double a = M_PI + M_PI * i / n;
        double rr = rng.range(0.8, 1.1);
        pts.push_back({cx + std::cos(a) * w / 2 * rr, by + std::sin(a) * h * rr});
    }
    // The outline starts and ends 4 units below by, which sinks the foot slightly into the ground.
    cairo_move_to(cr, pts[0].first, by + 4);
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        double mx = (pts[i].first + pts[i + 1].first) / 2, my = (pts[i].second + pts[i + 1].second) / 2;
        // Both control points sit on the outline point and the curve ends halfway to the next one.
        // The path is pulled toward the corners without reaching them, so the rock looks worn
        // rather than angular.
        cairo_curve_to(cr, pts[i].first, pts[i].second, pts[i].first, pts[i].second, mx, my);
    }
    cairo_line_to(cr, pts.back().first, by + 4);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(cx - w / 2, by - h, cx + w / 2, by);
    Rgb a = shade(c, 1.25), b = shade(c, 0.6);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, withAlpha(shade(c, 0.4), 0.6));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // A few cracks and moss spots.
    setColor(cr, withAlpha(shade(c, 0.5), 0.5));
    cairo_set_line_width(cr, 1.5);
    for (int i = 0; i < 3; ++i) {
        double x = cx + rng.range(-w * 0.3, w * 0.3), y = by - rng.range(h * 0.2, h * 0.7);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + rng.range(-10, 10), y + rng.range(6, 14));
    }
    cairo_stroke(cr);
}

void weed(cairo_t* cr, double x, double by, double h, Rgb c, double sway, double width) {
    cairo_move_to(cr, x, by);
    int segs = 6;
    double px = x, py = by;
    for (int i = 1; i <= segs; ++i) {
        double t = double(i) / segs;
        // The sideways swing is multiplied by t, so the stem stays rooted at x and moves by 12
        // units at most at the tip. The control points lie straight above and below the joints,
        // which makes the six pieces meet without a kink.
        double nx = x + std::sin(t * 3 + sway) * 12 * t, ny = by - h * t;
        cairo_curve_to(cr, px, py - h / segs / 2, nx, ny + h / segs / 2, nx, ny);
        px = nx;
        py = ny;
    }
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // Leaves.
    for (int i = 1; i < segs; ++i) {
        double t = double(i) / segs;
        // Repeats the stem's formula so that each leaf starts exactly on a joint; the two must be
        // changed together. The five leaves alternate sides, beginning on the right.
        double lx = x + std::sin(t * 3 + sway) * 12 * t, ly = by - h * t;
        int s = (i % 2) ? 1 : -1;
        cairo_move_to(cr, lx, ly);
        cairo_curve_to(cr, lx + s * 10, ly - 6, lx + s * 16, ly - 2, lx + s * 20, ly - 10);
        cairo_curve_to(cr, lx + s * 12, ly - 4, lx + s * 6, ly + 2, lx, ly);
        setColor(cr, shade(c, 1.15));
        cairo_fill(cr);
    }
}

void kelp(cairo_t* cr, double x, double by, double h, Rgb c, double sway) {
    cairo_move_to(cr, x, by);
    cairo_curve_to(cr, x + 30 * std::sin(sway), by - h * 0.35, x - 30 * std::sin(sway + 1), by - h * 0.7,
                   x + 15 * std::sin(sway + 2), by - h);
    setColor(cr, shade(c, 0.7));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    for (int i = 1; i < 12; ++i) {
        double t = i / 12.0;
        // Approximates the stem's curve rather than evaluating it. At t 0 it gives x and at t 1 it
        // gives x + 15 * sin(sway + 2), the same ends as the stem, so leaves stay close to it in
        // between.
        double lx =
            x + (30 * std::sin(sway)) * std::sin(t * M_PI) * (1 - t) + 15 * std::sin(sway + 2) * t * t;
        double ly = by - h * t;
        int s = (i % 2) ? 1 : -1;
        cairo_move_to(cr, lx, ly);
        cairo_curve_to(cr, lx + s * 18, ly - 10, lx + s * 34, ly - 4, lx + s * 42, ly - 22);
        cairo_curve_to(cr, lx + s * 26, ly - 16, lx + s * 12, ly - 2, lx, ly);
        cairo_pattern_t* g = cairo_pattern_create_linear(lx, ly, lx + s * 42, ly - 22);
        Rgb a = c, b = shade(c, 1.3);
        cairo_pattern_add_color_stop_rgba(g, 0, a.r, a.g, a.b, 0.95);
        cairo_pattern_add_color_stop_rgba(g, 1, b.r, b.g, b.b, 0.85);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // Floats at the leaf bases.
    setColor(cr, shade(c, 1.4));
    // Picks leaves 2, 5, 8 and 11. The position formula is the one used for the leaves and has to
    // stay equal to it, or the floats drift off their bases.
    for (int i = 2; i < 12; i += 3) {
        double t = i / 12.0;
        double lx =
            x + (30 * std::sin(sway)) * std::sin(t * M_PI) * (1 - t) + 15 * std::sin(sway + 2) * t * t;
        cairo_arc(cr, lx, by - h * t, 4, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void coral(cairo_t* cr, double x, double by, double size, Rgb c, Rng& rng, int depth = 0) {
    // Branching coral: each branch forks twice toward the light.
    std::function<void(double, double, double, double, double, int)> branch =
        [&](double x0, double y0, double ang, double len, double w, int d) {
            double x1 = x0 + std::cos(ang) * len, y1 = y0 + std::sin(ang) * len;
            cairo_move_to(cr, x0, y0);
            cairo_line_to(cr, x1, y1);
            setColor(cr, shade(c, 0.85 + 0.08 * d));
            cairo_set_line_width(cr, w);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
            if (d >= 3) {
                setColor(cr, shade(c, 1.3));
                cairo_arc(cr, x1, y1, w * 0.6, 0, 2 * M_PI);
                cairo_fill(cr);
                return;
            }
            // The left subtree is finished before the right one asks for its angle, so the random
            // numbers are used depth first. Swapping the two calls would change the shape. The
            // lambda is held in a std::function so that it can call itself by name.
            branch(x1, y1, ang - rng.range(0.25, 0.55), len * 0.72, w * 0.72, d + 1);
            branch(x1, y1, ang + rng.range(0.25, 0.55), len * 0.72, w * 0.72, d + 1);
        };
    branch(x, by, -M_PI / 2 + rng.range(-0.2, 0.2), size * 0.38, size * 0.11, depth);
}

void brainCoral(cairo_t* cr, double x, double by, double r, Rgb c) {
    cairo_arc(cr, x, by, r, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(x - r * 0.3, by - r * 0.6, r * 0.1, x, by, r);
    Rgb a = shade(c, 1.3), b = shade(c, 0.7);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    setColor(cr, withAlpha(shade(c, 0.55), 0.7));
    cairo_set_line_width(cr, 1.5);
    for (int i = 1; i < 5; ++i) {
        // Without a new sub-path cairo would join the end of one groove to the start of the next
        // with a straight line. The four grooves stop short of the ground on both sides.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, by, r * i / 5.0, M_PI * 1.05, M_PI * 1.95);
    }
    cairo_stroke(cr);
}

void glowPlant(cairo_t* cr, double x, double by, double h, Rgb stem, Rgb glow) {
    cairo_move_to(cr, x, by);
    cairo_curve_to(cr, x - 8, by - h * 0.4, x + 8, by - h * 0.7, x, by - h);
    setColor(cr, stem);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The halo keeps its radius of 22 however tall the plant is. It runs from a white core to the
    // glow colour at a quarter of the radius and then to zero alpha, so the circle filled below
    // has no visible edge.
    cairo_pattern_t* g = cairo_pattern_create_radial(x, by - h, 0, x, by - h, 22);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 0.25, glow.r, glow.g, glow.b, 0.85);
    cairo_pattern_add_color_stop_rgba(g, 1, glow.r, glow.g, glow.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, x, by - h, 22, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

} // namespace

// Long on purpose: one sea painted from the far water to the near floor, layer by layer, all
// from one seeded random stream; the order of draws (and of draws from the stream) is the picture.
void drawSea(cairo_t* cr, double W, double H, const SeaLook& L, uint32_t seed, double floorShare) {
    // Every later layer draws from this one stream, so an added, removed or moved call changes all
    // that is painted after it. The counts in L act in the same way: one more kelp plant also
    // moves the sand, rocks and corals.
    Rng rng(seed);
    cairo_rectangle(cr, 0, 0, W, H);
    cairo_pattern_t* water = cairo_pattern_create_linear(0, 0, 0, H);
    cairo_pattern_add_color_stop_rgb(water, 0, L.surface.r, L.surface.g, L.surface.b);
    Rgb mid = mix(L.surface, L.deep, 0.55);
    cairo_pattern_add_color_stop_rgb(water, 0.45, mid.r, mid.g, mid.b);
    cairo_pattern_add_color_stop_rgb(water, 1, L.deep.r, L.deep.g, L.deep.b);
    cairo_set_source(cr, water);
    cairo_fill(cr);
    cairo_pattern_destroy(water);

    // Caustic shimmer near the surface.
    for (int i = 0; i < int(W / 30); ++i) {
        double x = rng.range(0, W), y = rng.range(0, H * 0.12);
        // The unit circle is recorded under the scale, giving flat ellipses, and the matrix is
        // restored before the fill. A sea 1200 wide gets 40 of them and one 800 wide gets 26.
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, rng.range(20, 50), rng.range(3, 7));
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.06 + 0.06 * L.rays);
        cairo_fill(cr);
    }
    // Light rays fanning down from above the surface.
    int rays = int(W / 110);
    for (int i = 0; i < rays; ++i) {
        // Beams may start a tenth of the width outside either edge. The lower edge is w0 + w1
        // wide: a top of 40 and a factor of 3 give 40 + 120 = 160. The lean is always positive, so
        // the beams all slant to the right and look lit by one source.
        double x = rng.range(-0.1, 1.1) * W, w0 = rng.range(20, 60), w1 = w0 * rng.range(2.5, 4);
        double lean = rng.range(0.15, 0.35) * H;
        double len = H * rng.range(0.6, 0.95);
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + w0, 0);
        cairo_line_to(cr, x + w0 + lean + w1, len);
        cairo_line_to(cr, x + lean, len);
        cairo_close_path(cr);
        // The white fades to nothing at len, which hides the straight lower edge of the beam.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, len);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.16 * L.rays);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // The layers from here on are placed relative to this line. At height 480 a share of 0.1 puts
    // it at 432, leaving 48 units of sand.
    double floorY = H * (1 - floorShare);
    // Far silhouettes: a hazy ridge.
    cairo_move_to(cr, 0, H);
    double ridge = floorY - H * 0.08;
    // Thirteen points for twelve steps, so the ridge reaches both side edges. At height 480 with
    // floorY 432 the ridge line is 393.6 and its peaks rise up to 57.6 above that.
    for (int i = 0; i <= 12; ++i) {
        double x = W * i / 12.0;
        cairo_line_to(cr, x, ridge - rng.range(0, H * 0.12));
    }
    cairo_line_to(cr, W, H);
    cairo_close_path(cr);
    setColor(cr, withAlpha(mix(L.deep, L.rock, 0.35), 0.55));
    cairo_fill(cr);
    // Far weeds, faded.
    for (int i = 0; i < L.weeds; ++i)
        weed(cr, rng.range(0, W), ridge + 10, rng.range(40, 90), withAlpha(mix(L.weed, L.deep, 0.5), 0.5),
             rng.range(0, 6), 3);
    // Kelp grows from the floor up through the water.
    for (int i = 0; i < L.kelp; ++i)
        kelp(cr, rng.range(0.03, 0.97) * W, floorY + 8, rng.range(0.45, 0.8) * H, L.weed, rng.range(0, 6));

    // Sand with a wavy top edge.
    cairo_move_to(cr, 0, H);
    cairo_line_to(cr, 0, floorY);
    // The added 2 keeps the count above zero for a narrow picture, as it is the divisor below. A
    // width of 1200 gives 10 waves of 120 units, and 800 gives 7.
    int waves = int(W / 150) + 2;
    for (int i = 0; i < waves; ++i) {
        double x0 = W * i / waves, x1 = W * (i + 1) / waves;
        // Each wave continues from the random end height of the last, so the edge has no steps.
        // The first control point always lies above floorY, which is why the gradient below begins
        // 20 units higher than the floor.
        cairo_curve_to(cr, x0 + (x1 - x0) * 0.3, floorY - rng.range(5, 25), x0 + (x1 - x0) * 0.7,
                       floorY + rng.range(-5, 15), x1, floorY + rng.range(-8, 8));
    }
    cairo_line_to(cr, W, H);
    cairo_close_path(cr);
    fillVGrad(cr, floorY - 20, H, L.sand, L.sandDark);
    // Sand ripples and pebbles.
    setColor(cr, withAlpha(shade(L.sandDark, 0.85), 0.45));
    cairo_set_line_width(cr, 2);
    // All ripples go into one path that is stroked once, so the translucent colour doesn't build
    // up where two of them cross.
    for (int i = 0; i < int(W / 40); ++i) {
        double x = rng.range(0, W), y = rng.range(floorY + 18, H - 6), w = rng.range(20, 50);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + w * 0.3, y - 4, x + w * 0.7, y - 4, x + w, y);
    }
    cairo_stroke(cr);
    for (int i = 0; i < int(W / 12); ++i) {
        double x = rng.range(0, W), y = rng.range(floorY + 10, H);
        setColor(cr, withAlpha(rng.uni() < 0.5 ? shade(L.sand, 1.2) : shade(L.sandDark, 0.8), 0.7));
        cairo_arc(cr, x, y, rng.range(1, 3), 0, 2 * M_PI);
        cairo_fill(cr);
    }
    // Rocks, then corals and weeds in front of them.
    for (int i = 0; i < L.rocks; ++i) {
        // The width is drawn first because the height depends on it: a rock 100 wide is 35 to 70
        // high.
        double w = rng.range(60, 180);
        rock(cr, rng.range(0, W), floorY + rng.range(10, 40), w, w * rng.range(0.35, 0.7), L.rock, rng);
    }
    for (int i = 0; i < L.corals; ++i) {
        double x = rng.range(0.02, 0.98) * W, y = floorY + rng.range(15, 45);
        Rgb c = mix(L.coral, hex(rng.uni() < 0.5 ? 0xFFD166 : 0xFF9FF3), rng.range(0, 0.45));
        // Every third coral is a dome: nine corals give three domes, at i 2, 5 and 8, and six
        // branching ones. A dome takes no numbers from the stream while drawing, but a branching
        // coral does, so a change to this test also rearranges the later layers.
        if (i % 3 == 2)
            brainCoral(cr, x, y, rng.range(18, 34), c);
        else
            coral(cr, x, y, rng.range(60, 110), c, rng);
    }
    // The same count was used for the faded weeds behind the sand, so a value of 14 paints 28
    // plants in all.
    for (int i = 0; i < L.weeds; ++i)
        weed(cr, rng.range(0, W), floorY + rng.range(20, 60), rng.range(50, 120), L.weed, rng.range(0, 6), 4);
    for (int i = 0; i < L.glows; ++i)
        glowPlant(cr, rng.range(0, W), floorY + rng.range(15, 50), rng.range(30, 80), shade(L.weed, 0.8),
                  L.glow);
    // Shells and starfish on the sand.
    for (int i = 0; i < int(W / 300) + 1; ++i) {
        // The bounds are in order only when the floor is more than 40 units deep. The shallowest
        // one used here is the help page, where 480 * 0.1 = 48 leaves y between 462 and 470.
        double x = rng.range(0, W), y = rng.range(floorY + 30, H - 10);
        star(cr, x, y, 11, 5, 5, rng.range(0, 1));
        setColor(cr, hex(0xF28C4B));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0xB85A2A));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    // Drifting motes and a few bubbles.
    for (int i = 0; i < int(W * H / 9000); ++i) {
        // The number of motes follows the area: 96 at 1200 by 720 and 42 at 800 by 480. They are
        // kept above floorY so that none floats over the sand.
        cairo_set_source_rgba(cr, 1, 1, 1, rng.range(0.05, 0.25));
        cairo_arc(cr, rng.range(0, W), rng.range(0, floorY), rng.range(0.6, 1.8), 0, 2 * M_PI);
        cairo_fill(cr);
    }
    for (int c = 0; c < int(W / 400) + 1; ++c) {
        double x = rng.range(0.05, 0.95) * W;
        double y = floorY;
        for (int i = 0; i < 7; ++i) {
            // y carries over from bubble to bubble, so the seven form one rising column whose top
            // ends 175 to 420 units above the floor. A picture 1200 wide has four such columns.
            y -= rng.range(25, 60);
            drawBubble(cr, x + rng.range(-8, 8), y, rng.range(3, 8), hex(0xDFF6FF), 0.7);
        }
    }
    // Vignette into the depth at the bottom corners.
    cairo_pattern_t* v =
        cairo_pattern_create_radial(W / 2, H * 0.35, H * 0.3, W / 2, H * 0.5, std::max(W, H) * 0.8);
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, L.deep.r * 0.3, L.deep.g * 0.3, L.deep.b * 0.3, 0.35);
    cairo_set_source(cr, v);
    // Painted last, so it darkens everything drawn above, and it covers the whole clip area rather
    // than just W by H. At 1200 by 720 the outer radius is 960 while a corner is only about 700
    // from the centre, so the corners stay short of the full 0.35.
    cairo_paint(cr);
    cairo_pattern_destroy(v);
}

namespace {

// Long on purpose: one page laid out top to bottom, row by row, in the order it is drawn.
void helpPage(Pack& pack) {
    // All positions below are fixed for 800 by 480. The panel spans y 12 to 470, and the rows of
    // both tables have to end inside it.
    Image img(800, 480);
    cairo_t* cr = img.cr();
    drawSea(cr, 800, 480, seaLook(1, false), 901, 0.1);
    roundedRect(cr, 110, 12, 580, 458, 26);
    setColor(cr, hex(0x0B2E4F, 0.78));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x9FE3FF));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    drawText(cr, "How to Play", 400, 40, 30, hex(0xFFE066), hex(0x5A2D00), 3);
    struct Line {
        int icon; // fish kind or -1 for a bubble, -2 for a mine
        const char* text;
    };
    // Icon codes as the loop draws them: zero or more is a fish, -1 the growth bar, -3 a bubble
    // with a star, -2 a spiked ball, and any other negative value the round badge with a 3.
    const Line lines[] = {
        {3, "Eat fish that are smaller than you (or your size)."},
        {10, "Stay away from bigger fish: they eat you!"},
        {-1, "Fill the growth bar to grow. At the largest size a full bar clears the level."},
        {-3, "Bubbles give bonus score, speed, double growth, more time, a stun or a life."},
        {-2, "Mines explode when your mouth touches them."},
        {-4, "Skills: speed, growth and invincibility. Each press uses one charge."},
    };
    // Rows of 40 units: the keys and buttons need the room below.
    double y = 62;
    for (const Line& l : lines) {
        // The middle of the row, shared by icon and text. The sixth row has it at 62 + 200 + 19 =
        // 281; a seventh would be at 321 and run into the praise line at 312.
        const double cy = y + 19;
        if (l.icon >= 0)
            drawFishInto(cr, l.icon, false, 1, 135, y + 1, 64, 36);
        else if (l.icon == -1) {
            roundedRect(cr, 140, cy - 9, 56, 18, 9);
            setColor(cr, hex(0x1D3557));
            cairo_fill(cr);
            // Inset by 3 on the left, top and bottom. The frame has room for 50 units, so a fill
            // of 36 shows the bar about three quarters full.
            roundedRect(cr, 143, cy - 6, 36, 12, 6);
            fillVGrad(cr, cy - 6, cy + 6, hex(0xA8F08A), hex(0x2E9E3A));
        } else if (l.icon == -3) {
            drawBubble(cr, 167, cy, 17, hex(0x8FE3FF));
            star(cr, 167, cy, 8.5, 4, 5);
            setColor(cr, hex(0xFFD23F));
            cairo_fill(cr);
        } else if (l.icon == -2) {
            // Ten spokes 36 degrees apart, stroked before the disc of radius 11 covers their inner
            // part. About 5 units of each stay visible.
            for (int i = 0; i < 10; ++i) {
                double a = i * M_PI / 5;
                cairo_move_to(cr, 167, cy);
                cairo_line_to(cr, 167 + 16 * std::cos(a), cy + 16 * std::sin(a));
            }
            setColor(cr, hex(0x30343B));
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            cairo_arc(cr, 167, cy, 11, 0, 2 * M_PI);
            fillVGrad(cr, cy - 11, cy + 11, hex(0x6B7280), hex(0x1F2329));
        } else {
            cairo_arc(cr, 167, cy, 17, 0, 2 * M_PI);
            fillVGrad(cr, cy - 17, cy + 17, hex(0xFFB347), hex(0xE85D04));
            drawText(cr, "3", 167, cy, 17, hex(0xFFFFFF), hex(0x7A2E00), 2);
        }
        // A first pass on a throwaway image measures the wrapped text, and the second centres it
        // on cy: text that uses 36 units starts 18 above. Width, size, font and line spacing must
        // be equal in both calls, or the text sits off centre.
        Image scratch(1, 1);
        const double used = drawWrapped(scratch.cr(), l.text, 0, 0, 455, 16, hex(0), hex(0, 0), 0,
                                        Font::SansBold, false, 1.15);
        drawWrapped(cr, l.text, 212, cy - used / 2, 455, 16, hex(0xFFFFFF), hex(0x000000, 0.4), 1,
                    Font::SansBold, false, 1.15);
        y += 40;
    }
    drawText(cr, "Eat fast in a row for praise and bonus points!", 400, 312, 15, hex(0x9FE3FF),
             hex(0x000000, 0.4), 1);

    // Keys and a game controller: what each does, the key on the left, what it does on the right.
    cairo_move_to(cr, 140, 328);
    cairo_line_to(cr, 660, 328);
    setColor(cr, hex(0x9FE3FF, 0.5));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    drawText(cr, "Keys and controller", 400, 346, 19, hex(0xFFE066), hex(0x5A2D00), 2);
    struct Key {
        const char* keys;
        const char* does;
    };
    const Key keys[] = {
        {"Arrows / WASD, d-pad, stick", "move the ring in menus, swim in play"},
        {"Return / Space, button A", "press the button in the ring"},
        {"Esc, P, Start or B in play", "pause, and play on"},
        {"Esc, button B", "back"},
        {"F10 / F11", "scale mode / full screen"},
    };
    // Five rows of 19 put the last at 450. A sixth would land at 469, right on the panel's lower
    // edge at 470.
    double ky = 374;
    for (const Key& k : keys) {
        // The second column starts at 400, so a key text has 260 units before it runs into its
        // explanation.
        drawTextLeft(cr, k.keys, 140, ky, 14, hex(0xFFE9A8), Font::SansBold);
        drawTextLeft(cr, k.does, 400, ky, 14, hex(0xFFFFFF), Font::Sans);
        ky += 19;
    }
    pack.addJpeg("help-img2.jpg", img, 90);
}

void aboutPage(Pack& pack) {
    Image img(800, 480);
    cairo_t* cr = img.cr();
    drawSea(cr, 800, 480, seaLook(3, false), 902, 0.12);
    roundedRect(cr, 150, 60, 500, 340, 26);
    setColor(cr, hex(0x0B2E4F, 0.8));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x9FE3FF));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    drawText(cr, "Deep Feast", 400, 110, 46, hex(0xFFE066), hex(0x5A2D00), 4);
    drawText(cr, "Version 1.0", 400, 158, 18, hex(0xBFE9FF), hex(0x000000, 0.4), 1);
    drawWrapped(cr,
                "Eat, grow and survive in four seas and two campaigns of forty levels each. | | "
                "Pictures and sounds are drawn and composed by the game's own asset generator. | | "
                "Thanks for playing!",
                190, 190, 420, 18, hex(0xFFFFFF), hex(0x000000, 0.4), 1, Font::SansBold, true, 1.3);
    // Drawn after the panel and text, so the fish lie on top. Both boxes end just above the
    // panel's lower edge at 400: 346 + 48 = 394 and 340 + 56 = 396.
    drawFishInto(cr, 7, false, 2, 500, 346, 130, 48);
    drawFishInto(cr, 0, false, 5, 176, 340, 60, 56);
    pack.addPng("guanyu.png", img);
}

} // namespace

// Only queues the work; nothing is painted until a job is called with a pack. Each job creates its
// own Image, and drawSea its own random stream, so no picture depends on another having been drawn
// first.
void addBackgroundJobs(std::vector<Job>& jobs) {
    // area and sh are captured by value because the loop variables are gone by the time the job
    // runs. The seeds go from 110 and 111 for area 1 to 140 and 141 for area 4, so the eight seas
    // all differ.
    for (int area = 1; area <= 4; ++area)
        for (int sh = 0; sh < 2; ++sh)
            jobs.push_back([area, sh](Pack& pack) {
                Image img(1200, 720);
                drawSea(img.cr(), 1200, 720, seaLook(area, sh != 0), uint32_t(100 + area * 10 + sh));
                // Area 1 gives bg1.jpg with sh 0 and bg1-1.jpg with sh 1.
                std::string name = "bg" + std::to_string(area) + (sh ? "-1" : "") + ".jpg";
                pack.addJpeg(name, img, 88);
            });
    jobs.push_back([](Pack& pack) {
        Image img(800, 480);
        SeaLook look = seaLook(2, false);
        // These counts also decide how many random numbers are used, so changing one rearranges
        // the later layers instead of just adding or removing plants.
        look.kelp = 3;
        look.rocks = 3;
        drawSea(img.cr(), 800, 480, look, 777, 0.12);
        pack.addJpeg("bg.jpg", img, 90);
    });
    jobs.push_back([](Pack& pack) {
        Image img(800, 480);
        SeaLook look = seaLook(1, false);
        // Twelve corals come out as eight branching ones and four domes.
        look.corals = 12;
        drawSea(img.cr(), 800, 480, look, 555, 0.14);
        pack.addJpeg("fengmianbg.jpg", img, 90);
    });
    jobs.push_back(helpPage);
    jobs.push_back(aboutPage);
}

} // namespace ag
