// What the fish drawings share across their files: the per-kind shape table, the body outline
// and the fin, tail and marking strokes that the frame drawing puts together.
#pragma once
#include "tools/assetgen/fish.hpp"

#include <vector>

namespace ag::fishart {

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

// The thirteen kinds, in this drawing's own order (see fishBase).
extern const Kind kKinds[kFishKinds];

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

Palette paletteOf(const Kind& k, bool sh);
Pt cubic(Pt a, Pt b, Pt c, Pt d, double t);
void poly(cairo_t* cr, const std::vector<Pt>& pts);
Body makeBody(const Kind& k, double W, double H, double bob);
void bodyPath(cairo_t* cr, const Body& b);
void finStyle(cairo_t* cr, const Palette& p, double unit, double alpha = 0.92);
void finRays(cairo_t* cr, const Palette& p, double unit, Pt base0, Pt base1, const std::vector<Pt>& tips);
// A fin rising from the body edge between two body x positions; sign -1 on the back, +1 underneath.
void edgeFin(cairo_t* cr, const Body& b, const Palette& p, double x0, double x1, double height, double sweep,
             int sign, double wave, bool spiky);
void drawTail(cairo_t* cr, const Kind& k, const Body& b, const Palette& p, double W, double H, double phase);
void drawMarkings(cairo_t* cr, const Kind& k, const Body& b, const Palette& p, double H, bool sh);
void drawShrimp(cairo_t* cr, const Kind& k, const Palette& p, double W, double H, double phase, double open);
void drawBill(cairo_t* cr, const Body& b, const Kind& k, const Palette& p, double open);
void drawMouth(cairo_t* cr, const Kind& k, const Body& b, const Palette& p, Pt nose, Pt apex, double open);

} // namespace ag::fishart
