// The thirteen fish kinds: one parametric side-view fish with per-kind shape, fins,
// markings and extras, animated by tail, fins and mouth.
#include "tools/assetgen/fish.hpp"
#include "src/fish/fish_kinds.hpp"

#include "tools/assetgen/atlas_writer.hpp"
#include "tools/assetgen/jobs.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace ag {

namespace {

struct Pt {
    double x, y;
};

enum class Tail { Forked, Fan, Lunate, Shark, Flukes, Shrimp };
enum class Marking { None, Stripes, Bars, Spots, EyeSpot, Orca, Scales, Palette, SideLine };
enum class Dorsal { None, Triangle, Long, Spiny, Sail, Tall, Twin, Orca };

struct Palette {
    Rgb back, belly, fin, mark, accent;
};

struct Kind {
    const char* base;
    int w, h;           // the frame, which is the fish's collision box: every fish is drawn to fill it
    double tailFrac;    // share of the width the tail takes
    double noseExtra;   // share of the width left of the nose (bill)
    double top, bottom; // half heights of back and belly, share of frame height
    double humpX, bellyX;
    double blunt;  // 0 pointed snout .. 1 round head
    double noseDy; // nose height offset, share of top half height (+ is down)
    double ped;    // peduncle half height, share of frame height
    Tail tail;
    double tailSpread; // tail half height, share of frame height
    Dorsal dorsal;
    bool anal; // a fin under the body matching the dorsal
    Marking marking;
    double eyeX, eyeY, eyeR; // eye position (share of body length, share of top) and radius share of height
    double mouthDepth;       // how far into the head the mouth opens, share of body length
    double mouthY;           // mouth apex height offset, share of half height (+ down)
    bool teeth;
    Palette pal;
    double shHue; // hue turn of the _sh art, degrees
};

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

Rgb hueTurn(Rgb c, double deg, double satBoost) {
    double mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    double d = mx - mn, h = 0, s = mx > 0 ? d / mx : 0, v = mx;
    if (d > 1e-9) {
        if (mx == c.r)
            h = std::fmod((c.g - c.b) / d + 6, 6);
        else if (mx == c.g)
            h = (c.b - c.r) / d + 2;
        else
            h = (c.r - c.g) / d + 4;
    }
    h = std::fmod(h * 60 + deg + 360, 360) / 60;
    s = std::min(1.0, s * satBoost);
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

Palette paletteOf(const Kind& k, bool sh) {
    if (!sh)
        return k.pal;
    if (std::string(k.base) == "orca")
        return {hex(0x3B1660), hex(0xFFB3E1), hex(0x3B1660), hex(0xFFB3E1), hex(0x6A2C91)};
    auto t = [&](Rgb c) { return hueTurn(c, k.shHue, 1.1); };
    return {t(k.pal.back), t(k.pal.belly), t(k.pal.fin), t(k.pal.mark), t(k.pal.accent)};
}

Pt cubic(Pt a, Pt b, Pt c, Pt d, double t) {
    double u = 1 - t;
    return {u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
            u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y};
}

void poly(cairo_t* cr, const std::vector<Pt>& pts) {
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < pts.size(); ++i)
        i ? cairo_line_to(cr, pts[i].x, pts[i].y) : cairo_move_to(cr, pts[i].x, pts[i].y);
    cairo_close_path(cr);
}

struct Body {
    double xn, xp, cy, L, ht, hb, unit;
    std::vector<Pt> top, bot; // nose to peduncle

