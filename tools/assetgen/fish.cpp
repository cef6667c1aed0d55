// The thirteen fish kinds: one parametric side-view fish with per-kind shape, fins,
// markings and extras, animated by tail, fins and mouth. Here the frames are put together from
// the parts, fitted to their boxes, given their danger rims and queued as jobs.
#include "tools/assetgen/fish.hpp"
#include "src/fish/fish_kinds.hpp"
#include "tools/assetgen/fish_parts.hpp"

#include "tools/assetgen/atlas_writer.hpp"
#include "tools/assetgen/jobs.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace ag {

using namespace fishart;

namespace {

// Long on purpose: one fish painted back to front (fins, tail and bill behind, body, face, near
// fin, lure, mouth); the order of strokes is the picture, so it reads top to bottom as drawn.
void drawFish(cairo_t* cr, const Kind& k, bool sh, int frame, double W, double H) {
    const Palette p = paletteOf(k, sh);
    bool biting = frame >= 8;
    // Swim: seven evenly spaced phases of one beat. Bite: open, wide, wider, closing, shut.
    static const double kOpen[5] = {0.45, 0.85, 1.0, 0.55, 0.1};
    double open = biting ? kOpen[frame - 8] : 0.0;
    // Seven swim frames split one beat evenly, so the frame after the seventh would equal the
    // first and the loop closes. The five bite frames make a full beat of their own and start from
    // the pose of frame 1.
    double phase = biting ? (frame - 8) * 2 * M_PI / 5 : (frame - 1) * 2 * M_PI / 7;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (k.tail == Tail::Shrimp) {
        drawShrimp(cr, k, p, W, H, phase, open);
        return;
    }
    // The body rises and falls by 0.6 units with the beat. The parts placed through b move with
    // it.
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
        // The shark's fin is taller and stands nearer the middle, while other kinds get a low one
        // further back. Its base lies 2 units inside the outline, where the body will cover it.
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
    // The lower fin runs one radian ahead of the upper, so the two do not ripple in step.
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
            // The finlets run from 0.83 to 0.97 of the length, and their height comes from the
            // curves, so they follow the narrowing body.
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
    // The tail goes down before the body, which then covers its root.
    drawTail(cr, k, b, p, W, H, phase);
    if (name == "lion") {
        // Feathery fan of pectoral rays spreading behind the head.
        for (int i = 0; i < 9; ++i) {
            // Angles from about 0.5 to 2.26 radians point downwards, from the tail side round to
            // the head side. The small phase offset lets the rays stir one after another.
            double a = 0.5 + i * 0.22 + 0.08 * std::sin(phase + i * 0.5);
            double r = H * (0.42 - 0.01 * i);
            double bx = b.xAt(0.32), by = b.cy + b.hb * 0.3;
            double tx = bx + r * std::cos(a), ty = by + r * std::sin(a) * 0.9;
            cairo_move_to(cr, bx, by);
            cairo_curve_to(cr, bx + r * 0.3, by + r * 0.1, tx - r * 0.2, ty - r * 0.2, tx, ty);
            setColor(cr, withAlpha(p.fin, 0.55));
            cairo_set_line_width(cr, 4.5 * u);
            // The same curve is stroked twice: wide and translucent for the feathery web, then
            // thin for the ray itself, so the first stroke must keep it.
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
        // The first gradient is released before g is replaced, otherwise it would leak.
        cairo_pattern_destroy(g);
        // Countershading with a crisp line between back and belly.
        g = cairo_pattern_create_linear(0, b.cy - b.ht, 0, b.cy + b.hb);
        cairo_pattern_add_color_stop_rgba(g, 0, p.back.r * 0.85, p.back.g * 0.85, p.back.b * 0.85, 1);
        cairo_pattern_add_color_stop_rgba(g, 0.5, p.back.r, p.back.g, p.back.b, 1);
        // Back turns into belly within 0.08 of the height, which is what makes the line look
        // crisp.
        cairo_pattern_add_color_stop_rgba(g, 0.58, p.belly.r, p.belly.g, p.belly.b, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, p.belly.r, p.belly.g, p.belly.b, 1);
    } else if (name == "orca") {
        cairo_pattern_destroy(g);
        g = vgrad(b.cy - b.ht, b.cy + b.hb, shade(p.back, 1.08), p.back);
    }
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The clip confines the markings, the light and the gills to the body. It is lifted before the
    // outline is stroked, since it would cut away the outer half of that line.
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
    // Paints the whole clipped area, and the gradient fades to nothing at half the body's length
    // from its centre.
    cairo_paint(cr);
    cairo_pattern_destroy(hl);
    // Gill arc.
    if (name != "orca") {
        setColor(cr, withAlpha(shade(p.back, 0.5), 0.6));
        cairo_set_line_width(cr, 1.1 * u);
        double gx = b.xAt(k.eyeX + 0.12);
        if (name == "shark") {
            for (int i = 0; i < 4; ++i) {
                // Four slits between 0.26 and 0.35 of the length replace the single arc of the
                // other kinds.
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
    // This replaces the height worked out from the table, so changing eyeY in the angler's row
    // does not move its eye.
    if (name == "angler")
        ey = b.cy - b.ht * 0.55;
    setColor(cr, hex(0xFFFFFF));
    cairo_arc(cr, ex, ey, er, 0, 2 * M_PI);
    cairo_fill_preserve(cr);
    setColor(cr, shade(p.back, 0.35));
    cairo_set_line_width(cr, 0.9 * u);
    cairo_stroke(cr);
    setColor(cr, sh ? hex(0x5A0E6E) : hex(0x101018));
    // The pupil sits a little towards the snout, so the fish looks where it swims.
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
        // The fin swings between 0.1 and 0.6 radians. The added 1.2 keeps it out of step with the
        // tail.
        double a = 0.35 + 0.25 * std::sin(phase + 1.2);
        double len = (name == "shark" ? H * 0.32 : name == "orca" ? H * 0.22 : H * 0.2);
        // The lion already has its fan of rays behind the body, so this fin is kept short.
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
        // The stalk starts on the body curve, while the bulb hangs above the snout and sways 2
        // units either way. The bulb is painted after the stalk and covers its end.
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
            // Fourteen pairs from 0.12 to 0.965 of the length, rooted on the curves and leaning
            // slightly backwards.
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
    // mouthDepth counts from the nose. For the shark at its table size that is 2 + 95.2 * 0.21,
    // about x 22. mouthY is measured against the back's height even when it points down.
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
    // The clip keeps the erasing wedge off the fins and the tail, which were painted earlier and
    // lie outside the body.
    cairo_save(cr);
    bodyPath(cr, b);
    cairo_clip(cr);
    drawMouth(cr, k, b, p, nose, apex, open);
    cairo_restore(cr);
    // The bill comes after the cut, so the open mouth does not take a piece out of it.
    if (name == "marlin")
        drawBill(cr, b, k, p, open);
}

// How a kind is drawn into its frame: drawn at (dw, dh), scaled by s and moved by (tx, ty) so the
// ink of all twelve frames together fills the frame less a one-pixel margin.
struct Fit {
    // A drawing point x ends up at tx + s * x in the frame, and y likewise. dw and dh are the size
    // handed to drawFish.
    double dw, dh, s, tx, ty;
};

struct InkBox {
    // Starts inside out, so the first inked pixel sets all four sides. x1 and y1 lie one past the
    // last inked pixel, which makes x1 - x0 the width.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
};

// Draws the twelve frames at the given size and returns the box that holds the ink of them all.
// Using one box for the whole set keeps the fish from jumping between frames.
InkBox inkOfFrames(const Kind& k, bool sh, double dw, double dh) {
    // Fins, bill and lure may pass the edge of the drawing. The border is half the longer side, 62
    // for a drawing 124 wide, so such ink is measured and not cut off.
    const int pad = int(std::ceil(std::max(dw, dh) * 0.5));
    InkBox box;
    for (int f = 1; f <= 12; ++f) {
        // Measured at scale 1 in every pack, so the 2x pack draws the very same fit.
        Image img(int(std::ceil(dw)) + 2 * pad, int(std::ceil(dh)) + 2 * pad, 1);
        cairo_translate(img.cr(), pad, pad);
        drawFish(img.cr(), k, sh, f, dw, dh);
        // Cairo may hold drawing back, so it must be flushed before pixels are read directly.
        img.flush();
        // Any alpha above 0 counts as ink, including soft edges and the outer part of a glow. The
        // border is subtracted to get back to drawing coordinates.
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
    // If the ink of a 120 wide frame measures 110, the drawing becomes 120 * 118 / 110, about
    // 128.7 wide.
    const double dw = W * (W - 2 * m) / (first.x1 - first.x0);
    const double dh = H * (H - 2 * m) / (first.y1 - first.y0);
    // Measured again because the fixed margins and the pen, which follows the height alone, keep
    // the ink from growing in exact proportion.
    InkBox ink = inkOfFrames(k, sh, dw, dh);
    const double iw = ink.x1 - ink.x0, ih = ink.y1 - ink.y0;
    // The smaller ratio is used, so the ink fits on both axes and one of them fills its space.
    const double sc = std::min((W - 2 * m) / iw, (H - 2 * m) / ih);
    // The offsets centre the ink: its left edge lands at (W - sc * iw) / 2, which is at least the
    // margin of 1.
    return {dw, dh, sc, (W - sc * iw) / 2 - sc * ink.x0, (H - sc * ih) / 2 - sc * ink.y0};
}

// Jobs draw in parallel; each kind's fit is worked out once, by whichever job needs it first.
const Fit& fitOf(int kind, bool sh) {
    // The flags and fits are shared by the threads. call_once makes latecomers wait until the fit
    // is stored, so none reads it half written. A fit costs 24 drawings, so it is worth keeping.
    // sh serves as index 0 or 1.
    static std::once_flag once[kFishKinds][2];
    static Fit fits[kFishKinds][2];
    std::call_once(once[kind][sh], [&] { fits[kind][sh] = computeFit(kKinds[kind], sh); });
    return fits[kind][sh];
}

// The translation comes before the scale, so tx and ty count in frame units. The mouth still
// erases what lies on the target, so callers supply an empty image or a group.
void drawFitted(cairo_t* cr, int kind, bool sh, int frame) {
    const Fit& f = fitOf(kind, sh);
    cairo_save(cr);
    cairo_translate(cr, f.tx, f.ty);
    cairo_scale(cr, f.s, f.s);
    drawFish(cr, kKinds[kind], sh, frame, f.dw, f.dh);
    cairo_restore(cr);
}

} // namespace

// kind must be a valid row of kKinds, as it is here and in the functions below that take a kind.
const char* fishBase(int kind) {
    return kKinds[kind].base;
}

// Letters must match exactly, capitals included. Returns -1 for an unknown name, which addFishJobs
// uses to detect a missing drawing.
int fishKindByBase(const std::string& base) {
    for (int i = 0; i < kFishKinds; ++i)
        if (base == kKinds[i].base)
            return i;
    return -1;
}

// Gives the size at 1x, before any scale.
void fishFrameSize(int kind, int& w, int& h) {
    w = kKinds[kind].w;
    h = kKinds[kind].h;
}

// Fits the whole frame into the rectangle, keeps its proportions and centres it. The shark in a
// 100 by 100 box is scaled by 0.806 to 100 by 51.6 and starts 24.2 below the top.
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

// The image is new and empty, so the mouth can be cut straight into it without a group.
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

// Long on purpose: the rim's passes (solid body, spikes, dark line, light band, glow) run in one
// order over shared buffers; split, each step would need the whole set of buffers handed to it.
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

// Checks that game kinds and drawings match in both directions, and stops the program if they do
// not, before any job of this function is queued. Then it adds two jobs for each kind, one for
// each colour set.
void addFishJobs(std::vector<Job>& jobs) {
    // The game's kind table gives each kind's art name and atlas; each drawing here is of one of
    // its kinds, and each of its kinds has a drawing.
    for (const FishKind& gameKind : ::kFishKinds)
        if (fishKindByBase(gameKind.art) < 0) {
            std::fprintf(stderr, "assetgen: no drawing of the fish kind \"%s\"\n", gameKind.art);
            std::abort();
        }
    // Inside this namespace the plain name kFishKinds is the number of drawings. With the leading
    // colons it is the game's own table.
    for (int kind = 0; kind < kFishKinds; ++kind) {
        const auto* gameKind =
            std::find_if(std::begin(::kFishKinds), std::end(::kFishKinds),
                         [&](const FishKind& k) { return k.art == std::string(kKinds[kind].base); });
        if (gameKind == std::end(::kFishKinds)) {
            std::fprintf(stderr, "assetgen: the drawn fish \"%s\" is no kind of the game\n",
                         kKinds[kind].base);
            std::abort();
        }
        // The job runs after these loops have moved on, so it captures kind, sh and the atlas
        // number by value.
        for (int sh = 0; sh < 2; ++sh)
            jobs.push_back([kind, sh, batch = gameKind->atlas](Pack& pack) {
                std::string stem = fishAtlasFile(batch, sh != 0, "");
                AtlasPlan plan;
                plan.plist = stem + ".plist";
                plan.texture = stem + ".png";
                // Mix the formats and rotation so both reader paths meet real data.
                plan.format = (batch % 2) ? 2 : 3;
                // Batches 3, 7 and so on rotate alternate frames. Those numbers are odd, so the
                // rotated atlases all have format 2.
                plan.rotate = (batch % 4 == 3) ? Rotate::Alternate : Rotate::Never;
                std::vector<AtlasFrame> frames;
                std::string base = std::string(kKinds[kind].base) + (sh ? "_sh" : "");
                // Adds 24 frames, a fish and its edge for each of the twelve numbers that drawFish
                // accepts. The names look like shark_sh1.png and edge_shark_sh1.png.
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
