// The fish kinds' shape table and the body: outline, fins and tail.
#include "tools/assetgen/fish_parts.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace ag::fishart {

// Common footprint: at 1x every kind but the shrimp is 116..124 long with an area of 7200..10000,
// so size class and size stage alone decide how large a fish looks; the shrimp, always shown at
// 1x, is drawn at the small class's length. Each species keeps its outline, squashed or stretched
// into its box.
// clang-format off
const Kind kKinds[kFishKinds] = {
    {"angelFish", 116, 86, 0.20, 0.00, 0.30, 0.30, 0.40, 0.40, 0.95, 0.10, 0.07, Tail::Fan, 0.16, Dorsal::Tall, true, Marking::Stripes,
     0.20, 0.30, 0.075, 0.14, 0.10, false, {hex(0xF7D038), hex(0xFFF3B0), hex(0xF2B632), hex(0x1B1B3A), hex(0x2E6FD8)}, 290},
    {"angler", 120, 80, 0.20, 0.00, 0.36, 0.32, 0.30, 0.35, 0.85, -0.25, 0.09, Tail::Fan, 0.20, Dorsal::Twin, true, Marking::Spots,
     0.30, 0.45, 0.07, 0.34, -0.15, true, {hex(0x6B4636), hex(0xB08A66), hex(0x553629), hex(0x3C261C), hex(0xFFF27A)}, 150},
    {"barracuda", 124, 59, 0.15, 0.00, 0.20, 0.18, 0.45, 0.50, 0.10, 0.15, 0.06, Tail::Forked, 0.30, Dorsal::Twin, true, Marking::Bars,
     0.12, 0.30, 0.085, 0.15, 0.15, true, {hex(0x4F6B82), hex(0xE8EEF2), hex(0x6D8699), hex(0x2F4152), hex(0xC9D6DF)}, 120},
    {"brineShrimp", 42, 26, 0.22, 0.00, 0.20, 0.20, 0.40, 0.45, 0.60, 0.00, 0.10, Tail::Shrimp, 0.25, Dorsal::None, false, Marking::None,
     0.08, 0.10, 0.09, 0.08, 0.10, false, {hex(0xFF9A76), hex(0xFFD2BF), hex(0xFF7A59), hex(0xE0573C), hex(0x3A1E1A)}, 170},
    {"JohnDory", 116, 84, 0.18, 0.00, 0.33, 0.33, 0.45, 0.45, 0.55, 0.05, 0.07, Tail::Fan, 0.18, Dorsal::Spiny, true, Marking::EyeSpot,
     0.18, 0.35, 0.07, 0.16, 0.12, false, {hex(0x9A9458), hex(0xE2D7A4), hex(0x8F8656), hex(0x1E1E1E), hex(0xF2D16B)}, 190},
    {"lion", 118, 84, 0.18, 0.00, 0.22, 0.22, 0.35, 0.40, 0.65, 0.05, 0.07, Tail::Fan, 0.16, Dorsal::Spiny, true, Marking::Stripes,
     0.17, 0.35, 0.06, 0.14, 0.12, false, {hex(0xF4E6D4), hex(0xFFF7EC), hex(0xE07A5F), hex(0xB5302A), hex(0xF2A65A)}, 160},
    {"marlin", 124, 62, 0.17, 0.15, 0.22, 0.18, 0.30, 0.40, 0.35, 0.10, 0.05, Tail::Lunate, 0.40, Dorsal::Sail, true, Marking::SideLine,
     0.10, 0.30, 0.065, 0.13, 0.15, false, {hex(0x1F3C88), hex(0xDCE6F2), hex(0x2B55B3), hex(0x78B4E6), hex(0x0E1F4D)}, 140},
    {"orca", 124, 66, 0.17, 0.00, 0.25, 0.22, 0.30, 0.45, 0.95, 0.05, 0.07, Tail::Flukes, 0.22, Dorsal::Orca, false, Marking::Orca,
     0.16, 0.10, 0.045, 0.17, 0.25, true, {hex(0x15181D), hex(0xF6F8FA), hex(0x15181D), hex(0xF6F8FA), hex(0x2A2F36)}, 0},
    {"parrot", 120, 72, 0.20, 0.00, 0.32, 0.28, 0.40, 0.45, 0.80, 0.05, 0.09, Tail::Lunate, 0.30, Dorsal::Long, true, Marking::Scales,
     0.16, 0.35, 0.07, 0.10, 0.12, false, {hex(0x1FB5A0), hex(0x9BE7C4), hex(0x16907F), hex(0xFF7EB6), hex(0xF6F1E4)}, 220},
    {"pufferFish", 116, 80, 0.17, 0.00, 0.40, 0.40, 0.45, 0.45, 1.00, 0.05, 0.07, Tail::Fan, 0.16, Dorsal::Triangle, true, Marking::Spots,
     0.20, 0.35, 0.085, 0.10, 0.15, false, {hex(0xD9B45A), hex(0xF7EDD3), hex(0xE3C16F), hex(0x7A5A2A), hex(0x8A6A30)}, 180},
    {"shark", 124, 64, 0.20, 0.00, 0.23, 0.20, 0.38, 0.40, 0.20, -0.10, 0.05, Tail::Shark, 0.40, Dorsal::Triangle, false, Marking::None,
     0.13, 0.25, 0.045, 0.21, 0.40, true, {hex(0x6C7A89), hex(0xF2F4F6), hex(0x5C6978), hex(0x3E4955), hex(0xFFFFFF)}, 150},
    {"surgeonFish", 120, 74, 0.19, 0.00, 0.33, 0.31, 0.45, 0.45, 0.75, 0.05, 0.07, Tail::Lunate, 0.26, Dorsal::Long, true, Marking::Palette,
     0.16, 0.35, 0.075, 0.09, 0.10, false, {hex(0x2457D6), hex(0x4C8BEA), hex(0x1B3E9E), hex(0x0B1030), hex(0xFFD23F)}, 160},
    {"tuna", 122, 64, 0.16, 0.00, 0.28, 0.26, 0.40, 0.45, 0.30, 0.05, 0.04, Tail::Lunate, 0.40, Dorsal::Twin, true, Marking::SideLine,
     0.12, 0.25, 0.06, 0.14, 0.15, false, {hex(0x1B2A4A), hex(0xDDE4EB), hex(0x23365E), hex(0x7FA7C9), hex(0xF5C542)}, 200},
};
// clang-format on

