/*
 * Draws the interface's buttons, panels, captions and icons with cairo, purely from coordinates
 * and colours. The functions that return an Image create their own canvas and paint it from back
 * to front; the others paint onto a context the caller passes in. A button takes its icon as a
 * callable with context, centre and size, and runs it once the face is painted. Each icon ends
 * with a fill or stroke that empties cairo's current path, so the next shape starts clean, but
 * colour, line width, cap and join may stay changed for the caller.
 */
#include "tools/assetgen/ui.hpp"

#include <cmath>

namespace ag {

// The picture has the same size in both states; only the face moves down when pressed. For h = 60
// the face is 60 - 6 - 3 = 51 high and spans 3 to 54 when up, 6 to 57 when pressed, where the
// lip's lower edge was. An empty icon centres the label alone, and a fontSize of 0 or less means
// half the face height, here 25.5.
Image pillButton(int w, int h, const std::string& label, Rgb base, bool pressed, const IconFn& icon,
                 double fontSize) {
    Image img(w, h);
    cairo_t* cr = img.cr();
    double inset = 3, drop = pressed ? 3 : 0;
    Rgb b = pressed ? shade(base, 0.72) : base;
    double r = (h - 2 * inset) / 2;
    // Drop shadow / bottom lip.
    if (!pressed) {
        roundedRect(cr, inset, inset + 3, w - 2 * inset, h - 2 * inset - 3, r);
        setColor(cr, shade(base, 0.45));
        cairo_fill(cr);
    }
    double top = inset + drop, bh = h - 2 * inset - 3;
    roundedRect(cr, inset, top, w - 2 * inset, bh, r);
    // The final true keeps the path after the fill, so the stroke below can outline the same
    // shape.
    fillVGrad(cr, top, top + bh, shade(b, 1.25), shade(b, 0.85), true);
    // Taken from base rather than b, so the outline has the same colour in both states.
    setColor(cr, shade(base, 0.35));
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    if (!pressed) {
        // Gloss on the upper half.
        roundedRect(cr, inset + r * 0.5, top + 3, w - 2 * inset - r, bh * 0.42, bh * 0.21);
        fillVGrad(cr, top + 3, top + 3 + bh * 0.42, hex(0xFFFFFF, 0.55), hex(0xFFFFFF, 0.08));
    } else {
        // Inner shadow at the top edge.
        roundedRect(cr, inset + 2, top + 1, w - 2 * inset - 4, bh * 0.3, bh * 0.15);
        fillVGrad(cr, top + 1, top + bh * 0.3, hex(0x000000, 0.25), hex(0x000000, 0));
    }
    double fs = fontSize > 0 ? fontSize : bh * 0.5;
    double cx = w / 2.0, cy = top + bh / 2;
    if (icon) {
        double is = bh * 0.62;
        // cairo measures text with the font currently selected on the context, so this must come
        // before the extents call.
        selectFont(cr, Font::SansBold, fs);
        cairo_text_extents_t e;
        cairo_text_extents(cr, label.c_str(), &e);
        // Icon, 8 pixel gap and label are centred as one group. With a 31.62 icon and a label
        // advance of 70 the group is 109.62 wide; on a 260 wide button it starts at 75.19 and the
        // label's centre falls at 149.81.
        double total = is + 8 + e.x_advance;
        double x0 = cx - total / 2;
        icon(cr, x0 + is / 2, cy, is);
        drawText(cr, label, x0 + is + 8 + e.x_advance / 2, cy, fs, hex(0xFFFFFF), shade(base, 0.3), 2.4,
                 Font::SansBold, w - is - 30);
    } else {
        drawText(cr, label, cx, cy, fs, hex(0xFFFFFF), shade(base, 0.3), 2.4, Font::SansBold, w - 2 * r);
    }
    if (pressed) {
        // Painted last, so the tint dims the icon and label together with the face.
        roundedRect(cr, inset, top, w - 2 * inset, bh, r);
        setColor(cr, hex(0x000000, 0.12));
        cairo_fill(cr);
    }
    return img;
}

// For d = 60 the lip is a disc of radius 27 centred at y = 32, and the face a disc of radius 26
// centred at 29.5, or at 31.5 when pressed. The 3 pixel margin in r leaves room for the lip and
// the outline inside the square picture.
Image roundButton(int d, Rgb base, bool pressed, const IconFn& icon) {
    Image img(d, d);
    cairo_t* cr = img.cr();
    double c = d / 2.0, r = d / 2.0 - 3;
    Rgb b = pressed ? shade(base, 0.7) : base;
    if (!pressed) {
        cairo_arc(cr, c, c + 2, r, 0, 2 * M_PI);
        setColor(cr, shade(base, 0.4));
        cairo_fill(cr);
    }
    double cy = c + (pressed ? 1.5 : -0.5);
    cairo_arc(cr, c, cy, r - 1, 0, 2 * M_PI);
    // The small inner circle sits up and to the left of the centre, which puts the lightest spot
    // there and darkens the face towards its rim.
    cairo_pattern_t* g = cairo_pattern_create_radial(c - r * 0.3, cy - r * 0.4, r * 0.1, c, cy, r);
    Rgb l = shade(b, 1.35), dk = shade(b, 0.8);
    cairo_pattern_add_color_stop_rgb(g, 0, l.r, l.g, l.b);
    cairo_pattern_add_color_stop_rgb(g, 1, dk.r, dk.g, dk.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so releasing ours here does not affect
    // the source already set.
    cairo_pattern_destroy(g);
    setColor(cr, shade(base, 0.35));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (icon)
        icon(cr, c, cy, r * 1.1);
    if (!pressed) {
        cairo_save(cr);
        cairo_translate(cr, c, cy - r * 0.45);
        cairo_scale(cr, r * 0.65, r * 0.35);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // The path keeps its squashed shape once the matrix is restored, and the gradient below
        // can then use plain picture coordinates.
        cairo_restore(cr);
        fillVGrad(cr, cy - r * 0.8, cy - r * 0.1, hex(0xFFFFFF, 0.5), hex(0xFFFFFF, 0.05));
    }
    return img;
}

// The shadow reaches down to y + h while the face stops at y + h - 5, so a dark edge shows below
// the border. With y = 0 and h = 420 the face spans 2 to 415 and the shadow ends at 420; content
// has to allow for that lower margin.
void drawPanel(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom, Rgb border,
               double radius) {
    roundedRect(cr, x + 2, y + 5, w - 4, h - 5, radius);
    setColor(cr, hex(0x000000, 0.35));
    cairo_fill(cr);
    roundedRect(cr, x + 2, y + 2, w - 4, h - 7, radius);
    fillVGrad(cr, y, y + h, top, bottom, true);
    setColor(cr, border);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // Runs 7 pixels inside the face edge on all four sides; the height shrinks by 21 rather than
    // 18 because the face itself ends 5 pixels above the bottom.
    roundedRect(cr, x + 9, y + 9, w - 18, h - 21, radius * 0.7);
    setColor(cr, hex(0xFFFFFF, 0.25));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Bubbles in the corners for the underwater look.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_arc(cr, x + w - 26, y + h - 30, 6, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, x + w - 40, y + h - 22, 3.5, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, x + 24, y + 26, 4, 0, 2 * M_PI);
    cairo_fill(cr);
}

// The title's centre is fixed at y = 34 whatever the panel height; an empty title leaves the panel
// bare.
Image panel(int w, int h, Rgb top, Rgb bottom, Rgb border, const std::string& title) {
    Image img(w, h);
    cairo_t* cr = img.cr();
    drawPanel(cr, 0, 0, w, h, top, bottom, border);
    if (!title.empty())
        drawText(cr, title, w / 2.0, 34, 28, hex(0xFFE066), hex(0x4A2A00), 3, Font::SansBold, w - 60);
    return img;
}

Image textPicture(int w, int h, const std::string& text, double size, Rgb fill, Rgb outline, Font font) {
    Image img(w, h);
    cairo_t* cr = img.cr();
    // The shadow is the same text offset by 2 and 3 pixels, and must be drawn first to lie
    // beneath. Its outline width matches the real text's, 4 pixels at size 50, so both have the
    // same silhouette.
    drawText(cr, text, w / 2.0 + 2, h / 2.0 + 3, size, hex(0x000000, 0.35), hex(0x000000, 0.35), size * 0.08,
             font, w - 10);
    drawText(cr, text, w / 2.0, h / 2.0, size, fill, outline, size * 0.08, font, w - 10);
    return img;
}

// Here r is a radius, so the coin is 2r wide. A button hands its icon size straight through, so a
// coin passed directly comes out twice as wide as that size.
void iconCoin(cairo_t* cr, double cx, double cy, double r) {
    cairo_arc(cr, cx, cy + r * 0.08, r, 0, 2 * M_PI);
    setColor(cr, hex(0xB7791F));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    fillVGrad(cr, cy - r, cy + r, hex(0xFFE58A), hex(0xF0A800), true);
    setColor(cr, hex(0x8A5A00));
    // The floor of one pixel keeps the rim visible on small coins: r = 8 would otherwise give 0.8.
    cairo_set_line_width(cr, std::max(1.0, r * 0.1));
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r * 0.72, 0, 2 * M_PI);
    setColor(cr, hex(0xC98A00, 0.8));
    cairo_set_line_width(cr, std::max(1.0, r * 0.08));
    cairo_stroke(cr);
    star(cr, cx, cy, r * 0.45, r * 0.2, 5);
    setColor(cr, hex(0xFFF4C2));
    cairo_fill(cr);
}

// Two mirrored curves run from the bottom tip up to the notch and back; with r = 10 the tip is 9
// below the centre and the notch 4.5 above. The colour is a fifth parameter, so a button needs a
// wrapper that supplies it.
void iconHeart(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    cairo_move_to(cr, cx, cy + r * 0.9);
    cairo_curve_to(cr, cx - r * 1.4, cy - r * 0.1, cx - r * 0.7, cy - r * 1.1, cx, cy - r * 0.45);
    cairo_curve_to(cr, cx + r * 0.7, cy - r * 1.1, cx + r * 1.4, cy - r * 0.1, cx, cy + r * 0.9);
    cairo_close_path(cr);
    fillVGrad(cr, cy - r, cy + r, shade(c, 1.3), shade(c, 0.85), true);
    setColor(cr, shade(c, 0.4));
    cairo_set_line_width(cr, std::max(1.0, r * 0.12));
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.4, cy - r * 0.35);
    cairo_scale(cr, r * 0.22, r * 0.14);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);
}

