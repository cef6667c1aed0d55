// The fish's markings, the shrimp, the marlin's bill and the mouth.
#include "tools/assetgen/fish_parts.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace ag::fishart {

// Long on purpose: one switch over the marking styles, each drawn in stroke order over the body
// clip; every case is a picture of its own and the order of strokes is the picture.
void drawMarkings(cairo_t* cr, const Kind& k, const Body& b, const Palette& p, double H, bool sh) {
    double u = b.unit;
    switch (k.marking) {
    case Marking::Stripes: {
        // The lion shares the stripe style but gets seven narrow stripes where the other kind gets
        // four wide ones. With four, they start at 0.18, 0.38, 0.58 and 0.78 of the body length.
        bool lion = std::string(k.base) == "lion";
        int n = lion ? 7 : 4;
        for (int i = 0; i < n; ++i) {
            double x = b.xAt(0.18 + 0.8 * i / n);
            double w = lion ? b.L * 0.055 : b.L * 0.1;
            setColor(cr, withAlpha(p.mark, lion ? 0.85 : 0.9));
            // The stripes run a full H above and below the midline, well past the body, and rely
            // on the clip to end them at the outline.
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
            // Each bar is a slanted band 3 units wide, leaning tailwards as it comes down from the
            // back and ending just above the midline. The nine start between 0.25 and 0.85 of the
            // length.
            cairo_move_to(cr, x, b.cy - b.ht);
            cairo_line_to(cr, x + 4 * u, b.cy - b.ht * 0.1);
            cairo_line_to(cr, x + 1 * u, b.cy - b.ht * 0.1);
            cairo_line_to(cr, x - 3 * u, b.cy - b.ht);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
        break;
    case Marking::Spots: {
        // The seed depends on the kind's name alone, not on the frame, so the spots hold their
        // place on the body through the animation. Every spot draws x, y and radius in that order;
        // an extra or moved draw would shift the spots that follow.
        Rng rng(seedOf(k.base));
        for (int i = 0; i < 22; ++i) {
            double x = b.xAt(rng.range(0.3, 0.95));
            // The range ends at a fifth of the way down the lower half, which leaves the belly
            // without spots.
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
        // The larger accent disc goes first, so the mark disc on top leaves a ring of 0.35 r. At H
        // 84, r is about 10 and the ring about 3.5 wide.
        cairo_arc(cr, x, y, r * 1.35, 0, 2 * M_PI);
        cairo_fill(cr);
        setColor(cr, p.mark);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_fill(cr);
        break;
    }
    case Marking::Orca: {
        setColor(cr, p.belly);
        // The white area begins low at the snout, climbs over the midline near 0.62 of the length
        // and drops again. Its lower side lies at 1.2 hb, below the belly, so the clip and not
        // this path forms the bottom edge.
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
        // A unit circle under an uneven scale becomes an ellipse. Its points are fixed when added,
        // so the fill after the restore still paints the ellipse.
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
        // Rows are 4.8 units apart and columns 6, and odd rows shift by half a column so the
        // scales interlock. row & 1 is also 1 for negative odd rows such as -5.
        for (int row = -5; row <= 5; ++row)
            for (int col = 0; col < 20; ++col) {
                double x = b.xAt(0.3) + col * s + ((row & 1) ? s / 2 : 0);
                double y = b.cy + row * s * 0.8;
                // Without a new sub-path, cairo_arc would draw a straight line from the end of the
                // previous scale to the start of this one.
                cairo_new_sub_path(cr);
                cairo_arc(cr, x, y, s * 0.55, -M_PI / 2, M_PI / 2);
            }
        // One stroke for the whole grid keeps the tone even; stroking scale by scale would darken
        // the translucent colour wherever two arcs overlap.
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
        // The first curve is the upper edge out to the tail root, the second brings the lower edge
        // back to mid-body, and the third returns to the start, leaving body colour showing
        // beneath the sweep.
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
        // The marlin also gets eight thin slanted bars, in the colour set for the side line, from
        // 0.3 to 0.86 of the length.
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
            // The glow fades to alpha 0 exactly at the radius of the disc filled below, so no hard
            // rim shows. These colours are fixed and do not follow the palette, and being drawn
            // last they lie over the markings.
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

// Paints from back to front: tail fan, legs, segments, antennae, eye, mandibles. Its unit is H /
// 45, unlike the H / 80 of makeBody, so lengths in units are not comparable between the two.
void drawShrimp(cairo_t* cr, const Kind& k, const Palette& p, double W, double H, double phase, double open) {
    double u = H / 45.0;
    double cy = H * 0.5;
    // drawTail reads only unit, xp and cy from the body, so only these are set. If it came to use
    // another field, that would have to be filled in here as well.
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
        // The offset of 0.9 per leg makes the strokes follow one another as a wave instead of
        // beating together.
        double a = 0.5 * std::sin(phase + i * 0.9);
        cairo_move_to(cr, x, cy + 6 * u);
        cairo_line_to(cr, x + 6 * u * std::sin(a), cy + 6 * u + 9 * u * std::cos(a));
    }
    cairo_stroke(cr);
    // Segmented, slightly curled body from head (left) to tail (right).
    int segs = 7;
    // Runs from tail to head so that each segment overlaps the one behind it and the head ends up
    // on top.
    for (int i = segs - 1; i >= 0; --i) {
        double t = double(i) / (segs - 1);
        double x = W * 0.16 + t * (b.xp - W * 0.16);
        double y = cy - std::sin(t * M_PI) * 3 * u + 0.8 * u * std::sin(phase + t * 3);
        // Segments taper towards the tail: ry goes from 8.5 to 5 units, and rx reaches 4 at the
        // last one. The head has its own rx of 9, which makes it longer than the rest.
        double rx = (i == 0 ? 9 : 6.0 - t * 2) * u, ry = (8.5 - t * 3.5) * u;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // The scale is undone before the outline is stroked; otherwise the pen would be stretched
        // along with the ellipse and the line would vary in width.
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
        // With the mouth shut the two tips are 3 units apart in height; at open 1 spread rises
        // from 0.25 to 0.75 and the gap to 9.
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
        // The tips stay 1 pixel inside the left edge and part as open grows: at 0.5 they lie 5
        // units apart, at 1 they lie 9 apart.
        cairo_line_to(cr, W * 0.0 + 1, cy + 2 * u - 4 * u * open);
        cairo_move_to(cr, W * 0.07, cy + 3 * u);
        cairo_line_to(cr, W * 0.0 + 1, cy + 3 * u + 4 * u * open);
        cairo_stroke(cr);
    }
}

void drawBill(cairo_t* cr, const Body& b, const Kind& k, const Palette& p, double open) {
    double u = b.unit;
    // The bill's base sits 4 units behind the nose so that it overlaps the head. It is also the
    // pivot: a positive turn lifts the tip, which points left, as the mouth opens.
    Pt n{b.xn + 4 * u, b.cy + k.noseDy * b.ht};
    cairo_save(cr);
    cairo_translate(cr, n.x, n.y);
    cairo_rotate(cr, open * 0.3);
    cairo_move_to(cr, 0, -2.5 * u);
    // Local x 1 - n.x is x 1 before the translation, so the unrotated bill ends just inside the
    // left edge. With n.x at 25 it is 24 long. The room for it comes from noseExtra, which moves
    // the nose right in makeBody.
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

// apex is the corner of the mouth and nose its front end. A shut mouth is a line with optional
// teeth and returns early; an open one cuts a wedge out of the picture, so the head must already
// be painted by then.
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
    // open 1 gives each jaw 0.6 rad, about 34 degrees, from the midline. The factor 1.3 on the
    // vertical part widens the gape further.
    double spreadA = open * 0.6;
    double reach = (apex.x - nose.x) + 8 * u;
    Pt up{apex.x - reach * std::cos(spreadA), apex.y - reach * std::sin(spreadA) * 1.3};
    Pt dn{apex.x - reach * std::cos(spreadA), apex.y + reach * std::sin(spreadA) * 1.3};
    cairo_save(cr);
    // CLEAR makes the wedge transparent instead of painting it, and it erases whatever the surface
    // holds there, not just the fish.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_move_to(cr, apex.x, apex.y);
    // The cut runs 20 units past the jaw ends so that no sliver of the snout is left standing in
    // front of the gape.
    cairo_line_to(cr, up.x - 20 * u, up.y - 6 * u * open);
    cairo_line_to(cr, dn.x - 20 * u, dn.y + 6 * u * open);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Brings back the normal operator; under CLEAR the throat, lips and teeth below would erase
    // instead of paint.
    cairo_restore(cr);
    // Throat and lips.
    auto along = [&](Pt a, Pt c, double t) { return Pt{a.x + (c.x - a.x) * t, a.y + (c.y - a.y) * t}; };
    // The throat fills only the inner 55 percent of the jaws, so the front of the gape stays
    // see-through.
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
            // Places the tooth pairs at 0.52, 0.74 and 0.96 of the way along the jaws. Upper teeth
            // point down and lower ones up, about 3.5 units each.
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

} // namespace ag::fishart