namespace {

// Goes from RGB to hue, saturation and value and back, so a recoloured fish keeps the brightness
// of its largest channel and its alpha. For 0xF7D038 turned by 290, the hue is about 48 degrees,
// becomes 338, and lands in the last sextant, which gives a rose colour.
Rgb hueTurn(Rgb c, double deg, double satBoost) {
    double mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    double d = mx - mn, h = 0, s = mx > 0 ? d / mx : 0, v = mx;
    // A grey has no spread between its channels and would divide by zero here. It keeps hue 0 and
    // saturation 0, so black, white and grey pass through unchanged whatever the turn.
    if (d > 1e-9) {
        if (mx == c.r)
            h = std::fmod((c.g - c.b) / d + 6, 6);
        else if (mx == c.g)
            h = (c.b - c.r) / d + 2;
        else
            h = (c.r - c.g) / d + 4;
    }
    // The hue is held in sextants 0 to 6, turned in degrees and brought back to sextants. The
    // added 360 keeps the fmod argument positive for turns down to -360.
    h = std::fmod(h * 60 + deg + 360, 360) / 60;
    s = std::min(1.0, s * satBoost);
    // cc is the spread between the largest and smallest channel, x the middle channel's share, and
    // m the lift that brings the largest channel back to v.
    double cc = v * s, x = cc * (1 - std::fabs(std::fmod(h, 2) - 1)), m = v - cc;
    double r = 0, g = 0, b = 0;
    switch (int(h) % 6) {
    case 0:
        r = cc, g = x;
        break;
    case 1:
        r = x, g = cc;
        break;
    case 2:
        g = cc, b = x;
        break;
    case 3:
        g = x, b = cc;
        break;
    case 4:
        r = x, b = cc;
        break;
    default:
        r = cc, b = x;
        break;
    }
    return {r + m, g + m, b + m, c.a};
}

} // namespace

// The plain form returns the table's colours as they are; the sh form derives its colours from
// them at draw time, so an edit to the table shows in both, except for the orca.
Palette paletteOf(const Kind& k, bool sh) {
    if (!sh)
        return k.pal;
    // The orca's near-black and near-white have hardly any saturation and its shHue is 0, so a hue
    // turn would leave it looking the same. It therefore gets a fixed palette.
    if (std::string(k.base) == "orca")
        return {hex(0x3B1660), hex(0xFFB3E1), hex(0x3B1660), hex(0xFFB3E1), hex(0x6A2C91)};
    auto t = [&](Rgb c) { return hueTurn(c, k.shHue, 1.1); };
    return {t(k.pal.back), t(k.pal.belly), t(k.pal.fin), t(k.pal.mark), t(k.pal.accent)};
}