// Points lie on a grid of u = s / 10 and reach 5u above and below the centre, so the bolt is s
// tall: s = 40 gives u = 4 and runs from cy - 20 to cy + 20.
void iconLightning(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    double u = s / 10;
    cairo_move_to(cr, cx + 1.5 * u, cy - 5 * u);
    cairo_line_to(cr, cx - 3 * u, cy + 0.8 * u);
    cairo_line_to(cr, cx - 0.2 * u, cy + 0.8 * u);
    cairo_line_to(cr, cx - 1.5 * u, cy + 5 * u);
    cairo_line_to(cr, cx + 3 * u, cy - 1 * u);
    cairo_line_to(cr, cx + 0.3 * u, cy - 1 * u);
    cairo_close_path(cr);
    fillVGrad(cr, cy - 5 * u, cy + 5 * u, shade(c, 1.4), c, true);
    setColor(cr, shade(c, 0.4));
    cairo_set_line_width(cr, std::max(1.0, 0.5 * u));
    // Round joins stop the sharp tips from growing long mitre spikes outside the icon's box.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void iconClock(cairo_t* cr, double cx, double cy, double r) {
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    fillVGrad(cr, cy - r, cy + r, hex(0xFFFFFF), hex(0xD9E6F2), true);
    setColor(cr, hex(0x2B4C7E));
    cairo_set_line_width(cr, std::max(1.0, r * 0.16));
    cairo_stroke(cr);
    cairo_set_line_width(cr, std::max(1.0, r * 0.08));
    // Twelve ticks 30 degrees apart, each its own move and line, so no stroke links one to the
    // next.
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        cairo_move_to(cr, cx + std::cos(a) * r * 0.75, cy + std::sin(a) * r * 0.75);
        cairo_line_to(cr, cx + std::cos(a) * r * 0.86, cy + std::sin(a) * r * 0.86);
    }
    // cairo applies line width and cap when it strokes, so the ticks must be stroked before the
    // hands change both.
    cairo_stroke(cr);
    cairo_set_line_width(cr, std::max(1.0, r * 0.14));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy - r * 0.6);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.42, cy + r * 0.1);
    cairo_stroke(cr);
    setColor(cr, hex(0xE63946));
    cairo_arc(cr, cx, cy, r * 0.1, 0, 2 * M_PI);
    cairo_fill(cr);
}