    static double at(const std::vector<Pt>& c, double x) {
        if (x <= c.front().x)
            return c.front().y;
        for (size_t i = 1; i < c.size(); ++i)
            if (c[i].x >= x) {
                double t = (x - c[i - 1].x) / std::max(1e-9, c[i].x - c[i - 1].x);
                return c[i - 1].y + (c[i].y - c[i - 1].y) * t;
            }
        return c.back().y;
    }
    double topAt(double x) const { return at(top, x); }
    double botAt(double x) const { return at(bot, x); }
    double xAt(double share) const { return xn + L * share; }
};

Body makeBody(const Kind& k, double W, double H, double bob) {
    Body b;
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
    auto curve = [&](double half, double humpX, int sign) {
        std::vector<Pt> out;
        Pt hump{b.xn + b.L * humpX, b.cy + sign * half};
        double dy = hump.y - n.y;
        Pt c1{n.x + b.L * 0.22 * (1 - k.blunt), n.y + dy * (0.25 + 0.7 * k.blunt)};
        Pt c2{hump.x - (hump.x - n.x) * 0.55, hump.y};
        for (int i = 0; i <= 24; ++i)
            out.push_back(cubic(n, c1, c2, hump, i / 24.0));
        Pt p{b.xp, b.cy + sign * ph};
        Pt d1{hump.x + (b.xp - hump.x) * 0.45, hump.y};
        Pt d2{b.xp - (b.xp - hump.x) * 0.3, p.y};
        for (int i = 1; i <= 24; ++i)
            out.push_back(cubic(hump, d1, d2, p, i / 24.0));
        return out;
    };
    b.top = curve(b.ht, k.humpX, -1);
    b.bot = curve(b.hb, k.bellyX, +1);
    return b;
}

void bodyPath(cairo_t* cr, const Body& b) {
    std::vector<Pt> pts = b.top;
    for (auto it = b.bot.rbegin(); it != b.bot.rend(); ++it)
        pts.push_back(*it);
    poly(cr, pts);
}

void finStyle(cairo_t* cr, const Palette& p, double unit, double alpha = 0.92) {
    Rgb f = withAlpha(p.fin, alpha);
    setColor(cr, f);
    cairo_fill_preserve(cr);
    setColor(cr, shade(p.fin, 0.5));
    cairo_set_line_width(cr, 1.2 * unit);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void finRays(cairo_t* cr, const Palette& p, double unit, Pt base0, Pt base1, const std::vector<Pt>& tips) {
    cairo_save(cr);
    setColor(cr, withAlpha(shade(p.fin, 0.6), 0.6));
    cairo_set_line_width(cr, 0.7 * unit);
    for (size_t i = 0; i < tips.size(); ++i) {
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
    pts.push_back({x0, y0 - sign * 1.5 * b.unit});
    std::vector<Pt> tips;
    int n = spiky ? 9 : 5;
    for (int i = 0; i <= n; ++i) {
        double t = double(i) / n;
        double x = x0 + (x1 - x0) * t;
        double edge = sign < 0 ? b.topAt(x) : b.botAt(x);
        double hgt = height * std::sin(M_PI * std::pow(t, 0.7)) * (1 + 0.08 * std::sin(wave + t * 6));
        if (spiky && i % 2 == 1)
            hgt *= 0.55;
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

void drawTail(cairo_t* cr, const Kind& k, const Body& b, const Palette& p, double W, double H, double phase) {
    double len = W * k.tailFrac + 2;
    double spread = H * k.tailSpread;
    double angle = 0.16 * std::sin(phase);
    double sx = 0.86 + 0.14 * std::cos(phase);
    cairo_save(cr);
    cairo_translate(cr, b.xp - 3 * b.unit, b.cy);
    cairo_rotate(cr, angle);
    cairo_scale(cr, sx, 1);
    double ph = H * k.ped;
    Rgb tailFin = (std::string(k.base) == "surgeonFish") ? p.accent : p.fin;
    Palette tp = p;
    tp.fin = tailFin;
    cairo_new_path(cr);
    switch (k.tail) {
    case Tail::Forked:
    case Tail::Lunate: {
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

void drawMarkings(cairo_t* cr, const Kind& k, const Body& b, const Palette& p, double H, bool sh) {
    double u = b.unit;
    switch (k.marking) {
    case Marking::Stripes: {
        bool lion = std::string(k.base) == "lion";
        int n = lion ? 7 : 4;
        for (int i = 0; i < n; ++i) {
            double x = b.xAt(0.18 + 0.8 * i / n);
            double w = lion ? b.L * 0.055 : b.L * 0.1;
            setColor(cr, withAlpha(p.mark, lion ? 0.85 : 0.9));
            cairo_move_to(cr, x, b.cy - H);
            cairo_curve_to(cr, x + w * 1.5, b.cy - H * 0.3, x - w, b.cy + H * 0.3, x + w * 0.5, b.cy + H);
            cairo_line_to(cr, x + w * 1.5, b.cy + H);
            cairo_curve_to(cr, x, b.cy + H * 0.3, x + w * 2.5, b.cy - H * 0.3, x + w, b.cy - H);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
        break;
    }
    case Marking::Bars:
        for (int i = 0; i < 9; ++i) {
            double x = b.xAt(0.25 + 0.075 * i);
            setColor(cr, withAlpha(p.mark, 0.55));
            cairo_move_to(cr, x, b.cy - b.ht);
            cairo_line_to(cr, x + 4 * u, b.cy - b.ht * 0.1);
            cairo_line_to(cr, x + 1 * u, b.cy - b.ht * 0.1);
            cairo_line_to(cr, x - 3 * u, b.cy - b.ht);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
        break;
    case Marking::Spots: {
        Rng rng(seedOf(k.base));
        for (int i = 0; i < 22; ++i) {
            double x = b.xAt(rng.range(0.3, 0.95));
            double y = b.cy + rng.range(-b.ht, b.hb * 0.2);
            double r = rng.range(1.2, 2.6) * u;
            setColor(cr, withAlpha(p.mark, 0.75));
            cairo_arc(cr, x, y, r, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        break;
    }
    case Marking::EyeSpot: {
        double x = b.xAt(0.55), y = b.cy - b.ht * 0.05, r = H * 0.12;
        setColor(cr, p.accent);
        cairo_arc(cr, x, y, r * 1.35, 0, 2 * M_PI);
        cairo_fill(cr);
        setColor(cr, p.mark);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_fill(cr);
        break;
    }
    case Marking::Orca: {
        setColor(cr, p.belly);
        cairo_move_to(cr, b.xAt(0.02), b.cy + b.hb * 0.25);
        cairo_curve_to(cr, b.xAt(0.3), b.cy + b.hb * 0.1, b.xAt(0.5), b.cy + b.hb * 0.2, b.xAt(0.62),
                       b.cy - b.ht * 0.2);
        cairo_curve_to(cr, b.xAt(0.75), b.cy - b.ht * 0.3, b.xAt(0.8), b.cy + b.hb * 0.6, b.xAt(0.6),
                       b.cy + b.hb * 1.2);
        cairo_line_to(cr, b.xAt(0.0), b.cy + b.hb * 1.2);
        cairo_close_path(cr);
        cairo_fill(cr);
        // Eye patch behind and above the eye.
        double ex = b.xAt(k.eyeX + 0.12), ey = b.cy - b.ht * 0.25;
        cairo_save(cr);
        cairo_translate(cr, ex, ey);
        cairo_rotate(cr, -0.15);
        cairo_scale(cr, b.L * 0.09, b.ht * 0.2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
        // Grey saddle behind the dorsal fin.
        setColor(cr, withAlpha(mix(p.back, p.belly, 0.5), 0.8));
        cairo_save(cr);
        cairo_translate(cr, b.xAt(0.62), b.cy - b.ht * 0.75);
        cairo_scale(cr, b.L * 0.08, b.ht * 0.18);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
        break;
    }
    case Marking::Scales: {
        setColor(cr, withAlpha(shade(p.back, 0.6), 0.45));
        cairo_set_line_width(cr, 0.8 * u);
        double s = 6 * u;
        for (int row = -5; row <= 5; ++row)
            for (int col = 0; col < 20; ++col) {
                double x = b.xAt(0.3) + col * s + ((row & 1) ? s / 2 : 0);
                double y = b.cy + row * s * 0.8;
                cairo_new_sub_path(cr);
                cairo_arc(cr, x, y, s * 0.55, -M_PI / 2, M_PI / 2);
            }
        cairo_stroke(cr);
        // Pink cheek and fin edges of the parrot.
        setColor(cr, withAlpha(p.mark, 0.8));
        cairo_save(cr);
        cairo_translate(cr, b.xAt(0.22), b.cy + b.hb * 0.2);
        cairo_scale(cr, b.L * 0.1, b.hb * 0.35);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
        break;
    }
    case Marking::Palette: {
        // The dark sweep of a blue tang, from the eye to the tail.
        setColor(cr, p.mark);
        cairo_move_to(cr, b.xAt(0.2), b.cy - b.ht * 0.55);
        cairo_curve_to(cr, b.xAt(0.5), b.cy - b.ht * 0.9, b.xAt(0.8), b.cy - b.ht * 0.6, b.xAt(1.0),
                       b.cy - b.ht * 0.1);
        cairo_curve_to(cr, b.xAt(0.8), b.cy - b.ht * 0.2, b.xAt(0.65), b.cy + b.hb * 0.2, b.xAt(0.5),
                       b.cy + b.hb * 0.15);
        cairo_curve_to(cr, b.xAt(0.4), b.cy, b.xAt(0.55), b.cy - b.ht * 0.45, b.xAt(0.2), b.cy - b.ht * 0.55);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    }
    case Marking::SideLine: {
        setColor(cr, withAlpha(p.mark, 0.8));
        cairo_set_line_width(cr, 2.2 * u);
        cairo_move_to(cr, b.xAt(0.15), b.cy - b.ht * 0.05);
        cairo_curve_to(cr, b.xAt(0.4), b.cy - b.ht * 0.2, b.xAt(0.7), b.cy - b.ht * 0.1, b.xAt(1.0), b.cy);
        cairo_stroke(cr);
        if (std::string(k.base) == "marlin")
            for (int i = 0; i < 8; ++i) {
                double x = b.xAt(0.3 + 0.08 * i);
                cairo_set_line_width(cr, 1.4 * u);
                cairo_move_to(cr, x, b.cy - b.ht * 0.8);
                cairo_line_to(cr, x + 2 * u, b.cy + b.hb * 0.3);
                cairo_stroke(cr);
            }
        break;
    }
    case Marking::None:
        break;
    }
    if (sh) {
        // Evolution art: a row of glowing photophores along the flank.
        for (int i = 0; i < 6; ++i) {
            double x = b.xAt(0.3 + 0.11 * i);
            double y = b.cy + b.hb * 0.35 - std::sin(i * 0.9) * 0.6 * u;
            cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, 3.2 * u);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.85, 1);
            cairo_pattern_add_color_stop_rgba(g, 0.4, 0.4, 1, 0.95, 0.9);
            cairo_pattern_add_color_stop_rgba(g, 1, 0.2, 0.9, 1, 0);
            cairo_set_source(cr, g);
            cairo_arc(cr, x, y, 3.2 * u, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        }
    }
}

void drawShrimp(cairo_t* cr, const Kind& k, const Palette& p, double W, double H, double phase, double open) {
    double u = H / 45.0;
    double cy = H * 0.5;
    Body b;
    b.unit = u;
    b.xp = W * 0.72;
    b.cy = cy;
    // Tail fan at the end of the abdomen.
    drawTail(cr, k, b, p, W, H, phase);
    // Legs paddle under the body.
    cairo_set_line_width(cr, 1.2 * u);
    setColor(cr, shade(p.fin, 0.8));
    for (int i = 0; i < 6; ++i) {
        double x = W * 0.25 + i * W * 0.07;
        double a = 0.5 * std::sin(phase + i * 0.9);
        cairo_move_to(cr, x, cy + 6 * u);
        cairo_line_to(cr, x + 6 * u * std::sin(a), cy + 6 * u + 9 * u * std::cos(a));
    }
    cairo_stroke(cr);
    // Segmented, slightly curled body from head (left) to tail (right).
    int segs = 7;
    for (int i = segs - 1; i >= 0; --i) {
        double t = double(i) / (segs - 1);
        double x = W * 0.16 + t * (b.xp - W * 0.16);
        double y = cy - std::sin(t * M_PI) * 3 * u + 0.8 * u * std::sin(phase + t * 3);
        double rx = (i == 0 ? 9 : 6.0 - t * 2) * u, ry = (8.5 - t * 3.5) * u;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_pattern_t* g = vgrad(y - ry, y + ry, shade(p.back, 1.1), shade(p.belly, 1.0));
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        setColor(cr, shade(p.back, 0.55));
        cairo_set_line_width(cr, 1.0 * u);
        cairo_stroke(cr);
    }
    // Long antennae that sway; they twitch wide open in the bite frames.
    setColor(cr, shade(p.back, 0.5));
    cairo_set_line_width(cr, 0.9 * u);
    for (int s = -1; s <= 1; s += 2) {
        double spread = 0.25 + 0.5 * open;
        double sway = 0.1 * std::sin(phase + s);
        cairo_move_to(cr, W * 0.1, cy - 4 * u);
        cairo_curve_to(cr, W * 0.0, cy - 10 * u * (1 + s * spread) + sway * 20 * u, W * 0.2, cy - 18 * u,
                       W * 0.03 + s * 2 * u, cy - 20 * u + s * spread * 6 * u);
    }
    cairo_stroke(cr);
    // Stalked eye.
    setColor(cr, p.accent);
    cairo_arc(cr, W * 0.1, cy - 5 * u, 3 * u, 0, 2 * M_PI);
    cairo_fill(cr);
    setColor(cr, hex(0xFFFFFF));
    cairo_arc(cr, W * 0.1 - 1 * u, cy - 6 * u, 1 * u, 0, 2 * M_PI);
    cairo_fill(cr);
    // Mandibles open in the bite frames.
    if (open > 0) {
        setColor(cr, shade(p.fin, 0.6));
        cairo_set_line_width(cr, 1.4 * u);
        cairo_move_to(cr, W * 0.07, cy + 2 * u);
        cairo_line_to(cr, W * 0.0 + 1, cy + 2 * u - 4 * u * open);
        cairo_move_to(cr, W * 0.07, cy + 3 * u);
        cairo_line_to(cr, W * 0.0 + 1, cy + 3 * u + 4 * u * open);
        cairo_stroke(cr);
    }
}

void drawBill(cairo_t* cr, const Body& b, const Kind& k, const Palette& p, double open) {
    double u = b.unit;
    Pt n{b.xn + 4 * u, b.cy + k.noseDy * b.ht};
    cairo_save(cr);
    cairo_translate(cr, n.x, n.y);
    cairo_rotate(cr, open * 0.3);
    cairo_move_to(cr, 0, -2.5 * u);
    cairo_line_to(cr, 1 - n.x, 0.5 * u);
    cairo_line_to(cr, 0, 2.5 * u);
    cairo_close_path(cr);
    setColor(cr, shade(p.back, 0.8));
    cairo_fill_preserve(cr);
    setColor(cr, shade(p.back, 0.45));
    cairo_set_line_width(cr, 0.8 * u);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawMouth(cairo_t* cr, const Kind& k, const Body& b, const Palette& p, Pt nose, Pt apex, double open) {
    double u = b.unit;
    if (open <= 0.01) {
        setColor(cr, shade(p.back, 0.3));

        cairo_set_line_width(cr, 1.3 * u);
        cairo_move_to(cr, nose.x + 1.5 * u, apex.y);
        cairo_curve_to(cr, apex.x - (apex.x - nose.x) * 0.4, apex.y + 2 * u, apex.x - 2 * u, apex.y + 1 * u,
                       apex.x, apex.y - 1 * u);
        cairo_stroke(cr);
        if (k.teeth) {
            setColor(cr, hex(0xFFFFFF));
            for (int i = 0; i < 3; ++i) {
                double x = nose.x + 3 * u + i * (apex.x - nose.x) * 0.22;
                cairo_move_to(cr, x, apex.y + 1 * u);
                cairo_line_to(cr, x + 1.5 * u, apex.y + 4 * u);
                cairo_line_to(cr, x + 3 * u, apex.y + 1 * u);
                cairo_close_path(cr);
            }
            cairo_fill(cr);
        }
        return;
    }
    double spreadA = open * 0.6;
    double reach = (apex.x - nose.x) + 8 * u;
    Pt up{apex.x - reach * std::cos(spreadA), apex.y - reach * std::sin(spreadA) * 1.3};
    Pt dn{apex.x - reach * std::cos(spreadA), apex.y + reach * std::sin(spreadA) * 1.3};
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_move_to(cr, apex.x, apex.y);
    cairo_line_to(cr, up.x - 20 * u, up.y - 6 * u * open);
    cairo_line_to(cr, dn.x - 20 * u, dn.y + 6 * u * open);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    // Throat and lips.
    auto along = [&](Pt a, Pt c, double t) { return Pt{a.x + (c.x - a.x) * t, a.y + (c.y - a.y) * t}; };
    Pt u1 = along(apex, up, 0.55), d1 = along(apex, dn, 0.55);
    cairo_move_to(cr, apex.x + 1.5 * u, apex.y);
    cairo_line_to(cr, u1.x, u1.y);
    cairo_curve_to(cr, u1.x - 2 * u, apex.y, d1.x - 2 * u, apex.y, d1.x, d1.y);
    cairo_close_path(cr);
    setColor(cr, hex(0x7A1420));
    cairo_fill(cr);
    setColor(cr, shade(p.back, 0.35));
    cairo_set_line_width(cr, 1.5 * u);
    cairo_move_to(cr, up.x, up.y);
    cairo_line_to(cr, apex.x, apex.y);
    cairo_line_to(cr, dn.x, dn.y);
    cairo_stroke(cr);
    if (k.teeth) {
        setColor(cr, hex(0xFFFFFF));
        for (int i = 1; i <= 3; ++i) {
            double t = 0.3 + 0.22 * i;
            Pt a = along(apex, up, t), c = along(apex, dn, t);
            double s = 2.2 * u;
            cairo_move_to(cr, a.x - s, a.y);
            cairo_line_to(cr, a.x, a.y + s * 1.6);
            cairo_line_to(cr, a.x + s, a.y + s * 0.2);
            cairo_close_path(cr);
            cairo_move_to(cr, c.x - s, c.y);
            cairo_line_to(cr, c.x, c.y - s * 1.6);
            cairo_line_to(cr, c.x + s, c.y - s * 0.2);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
    }
}

void drawFish(cairo_t* cr, const Kind& k, bool sh, int frame, double W, double H) {
    const Palette p = paletteOf(k, sh);
    bool biting = frame >= 8;
    // Swim: seven evenly spaced phases of one beat. Bite: open, wide, wider, closing, shut.
    static const double kOpen[5] = {0.45, 0.85, 1.0, 0.55, 0.1};
    double open = biting ? kOpen[frame - 8] : 0.0;
    double phase = biting ? (frame - 8) * 2 * M_PI / 5 : (frame - 1) * 2 * M_PI / 7;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (k.tail == Tail::Shrimp) {
        drawShrimp(cr, k, p, W, H, phase, open);
        return;
    }
    double bob = 0.6 * std::sin(phase) * H / 80.0;
    Body b = makeBody(k, W, H, bob);
    double u = b.unit;
    std::string name = k.base;

    // --- Behind the body: fins, tail, bill ---
    switch (k.dorsal) {
    case Dorsal::Tall:
        edgeFin(cr, b, p, b.xAt(0.25), b.xAt(0.85), H * 0.42, 0.55, -1, phase, false);
        break;
    case Dorsal::Triangle: {
        double x0 = b.xAt(name == "shark" ? 0.38 : 0.55), x1 = b.xAt(name == "shark" ? 0.62 : 0.72);
        double hgt = name == "shark" ? H * 0.3 : H * 0.12;
        double y0 = b.topAt(x0) + 2 * u, y1 = b.topAt(x1) + 2 * u;
        cairo_move_to(cr, x0, y0);
        cairo_curve_to(cr, x0 + (x1 - x0) * 0.3, y0 - hgt * 0.6, x0 + (x1 - x0) * 0.6, y0 - hgt,
                       x1 + (x1 - x0) * 0.15, b.topAt(x1) - hgt);
        cairo_curve_to(cr, x1, y1 - hgt * 0.5, x1, y1 - hgt * 0.2, x1 + (x1 - x0) * 0.15, y1);
        cairo_close_path(cr);
        finStyle(cr, p, u);
        break;
    }
    case Dorsal::Long:
        edgeFin(cr, b, p, b.xAt(0.25), b.xAt(0.95), H * 0.12, 0.4, -1, phase, false);
        break;
    case Dorsal::Spiny:
        edgeFin(cr, b, p, b.xAt(0.22), b.xAt(0.9), H * (name == "lion" ? 0.32 : 0.24), 0.3, -1, phase, true);
        break;
    case Dorsal::Sail:
        edgeFin(cr, b, p, b.xAt(0.12), b.xAt(0.6), H * 0.36, 0.25, -1, phase, false);
        break;
    case Dorsal::Twin:
        edgeFin(cr, b, p, b.xAt(0.35), b.xAt(0.55), H * (name == "angler" ? 0.1 : 0.15), 0.4, -1, phase,
                false);
        edgeFin(cr, b, p, b.xAt(0.68), b.xAt(0.85), H * 0.1, 0.4, -1, phase, false);
        break;
    case Dorsal::Orca: {
        double x0 = b.xAt(0.45), x1 = b.xAt(0.62);
        double y0 = b.topAt(x0) + 2 * u;
        cairo_move_to(cr, x0, y0);
        cairo_curve_to(cr, x0 + 4 * u, y0 - H * 0.25, x0 + 8 * u, y0 - H * 0.38, x0 + 6 * u, y0 - H * 0.42);
        cairo_curve_to(cr, x1 - 6 * u, y0 - H * 0.25, x1, b.topAt(x1) - 2 * u, x1 + 4 * u,
                       b.topAt(x1) + 2 * u);
        cairo_close_path(cr);
        finStyle(cr, p, u, 1.0);
        break;
    }
    case Dorsal::None:
        break;
    }
    if (k.anal) {
        if (k.dorsal == Dorsal::Tall)
            edgeFin(cr, b, p, b.xAt(0.35), b.xAt(0.85), H * 0.38, 0.5, +1, phase + 1, false);
        else if (k.dorsal == Dorsal::Long || k.dorsal == Dorsal::Spiny)
            edgeFin(cr, b, p, b.xAt(0.55), b.xAt(0.9), H * 0.12, 0.4, +1, phase + 1, false);
        else
            edgeFin(cr, b, p, b.xAt(0.65), b.xAt(0.82), H * 0.09, 0.4, +1, phase + 1, false);
    }
    if (name == "tuna") {
        // Yellow finlets along the back and belly toward the tail.
        setColor(cr, p.accent);
        for (int i = 0; i < 5; ++i) {
            double x = b.xAt(0.83 + i * 0.035);
            for (int s = -1; s <= 1; s += 2) {
                double y = s < 0 ? b.topAt(x) : b.botAt(x);
                cairo_move_to(cr, x - 1.5 * u, y);
                cairo_line_to(cr, x + 2.5 * u, y + s * 4 * u);
                cairo_line_to(cr, x + 1.5 * u, y);
                cairo_close_path(cr);
            }
        }
        cairo_fill(cr);
    }
    drawTail(cr, k, b, p, W, H, phase);
    if (name == "lion") {
        // Feathery fan of pectoral rays spreading behind the head.
        for (int i = 0; i < 9; ++i) {
            double a = 0.5 + i * 0.22 + 0.08 * std::sin(phase + i * 0.5);
            double r = H * (0.42 - 0.01 * i);
            double bx = b.xAt(0.32), by = b.cy + b.hb * 0.3;
            double tx = bx + r * std::cos(a), ty = by + r * std::sin(a) * 0.9;
            cairo_move_to(cr, bx, by);
            cairo_curve_to(cr, bx + r * 0.3, by + r * 0.1, tx - r * 0.2, ty - r * 0.2, tx, ty);
            setColor(cr, withAlpha(p.fin, 0.55));
            cairo_set_line_width(cr, 4.5 * u);
            cairo_stroke_preserve(cr);
            setColor(cr, p.mark);
            cairo_set_line_width(cr, 1.1 * u);
            cairo_stroke(cr);
        }
    }

    // --- Body ---
    bodyPath(cr, b);
    cairo_pattern_t* g = vgrad(b.cy - b.ht, b.cy + b.hb, shade(p.back, 0.9), p.belly);
    if (name == "shark" || name == "tuna" || name == "barracuda" || name == "marlin") {
        cairo_pattern_destroy(g);
        // Countershading with a crisp line between back and belly.
        g = cairo_pattern_create_linear(0, b.cy - b.ht, 0, b.cy + b.hb);
        cairo_pattern_add_color_stop_rgba(g, 0, p.back.r * 0.85, p.back.g * 0.85, p.back.b * 0.85, 1);
        cairo_pattern_add_color_stop_rgba(g, 0.5, p.back.r, p.back.g, p.back.b, 1);
        cairo_pattern_add_color_stop_rgba(g, 0.58, p.belly.r, p.belly.g, p.belly.b, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, p.belly.r, p.belly.g, p.belly.b, 1);
    } else if (name == "orca") {
        cairo_pattern_destroy(g);
        g = vgrad(b.cy - b.ht, b.cy + b.hb, shade(p.back, 1.08), p.back);
    }
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_save(cr);
    bodyPath(cr, b);
    cairo_clip(cr);
    drawMarkings(cr, k, b, p, H, sh);
    // Soft light from above.
    cairo_pattern_t* hl = cairo_pattern_create_radial(b.xAt(0.35), b.cy - b.ht * 0.6, 0, b.xAt(0.35),
                                                      b.cy - b.ht * 0.6, b.L * 0.5);
    cairo_pattern_add_color_stop_rgba(hl, 0, 1, 1, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(hl, 1, 1, 1, 1, 0);
    cairo_set_source(cr, hl);
    cairo_paint(cr);
    cairo_pattern_destroy(hl);
    // Gill arc.
    if (name != "orca") {
        setColor(cr, withAlpha(shade(p.back, 0.5), 0.6));
        cairo_set_line_width(cr, 1.1 * u);
        double gx = b.xAt(k.eyeX + 0.12);
        if (name == "shark") {
            for (int i = 0; i < 4; ++i) {
                double x = b.xAt(0.26 + i * 0.03);
                cairo_move_to(cr, x, b.cy - b.ht * 0.3);
                cairo_curve_to(cr, x + 1.5 * u, b.cy, x + 1.5 * u, b.cy, x, b.cy + b.hb * 0.4);
            }
        } else {
            cairo_move_to(cr, gx, b.cy - b.ht * 0.6);
            cairo_curve_to(cr, gx + b.L * 0.06, b.cy - b.ht * 0.1, gx + b.L * 0.06, b.cy + b.hb * 0.2, gx,
                           b.cy + b.hb * 0.6);
        }
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    bodyPath(cr, b);
    setColor(cr, shade(name == "orca" ? p.accent : p.back, 0.45));
    cairo_set_line_width(cr, 1.5 * u);
    cairo_stroke(cr);

    // --- Face ---
    double ex = b.xAt(k.eyeX), ey = b.cy - b.ht * k.eyeY, er = H * k.eyeR;
    if (name == "angler")
        ey = b.cy - b.ht * 0.55;
    setColor(cr, hex(0xFFFFFF));
    cairo_arc(cr, ex, ey, er, 0, 2 * M_PI);
    cairo_fill_preserve(cr);
    setColor(cr, shade(p.back, 0.35));
    cairo_set_line_width(cr, 0.9 * u);
    cairo_stroke(cr);
    setColor(cr, sh ? hex(0x5A0E6E) : hex(0x101018));
    cairo_arc(cr, ex - er * 0.15, ey, er * 0.62, 0, 2 * M_PI);
    cairo_fill(cr);
    setColor(cr, hex(0xFFFFFF));
    cairo_arc(cr, ex - er * 0.35, ey - er * 0.3, er * 0.25, 0, 2 * M_PI);
    cairo_fill(cr);
    if (name == "angler" || name == "shark" || name == "barracuda") {
        // A frown over the eye of the hunters.
        setColor(cr, shade(p.back, 0.35));
        cairo_set_line_width(cr, 1.4 * u);
        cairo_move_to(cr, ex - er * 1.2, ey - er * 1.25);
        cairo_line_to(cr, ex + er * 1.1, ey - er * 0.85);
        cairo_stroke(cr);
    }

    // Pectoral fin, flapping.
    {
        double px = b.xAt(k.eyeX + 0.2), py = b.cy + b.hb * 0.25;
        double a = 0.35 + 0.25 * std::sin(phase + 1.2);
        double len = (name == "shark" ? H * 0.32 : name == "orca" ? H * 0.22 : H * 0.2);
        if (name == "lion")
            len = H * 0.12;
        cairo_save(cr);
        cairo_translate(cr, px, py);
        cairo_rotate(cr, a);
        cairo_move_to(cr, 0, -2 * u);
        cairo_curve_to(cr, len * 0.5, -len * 0.35, len, -len * 0.15, len, len * 0.05);
        cairo_curve_to(cr, len * 0.7, len * 0.25, len * 0.3, len * 0.25, 0, 2 * u);
        cairo_close_path(cr);
        Palette fp = p;
        if (name == "orca")
            fp.fin = p.back;
        finStyle(cr, fp, u, 0.9);
        cairo_restore(cr);
    }

    // Angler's lure: a stalk from the forehead with a glowing bulb that sways.
    if (name == "angler") {
        double sx = b.xAt(0.2), sy = b.topAt(sx);
        double sway = 2 * u * std::sin(phase);
        double bx = b.xn - 1 + 6 * u + sway, by = b.cy - b.ht * 1.05;
        cairo_move_to(cr, sx, sy + u);
        cairo_curve_to(cr, sx + 2 * u, sy - H * 0.3, bx + 8 * u, by - 12 * u, bx, by);
        setColor(cr, shade(p.back, 0.6));
        cairo_set_line_width(cr, 1.4 * u);
        cairo_stroke(cr);
        cairo_pattern_t* glow = cairo_pattern_create_radial(bx, by, 0, bx, by, 8 * u);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 0.9, 1);
        cairo_pattern_add_color_stop_rgba(glow, 0.35, p.accent.r, p.accent.g, p.accent.b, 0.95);
        cairo_pattern_add_color_stop_rgba(glow, 1, p.accent.r, p.accent.g, p.accent.b, 0);
        cairo_set_source(cr, glow);
        cairo_arc(cr, bx, by, 8 * u, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
    }
    if (name == "pufferFish") {
        // Little spines all over.
        setColor(cr, shade(p.back, 0.5));
        cairo_set_line_width(cr, 1.0 * u);
        for (int i = 0; i < 14; ++i) {
            double x = b.xAt(0.12 + i * 0.065);
            for (int s = -1; s <= 1; s += 2) {
                double y = s < 0 ? b.topAt(x) : b.botAt(x);
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x + 1.5 * u, y + s * 3.5 * u);
            }
        }
        cairo_stroke(cr);
    }

    // --- Mouth ---
    Pt nose{b.xn, b.cy + k.noseDy * b.ht};
    Pt apex{b.xAt(k.mouthDepth), b.cy + k.mouthY * b.ht};
    if (name == "parrot") {
        // Beak plates.
        setColor(cr, p.accent);
        cairo_move_to(cr, nose.x - 1, nose.y - 3 * u);
        cairo_curve_to(cr, nose.x + 4 * u, nose.y - 6 * u, apex.x, apex.y - 3 * u, apex.x + 2 * u, apex.y);
        cairo_curve_to(cr, apex.x, apex.y + 3 * u, nose.x + 4 * u, nose.y + 6 * u, nose.x - 1,
                       nose.y + 3 * u);
        cairo_close_path(cr);
        cairo_fill_preserve(cr);
        setColor(cr, shade(p.accent, 0.5));
        cairo_set_line_width(cr, 0.9 * u);
        cairo_stroke(cr);
    }
    cairo_save(cr);
    bodyPath(cr, b);
    cairo_clip(cr);
    drawMouth(cr, k, b, p, nose, apex, open);
    cairo_restore(cr);
    if (name == "marlin")
        drawBill(cr, b, k, p, open);
}

// How a kind is drawn into its frame: drawn at (dw, dh), scaled by s and moved by (tx, ty) so the
// ink of all twelve frames together fills the frame less a one-pixel margin.
struct Fit {
    double dw, dh, s, tx, ty;
};

struct InkBox {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
};

InkBox inkOfFrames(const Kind& k, bool sh, double dw, double dh) {
    const int pad = int(std::ceil(std::max(dw, dh) * 0.5));
    InkBox box;
    for (int f = 1; f <= 12; ++f) {
        // Measured at scale 1 in every pack, so the 2x pack draws the very same fit.
        Image img(int(std::ceil(dw)) + 2 * pad, int(std::ceil(dh)) + 2 * pad, 1);
        cairo_translate(img.cr(), pad, pad);
        drawFish(img.cr(), k, sh, f, dw, dh);
        img.flush();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) >> 24) {
                    box.x0 = std::min(box.x0, double(x - pad));
                    box.x1 = std::max(box.x1, double(x + 1 - pad));
                    box.y0 = std::min(box.y0, double(y - pad));
                    box.y1 = std::max(box.y1, double(y + 1 - pad));
                }
    }
    return box;
}

Fit computeFit(const Kind& k, bool sh) {
    const double W = k.w, H = k.h, m = 1;
    // Each part of the drawing is a share of the drawing's width or height, so one correction per
    // axis brings the ink's proportions to the frame's; the uniform scale then takes up the rest.
    InkBox first = inkOfFrames(k, sh, W, H);
    const double dw = W * (W - 2 * m) / (first.x1 - first.x0);
    const double dh = H * (H - 2 * m) / (first.y1 - first.y0);
    InkBox ink = inkOfFrames(k, sh, dw, dh);
    const double iw = ink.x1 - ink.x0, ih = ink.y1 - ink.y0;
    const double sc = std::min((W - 2 * m) / iw, (H - 2 * m) / ih);
    return {dw, dh, sc, (W - sc * iw) / 2 - sc * ink.x0, (H - sc * ih) / 2 - sc * ink.y0};
}

// Jobs draw in parallel; each kind's fit is worked out once, by whichever job needs it first.
const Fit& fitOf(int kind, bool sh) {
    static std::once_flag once[kFishKinds][2];
    static Fit fits[kFishKinds][2];
    std::call_once(once[kind][sh], [&] { fits[kind][sh] = computeFit(kKinds[kind], sh); });
    return fits[kind][sh];
}

void drawFitted(cairo_t* cr, int kind, bool sh, int frame) {
    const Fit& f = fitOf(kind, sh);
    cairo_save(cr);
    cairo_translate(cr, f.tx, f.ty);
    cairo_scale(cr, f.s, f.s);
    drawFish(cr, kKinds[kind], sh, frame, f.dw, f.dh);
    cairo_restore(cr);
}

} // namespace

const char* fishBase(int kind) {
    return kKinds[kind].base;
}

int fishKindByBase(const std::string& base) {
    for (int i = 0; i < kFishKinds; ++i)
        if (base == kKinds[i].base)
            return i;
    return -1;
}

void fishFrameSize(int kind, int& w, int& h) {
    w = kKinds[kind].w;
    h = kKinds[kind].h;
}

void drawFishInto(cairo_t* cr, int kind, bool sh, int frame, double x, double y, double w, double h) {
    const Kind& k = kKinds[kind];
    double s = std::min(w / k.w, h / k.h);
    cairo_save(cr);
    cairo_translate(cr, x + (w - k.w * s) / 2, y + (h - k.h * s) / 2);
    cairo_scale(cr, s, s);
    // The mouth cut clears pixels, so draw into a group to keep what lies beneath.
    cairo_push_group(cr);
    drawFitted(cr, kind, sh, frame);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_restore(cr);
}

Image drawFishFrame(int kind, bool sh, int frame, double scale) {
    const Kind& k = kKinds[kind];
    Image img(int(std::lround(k.w * scale)), int(std::lround(k.h * scale)));
    cairo_scale(img.cr(), scale, scale);
    drawFitted(img.cr(), kind, sh, frame);
    return img;
}

// Pixels per unit of the fish's body the rim is drawn around, whatever the pack's scale.
constexpr int kBodyScale = 4;
// The alpha from which a fish's pixel counts as its body for the rim, and at which it counts fully.
constexpr int kSolidFrom = 176, kSolidTo = 240;

Image drawFishEdge(int kind, bool sh, int frame, double scale) {
    const Kind& k = kKinds[kind];
    // The rim of a fish that can eat the player: a dark line on the fish's edge, a thick light band
    // beyond it with spikes standing out of the back and belly, and a soft glow. Light, so the game
    // tints it (warm, stronger within reach); the spikes make it read by shape as well as colour.
    // Thick enough for 4 px on the screen at the smallest scale a dangerous fish is drawn at (0.7),
    // with spikes long enough to read as spikes there.
    const double dark = 1.5, band = 9.5, glow = 3.0, spike = 12.0, spikeBase = 7.0;
    const double margin = band + spike + 1;
    // The fish's solid body, drawn at a fixed resolution so that both packs outline the same shape
    // (thin tips would otherwise count at one resolution and not at the other): a fin drawn
    // see-through counts only where it is mostly opaque, or the rings below (many shifted copies)
    // would pile its faint alpha up into a solid dark blob.
    Image body(int(std::lround(k.w * scale)), int(std::lround(k.h * scale)), kBodyScale);
    cairo_scale(body.cr(), scale, scale);
    drawFitted(body.cr(), kind, sh, frame);
    body.flush();
    {
        unsigned char* data = cairo_image_surface_get_data(body.surface());
        const int stride = cairo_image_surface_get_stride(body.surface());
        for (int y = 0; y < body.pixelHeight(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + std::size_t(y) * stride);
            for (int x = 0; x < body.pixelWidth(); ++x) {
                const int a = int(row[x] >> 24);
                row[x] = uint32_t(std::clamp((a - kSolidFrom) * 255 / (kSolidTo - kSolidFrom), 0, 255)) << 24;
            }
        }
        cairo_surface_mark_dirty(body.surface());
    }
    Image img(int(std::lround((k.w + 2 * margin) * scale)), int(std::lround((k.h + 2 * margin) * scale)));
    cairo_t* cr = img.cr();
    auto ring = [&](double r, Rgb c) {
        for (int i = 0; i < 32; ++i) {
            const double a = i * 2 * M_PI / 32;
            setColor(cr, c);
            cairo_mask_surface(cr, body.surface(), margin * scale + std::cos(a) * r * scale,
                               margin * scale + std::sin(a) * r * scale);
        }
    };
    // Where the body starts, from the top or the bottom, in the column at x (units); -1 when the
    // column is empty.
    auto inkEdge = [&](double x, bool fromBottom) {
        const int px = std::clamp(int(x * scale * body.scale()), 0, body.pixelWidth() - 1);
        const int h = body.pixelHeight();
        for (int step = 0; step < h; ++step) {
            const int py = fromBottom ? h - 1 - step : step;
            if ((body.pixel(px, py) >> 24) > 128)
                return double(py) / (scale * body.scale());
        }
        return -1.0;
    };
    const Rgb light = hex(0xFFFFFF, 1.0);
    ring(band + glow, hex(0xFFFFFF, 0.18));
    for (double r = band; r > dark; r -= 1.5)
        ring(r, light);
    // Spikes on the back and belly, evenly spread over the body (not the tail).
    const double x0 = k.w * (k.tailFrac + 0.08), x1 = k.w * 0.88;
    for (bool belly : {false, true}) {
        const int count = belly ? 4 : 5;
        for (int i = 0; i < count; ++i) {
            const double x = x0 + (x1 - x0) * (i + 0.5) / count;
            const double y = inkEdge(x, belly);
            if (y < 0)
                continue;
            const double dir = belly ? 1 : -1; // image y grows down
            const double base = y + dir * (band - 1), tip = y + dir * (band + spike);
            setColor(cr, light);
            cairo_move_to(cr, (margin + x - spikeBase / 2) * scale, (margin + base) * scale);
            cairo_line_to(cr, (margin + x) * scale, (margin + tip) * scale);
            cairo_line_to(cr, (margin + x + spikeBase / 2) * scale, (margin + base) * scale);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
    }
    ring(dark, hex(0x14040A, 0.95));
    ring(dark * 0.5, hex(0x14040A, 0.95));
    // Nothing under the body itself: the fish covers it, except where it is see-through.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    setColor(cr, hex(0x000000, 1.0));
    cairo_mask_surface(cr, body.surface(), margin * scale, margin * scale);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    return img;
}

void addFishJobs(std::vector<Job>& jobs) {
    // The game's kind table gives each kind's art name and atlas; each drawing here is of one of
    // its kinds, and each of its kinds has a drawing.
    for (const FishKind& gameKind : ::kFishKinds)
        if (fishKindByBase(gameKind.art) < 0) {
            std::fprintf(stderr, "assetgen: no drawing of the fish kind \"%s\"\n", gameKind.art);
            std::abort();
        }
    for (int kind = 0; kind < kFishKinds; ++kind) {
        const auto* gameKind =
            std::find_if(std::begin(::kFishKinds), std::end(::kFishKinds),
                         [&](const FishKind& k) { return k.art == std::string(kKinds[kind].base); });
        if (gameKind == std::end(::kFishKinds)) {
            std::fprintf(stderr, "assetgen: the drawn fish \"%s\" is no kind of the game\n",
                         kKinds[kind].base);
            std::abort();
        }
        for (int sh = 0; sh < 2; ++sh)
            jobs.push_back([kind, sh, batch = gameKind->atlas](Pack& pack) {
                std::string stem = fishAtlasFile(batch, sh != 0, "");
                AtlasPlan plan;
                plan.plist = stem + ".plist";
                plan.texture = stem + ".png";
                // Mix the formats and rotation so both reader paths meet real data.
                plan.format = (batch % 2) ? 2 : 3;
                plan.rotate = (batch % 4 == 3) ? Rotate::Alternate : Rotate::Never;
                std::vector<AtlasFrame> frames;
                std::string base = std::string(kKinds[kind].base) + (sh ? "_sh" : "");
                for (int f = 1; f <= 12; ++f) {
                    frames.push_back({base + std::to_string(f) + ".png", drawFishFrame(kind, sh != 0, f)});
                    frames.push_back(
                        {"edge_" + base + std::to_string(f) + ".png", drawFishEdge(kind, sh != 0, f)});
                }
                writeAtlas(pack, plan, std::move(frames));
            });
    }
}

} // namespace ag