// Bernstein form of a cubic Bezier: t 0 yields a and t 1 yields d, so two spans sharing an end
// point join without a gap.
Pt cubic(Pt a, Pt b, Pt c, Pt d, double t) {
    double u = 1 - t;
    return {u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
            u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y};
}

// Only adds a closed polygon to the current path; the caller paints it. Whatever was already on
// the path stays there and would be painted along with it.
void poly(cairo_t* cr, const std::vector<Pt>& pts) {
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < pts.size(); ++i)
        i ? cairo_line_to(cr, pts[i].x, pts[i].y) : cairo_move_to(cr, pts[i].x, pts[i].y);
    cairo_close_path(cr);
}

// Lays the body out inside a W by H box. With W 120, tailFrac 0.2 and noseExtra 0, the tail takes
// 24, the nose sits at x 2, the tail root at 94, and L is 92. bob shifts cy, and since both edges
// are measured from cy the whole outline moves with it.
Body makeBody(const Kind& k, double W, double H, double bob) {
    Body b;
    // Stroke widths and small offsets are multiples of this unit, so they grow with the drawing:
    // it is 1 at a height of 80 and 2 at 160.
    b.unit = H / 80.0;
    double tail = W * k.tailFrac;
    b.xn = 2 + W * k.noseExtra;
    b.xp = W - 2 - tail;
    b.L = b.xp - b.xn;
    b.cy = H / 2 + bob;
    b.ht = H * k.top;
    b.hb = H * k.bottom;
    double ph = H * k.ped;
    Pt n{b.xn, b.cy + k.noseDy * b.ht};
    // Builds one edge from nose to tail root in two Bezier spans that meet at the hump, 49 points
    // in total. sign is -1 for the back because y grows downwards.
    auto curve = [&](double half, double humpX, int sign) {
        std::vector<Pt> out;
        Pt hump{b.xn + b.L * humpX, b.cy + sign * half};
        double dy = hump.y - n.y;
        // blunt shapes the snout. At 1 the control point stands straight above or below the nose,
        // so the edge leaves it vertically and looks round; at 0 it lies 0.22 L further back with
        // a quarter of the rise, which gives a pointed head.
        Pt c1{n.x + b.L * 0.22 * (1 - k.blunt), n.y + dy * (0.25 + 0.7 * k.blunt)};
        // This control point and d1 below share the hump's y, so both spans are level where they
        // meet and the crest shows no kink.
        Pt c2{hump.x - (hump.x - n.x) * 0.55, hump.y};
        for (int i = 0; i <= 24; ++i)
            out.push_back(cubic(n, c1, c2, hump, i / 24.0));
        Pt p{b.xp, b.cy + sign * ph};
        Pt d1{hump.x + (b.xp - hump.x) * 0.45, hump.y};
        Pt d2{b.xp - (b.xp - hump.x) * 0.3, p.y};
        // Starts at 1 because the first span has already added the hump point.
        for (int i = 1; i <= 24; ++i)
            out.push_back(cubic(hump, d1, d2, p, i / 24.0));
        return out;
    };
    b.top = curve(b.ht, k.humpX, -1);
    b.bot = curve(b.hb, k.bellyX, +1);
    return b;
}

// Both edges run from nose to tail, so the lower one is appended backwards. In its own order the
// outline would jump from the tail root to the nose and cross itself.
void bodyPath(cairo_t* cr, const Body& b) {
    std::vector<Pt> pts = b.top;
    for (auto it = b.bot.rbegin(); it != b.bot.rend(); ++it)
        pts.push_back(*it);
    poly(cr, pts);
}