// Four curves go clockwise from the top point. The last two mirror the first two with their
// control points in reverse order, so a change to one side needs the same change on the other.
void iconShield(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    double u = s / 10;
    cairo_move_to(cr, cx, cy - 5 * u);
    cairo_curve_to(cr, cx + 2 * u, cy - 4 * u, cx + 3.5 * u, cy - 4 * u, cx + 4.2 * u, cy - 4 * u);
    cairo_curve_to(cr, cx + 4.2 * u, cy + 1 * u, cx + 2.5 * u, cy + 3.5 * u, cx, cy + 5 * u);
    cairo_curve_to(cr, cx - 2.5 * u, cy + 3.5 * u, cx - 4.2 * u, cy + 1 * u, cx - 4.2 * u, cy - 4 * u);
    cairo_curve_to(cr, cx - 3.5 * u, cy - 4 * u, cx - 2 * u, cy - 4 * u, cx, cy - 5 * u);
    cairo_close_path(cr);
    fillVGrad(cr, cy - 5 * u, cy + 5 * u, shade(c, 1.4), shade(c, 0.85), true);
    setColor(cr, shade(c, 0.35));
    cairo_set_line_width(cr, std::max(1.0, 0.5 * u));
    cairo_stroke(cr);
    star(cr, cx, cy - 0.3 * u, 2.3 * u, 1 * u, 5);
    setColor(cr, hex(0xFFF3B0));
    cairo_fill(cr);
}