// Paints the current path and uses it up: the fill preserves it for the outline, and the stroke
// then clears it. Colour, line width and join stay changed on the context afterwards.
void finStyle(cairo_t* cr, const Palette& p, double unit, double alpha) {
    Rgb f = withAlpha(p.fin, alpha);
    setColor(cr, f);
    cairo_fill_preserve(cr);
    setColor(cr, shade(p.fin, 0.5));
    cairo_set_line_width(cr, 1.2 * unit);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Spreads the ray roots evenly from base0 to base1 and stops each ray at 90 percent of the way to
// its tip, short of the fin's outline. The path must be empty on entry, since cairo_save does not
// cover it and leftovers would be stroked too.
void finRays(cairo_t* cr, const Palette& p, double unit, Pt base0, Pt base1, const std::vector<Pt>& tips) {
    cairo_save(cr);
    setColor(cr, withAlpha(shade(p.fin, 0.6), 0.6));
    cairo_set_line_width(cr, 0.7 * unit);
    for (size_t i = 0; i < tips.size(); ++i) {
        // A single tip gets its root in the middle, which also avoids dividing by zero.
        double t = tips.size() > 1 ? double(i) / double(tips.size() - 1) : 0.5;
        Pt bp{base0.x + (base1.x - base0.x) * t, base0.y + (base1.y - base0.y) * t};
        cairo_move_to(cr, bp.x, bp.y);
        cairo_line_to(cr, bp.x + (tips[i].x - bp.x) * 0.9, bp.y + (tips[i].y - bp.y) * 0.9);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A fin rising from the body edge between two body x positions; sign -1 on the back, +1 underneath.
void edgeFin(cairo_t* cr, const Body& b, const Palette& p, double x0, double x1, double height, double sweep,
             int sign, double wave, bool spiky) {
    double y0 = sign < 0 ? b.topAt(x0) : b.botAt(x0);
    double y1 = sign < 0 ? b.topAt(x1) : b.botAt(x1);
    std::vector<Pt> pts;
    // The two base corners are sunk 1.5 units into the body, so no gap opens between fin and back
    // or belly.
    pts.push_back({x0, y0 - sign * 1.5 * b.unit});
    std::vector<Pt> tips;
    int n = spiky ? 9 : 5;
    for (int i = 0; i <= n; ++i) {
        double t = double(i) / n;
        double x = x0 + (x1 - x0) * t;
        double edge = sign < 0 ? b.topAt(x) : b.botAt(x);
        // The height is zero at both ends and peaks where t to the power 0.7 is one half, at t of
        // about 0.37, so the fin is tallest in its front part. wave ripples it by up to 8 percent.
        double hgt = height * std::sin(M_PI * std::pow(t, 0.7)) * (1 + 0.08 * std::sin(wave + t * 6));
        // On a spiky fin the odd points drop to 55 percent, giving a saw-toothed edge. Only the
        // even ones are kept as tips, so rays lead to the spines and not to the notches.
        if (spiky && i % 2 == 1)
            hgt *= 0.55;
        // The lean grows with t, so the front of the fin stays in place while the rear is swept
        // back.
        Pt tip{x + sweep * t * height, edge + sign * hgt};
        pts.push_back(tip);
        if (!spiky || i % 2 == 0)
            tips.push_back(tip);
    }
    pts.push_back({x1, y1 - sign * 1.5 * b.unit});
    poly(cr, pts);
    finStyle(cr, p, b.unit, spiky ? 0.8 : 0.92);
    finRays(cr, p, b.unit, {x0, y0}, {x1, y1}, tips);
}

// Long on purpose: one switch over the tail shapes, each shape's strokes in the order they are
// painted; pulling them apart would not read better and the pack must not move by a byte.
void drawTail(cairo_t* cr, const Kind& k, const Body& b, const Palette& p, double W, double H, double phase) {
    double len = W * k.tailFrac + 2;
    double spread = H * k.tailSpread;
    double angle = 0.16 * std::sin(phase);
    double sx = 0.86 + 0.14 * std::cos(phase);
    cairo_save(cr);
    // The tail is drawn in its own space, with x 0 at the root and y 0 on the midline. The root
    // lies 3 units inside the body end so that the swing does not pull the two apart.
    cairo_translate(cr, b.xp - 3 * b.unit, b.cy);
    cairo_rotate(cr, angle);
    // Swing and foreshortening run a quarter cycle apart. At phase 0 the tail is straight and full
    // length, at a quarter turn it is tilted 0.16 rad at 0.86 length, and at half a turn it is
    // straight again at 0.72.
    cairo_scale(cr, sx, 1);
    double ph = H * k.ped;
    Rgb tailFin = (std::string(k.base) == "surgeonFish") ? p.accent : p.fin;
    Palette tp = p;
    tp.fin = tailFin;
    // Drops leftover path pieces, which the shared fill below would otherwise paint as part of the
    // tail.
    cairo_new_path(cr);
    switch (k.tail) {
    case Tail::Forked:
    case Tail::Lunate: {
        // The notch is the fraction of len where the trailing edge crosses the midline, so a
        // smaller value cuts deeper: with len 30 it lies at 18 for Forked and 13.5 for Lunate.
        double notch = k.tail == Tail::Lunate ? 0.45 : 0.6;
        double tipX = len - 2;
        cairo_move_to(cr, 0, -ph);
        cairo_curve_to(cr, len * 0.4, -ph - spread * 0.3, len * 0.7, -spread * 0.8, tipX, -spread);
        cairo_curve_to(cr, len * (notch + 0.1), -spread * 0.5, len * notch, -spread * 0.15, len * notch, 0);
        cairo_curve_to(cr, len * notch, spread * 0.15, len * (notch + 0.1), spread * 0.5, tipX, spread);
        cairo_curve_to(cr, len * 0.7, spread * 0.8, len * 0.4, ph + spread * 0.3, 0, ph);
        cairo_close_path(cr);
        break;
    }
    case Tail::Fan:
        cairo_move_to(cr, 0, -ph);
        cairo_curve_to(cr, len * 0.5, -spread * 1.1, len * 1.0, -spread * 1.2, len - 1, -spread * 0.3);
        cairo_curve_to(cr, len * 0.92, 0, len * 0.92, 0, len - 1, spread * 0.3);
        cairo_curve_to(cr, len * 1.0, spread * 1.2, len * 0.5, spread * 1.1, 0, ph);
        cairo_close_path(cr);
        break;
    // The lobes differ on purpose of shape: the upper one reaches the full length and 1.05 spread,
    // the lower one only 0.7 of the length and 0.6 spread.
    case Tail::Shark:
        cairo_move_to(cr, 0, -ph);
        cairo_curve_to(cr, len * 0.4, -spread * 0.5, len * 0.8, -spread * 0.9, len - 1, -spread * 1.05);
        cairo_curve_to(cr, len * 0.75, -spread * 0.4, len * 0.55, 0, len * 0.5, spread * 0.05);
        cairo_curve_to(cr, len * 0.65, spread * 0.3, len * 0.7, spread * 0.5, len * 0.7, spread * 0.6);
        cairo_curve_to(cr, len * 0.4, spread * 0.4, len * 0.2, ph + 2, 0, ph);
        cairo_close_path(cr);
        break;
    case Tail::Flukes:
        cairo_move_to(cr, 0, -ph);
        cairo_curve_to(cr, len * 0.5, -ph, len * 0.8, -spread * 0.9, len - 1, -spread * 0.8);
        cairo_curve_to(cr, len * 0.9, -spread * 0.2, len * 0.85, spread * 0.1, len * 0.95, spread * 0.45);
        cairo_curve_to(cr, len * 0.6, spread * 0.5, len * 0.4, ph, 0, ph);
        cairo_close_path(cr);
        break;
    case Tail::Shrimp: {
        // Fan of five flat plates at the end of the curled abdomen.
        for (int i = -2; i <= 2; ++i) {
            double a = i * 0.32 + 0.1 * std::sin(phase);
            // Save and restore undo only the rotation. Points already on the path keep their
            // place, so the five plates add up to one path for the fill and stroke after the
            // switch.
            cairo_save(cr);
            cairo_rotate(cr, a);
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, len * 0.3, -spread * 0.35, len * 0.8, -spread * 0.25, len * 0.85, 0);
            cairo_curve_to(cr, len * 0.8, spread * 0.25, len * 0.3, spread * 0.35, 0, 0);
            cairo_restore(cr);
        }
        break;
    }
    }
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, len, 0);
    Rgb a = shade(tailFin, 0.85), c = shade(tailFin, 1.2);
    cairo_pattern_add_color_stop_rgba(g, 0, a.r, a.g, a.b, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0.9);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern since cairo_set_source, so this one can
    // be dropped while the source is still set.
    cairo_pattern_destroy(g);
    setColor(cr, shade(tailFin, 0.45));
    cairo_set_line_width(cr, 1.2 * b.unit);
    cairo_stroke(cr);
    if (k.tail != Tail::Flukes && k.tail != Tail::Shrimp) {
        setColor(cr, withAlpha(shade(tailFin, 0.55), 0.55));
        cairo_set_line_width(cr, 0.7 * b.unit);
        for (int i = -3; i <= 3; ++i) {
            cairo_move_to(cr, 2, i * ph * 0.25);
            cairo_line_to(cr, len * 0.75, i * spread * 0.27);
        }
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

} // namespace ag::fishart