void iconGrow(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    double u = s / 10;
    cairo_move_to(cr, cx, cy - 5 * u);
    cairo_line_to(cr, cx + 4.5 * u, cy - 0.5 * u);
    cairo_line_to(cr, cx + 1.8 * u, cy - 0.5 * u);
    cairo_line_to(cr, cx + 1.8 * u, cy + 4.5 * u);
    cairo_line_to(cr, cx - 1.8 * u, cy + 4.5 * u);
    cairo_line_to(cr, cx - 1.8 * u, cy - 0.5 * u);
    cairo_line_to(cr, cx - 4.5 * u, cy - 0.5 * u);
    cairo_close_path(cr);
    fillVGrad(cr, cy - 5 * u, cy + 5 * u, shade(c, 1.4), shade(c, 0.8), true);
    setColor(cr, shade(c, 0.35));
    cairo_set_line_width(cr, std::max(1.0, 0.5 * u));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// The padlock is not centred on cy: with strokes it reaches 5.2u above and 6.65u below. In lock(),
// s = 64 and cy = 40 make it span about 6.7 to 82.6 of an 84 high picture.
void iconLock(cairo_t* cr, double cx, double cy, double s) {
    double u = s / 10;
    // Shackle.
    cairo_new_path(cr);
    // With y pointing down, going from pi to 2 pi passes over the top, giving the arch; the right
    // leg continues from its end and the left leg is a separate piece.
    cairo_arc(cr, cx, cy - 1.5 * u, 2.8 * u, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + 2.8 * u, cy + 0.5 * u);
    cairo_move_to(cr, cx - 2.8 * u, cy + 0.5 * u);
    cairo_line_to(cr, cx - 2.8 * u, cy - 1.5 * u);
    setColor(cr, hex(0x4A5560));
    cairo_set_line_width(cr, 1.8 * u);
    // The same path is stroked twice, 1.8u dark and then 1.0u light, which leaves a 0.4u dark edge
    // on each side. The body, drawn later, covers the leg ends.
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0xC7D0D9));
    cairo_set_line_width(cr, 1.0 * u);
    cairo_stroke(cr);
    // Body.
    roundedRect(cr, cx - 4.3 * u, cy - 0.2 * u, 8.6 * u, 6.6 * u, 1.3 * u);
    fillVGrad(cr, cy, cy + 6.4 * u, hex(0xFFD95A), hex(0xD18B00), true);
    setColor(cr, hex(0x6B4400));
    cairo_set_line_width(cr, 0.5 * u);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy + 2.5 * u, 1.0 * u, 0, 2 * M_PI);
    setColor(cr, hex(0x4A2F00));
    cairo_fill(cr);
    cairo_move_to(cr, cx - 0.5 * u, cy + 3 * u);
    cairo_line_to(cr, cx + 0.5 * u, cy + 3 * u);
    cairo_line_to(cr, cx + 0.3 * u, cy + 4.8 * u);
    cairo_line_to(cr, cx - 0.3 * u, cy + 4.8 * u);
    cairo_close_path(cr);
    cairo_fill(cr);
    roundedRect(cr, cx - 3.6 * u, cy + 0.4 * u, 7.2 * u, 1.4 * u, 0.7 * u);
    setColor(cr, hex(0xFFFFFF, 0.45));
    cairo_fill(cr);
}

void iconNote(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    double u = s / 10;
    setColor(cr, c);
    cairo_save(cr);
    // Calls apply to points in reverse order, so the circle is squashed first and tilted second,
    // which gives a slanted oval note head.
    cairo_translate(cr, cx - 2.2 * u, cy + 3 * u);
    cairo_rotate(cr, -0.4);
    cairo_scale(cr, 1.9 * u, 1.4 * u);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, cx + 2.8 * u, cy + 2 * u);
    cairo_rotate(cr, -0.4);
    cairo_scale(cr, 1.9 * u, 1.4 * u);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 0.9 * u);
    // Both stems stand 1.7u right of their head's centre, within its 1.9u half-width, so they join
    // the heads. This open line also draws the upper edge of the beam, which the thicker stroke
    // below fills out.
    cairo_move_to(cr, cx - 0.5 * u, cy + 2.6 * u);
    cairo_line_to(cr, cx - 0.5 * u, cy - 4 * u);
    cairo_line_to(cr, cx + 4.5 * u, cy - 5 * u);
    cairo_line_to(cr, cx + 4.5 * u, cy + 1.6 * u);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.6 * u);
    cairo_move_to(cr, cx - 0.5 * u, cy - 3.4 * u);
    cairo_line_to(cr, cx + 4.5 * u, cy - 4.4 * u);
    cairo_stroke(cr);
}

void iconSpeaker(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    double u = s / 10;
    setColor(cr, c);
    cairo_move_to(cr, cx - 4.5 * u, cy - 1.6 * u);
    cairo_line_to(cr, cx - 2.2 * u, cy - 1.6 * u);
    cairo_line_to(cr, cx + 0.8 * u, cy - 4.2 * u);
    cairo_line_to(cr, cx + 0.8 * u, cy + 4.2 * u);
    cairo_line_to(cr, cx - 2.2 * u, cy + 1.6 * u);
    cairo_line_to(cr, cx - 4.5 * u, cy + 1.6 * u);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 0.9 * u);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 1; i <= 2; ++i) {
        // Starting a new sub-path keeps cairo from drawing a straight line from the end of one
        // wave to the start of the next.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + 0.8 * u, cy, i * 2.0 * u, -0.8, 0.8);
    }
    cairo_stroke(cr);
}

// Meant to go over an icon already drawn: the white stroke, 0.45u wider on each side, separates
// the red bar from whatever lies beneath.
void iconSlash(cairo_t* cr, double cx, double cy, double s) {
    double u = s / 10;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx - 4 * u, cy - 4 * u);
    cairo_line_to(cr, cx + 4 * u, cy + 4 * u);
    setColor(cr, hex(0xFFFFFF));
    cairo_set_line_width(cr, 2.2 * u);
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0xE63946));
    cairo_set_line_width(cr, 1.3 * u);
    cairo_stroke(cr);
}

void iconHand(cairo_t* cr, double tipX, double tipY, double s, bool pressing) {
    // A white cartoon hand pointing up, index fingertip at (tipX, tipY); s is its height.
    double u = s / 20;
    cairo_save(cr);
    cairo_translate(cr, tipX, tipY);
    cairo_new_path(cr);
    // Everything below the finger is placed relative to this length, so pressing shortens the
    // finger and moves palm, thumb and cuff up by 2.5u.
    double fingerLen = pressing ? 5.5 : 8;
    // Index finger.
    roundedRect(cr, -1.6 * u, 0, 3.2 * u, (fingerLen + 4) * u, 1.6 * u);
    // Palm with folded fingers.
    roundedRect(cr, -2.2 * u, (fingerLen + 0.5) * u, 9.5 * u, 8.5 * u, 2.8 * u);
    // Thumb.
    cairo_new_sub_path(cr);
    cairo_save(cr);
    cairo_translate(cr, -3.2 * u, (fingerLen + 4.5) * u);
    cairo_rotate(cr, 0.6);
    cairo_scale(cr, 1.6 * u, 3.2 * u);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Restored before the outline is stroked, because the pen is shaped by the matrix in force at
    // stroke time and would otherwise be stretched and tilted.
    cairo_restore(cr);
    setColor(cr, hex(0xFFFFFF));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x2B2D42));
    cairo_set_line_width(cr, 0.9 * u);
    cairo_stroke(cr);
    // Knuckle lines and cuff.
    cairo_set_line_width(cr, 0.6 * u);
    for (int i = 0; i < 3; ++i) {
        double x = 1.6 * u + i * 2.1 * u;
        cairo_move_to(cr, x, (fingerLen + 1) * u);
        cairo_line_to(cr, x, (fingerLen + 3.2) * u);
    }
    cairo_stroke(cr);
    roundedRect(cr, -1.8 * u, (fingerLen + 8.6) * u, 8.8 * u, 2.6 * u, 0.8 * u);
    setColor(cr, hex(0x4EA8DE));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x2B2D42));
    cairo_stroke(cr);
    // Back to the caller's coordinates, so the rays below have to add tipX and tipY themselves.
    cairo_restore(cr);
    if (pressing) {
        setColor(cr, hex(0xFFE066, 0.9));
        cairo_set_line_width(cr, 0.8 * u);
        for (int i = 0; i < 5; ++i) {
            // Fans five rays around straight up, from -1 to +1 radian in steps of 0.5. They reach
            // 3.8u above the tip, so rays and shortened hand together take about 3.8u + 16.7u =
            // 20.5u, close to s.
            double a = -M_PI / 2 + (i - 2) * 0.5;
            cairo_move_to(cr, tipX + std::cos(a) * 2.2 * u, tipY + std::sin(a) * 2.2 * u);
            cairo_line_to(cr, tipX + std::cos(a) * 3.8 * u, tipY + std::sin(a) * 3.8 * u);
        }
        cairo_stroke(cr);
    }
}

void iconStarShape(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    star(cr, cx, cy, r, r * 0.45, 5);
    fillVGrad(cr, cy - r, cy + r, shade(c, 1.35), shade(c, 0.85), true);
    setColor(cr, shade(c, 0.4));
    cairo_set_line_width(cr, std::max(1.0, r * 0.1));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// The arrow is 9u wide and 8u tall, centred on (cx, cy). Its outline is translucent black instead
// of a shade of c, so it darkens whatever colour is passed.
void iconArrowLeft(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    double u = s / 10;
    cairo_move_to(cr, cx - 4.5 * u, cy);
    cairo_line_to(cr, cx - 0.5 * u, cy - 4 * u);
    cairo_line_to(cr, cx - 0.5 * u, cy - 1.8 * u);
    cairo_line_to(cr, cx + 4.5 * u, cy - 1.8 * u);
    cairo_line_to(cr, cx + 4.5 * u, cy + 1.8 * u);
    cairo_line_to(cr, cx - 0.5 * u, cy + 1.8 * u);
    cairo_line_to(cr, cx - 0.5 * u, cy + 4 * u);
    cairo_close_path(cr);
    setColor(cr, c);
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x000000, 0.4));
    cairo_set_line_width(cr, 0.6 * u);
    cairo_stroke(cr);
}

} // namespace ag
