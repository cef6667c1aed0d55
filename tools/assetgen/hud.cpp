// Play HUD: captions, digit strips, growth bar, skill, pause and toggle buttons, clock plate.
#include "tools/assetgen/jobs.hpp"
#include "tools/assetgen/ui.hpp"

#include <cmath>

namespace ag {

namespace {

// A translucent rounded plate the read-outs sit on.
void plate(cairo_t* cr, double w, double h) {
    // The 2 pixel inset leaves room for the 2 wide outline, which reaches 1 pixel outside the
    // path. A radius of half the inner height gives half-round ends, 18 for a plate 40 high.
    roundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
    fillVGrad(cr, 2, h - 2, hex(0x0B3A66, 0.75), hex(0x06203D, 0.75), true);
    setColor(cr, hex(0x9FE3FF, 0.9));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The sheen covers only the upper part: at h 40 it is 14.4 high with a radius of 7.04, so its
    // ends are almost half-round too.
    roundedRect(cr, 6, 4, w - 12, (h - 8) * 0.45, (h - 8) * 0.22);
    setColor(cr, hex(0xFFFFFF, 0.12));
    cairo_fill(cr);
}

// Draws the digits 0 to 9 into equal cells, left to right, so digit d starts at x = cellW * d.
// With cells of 19 x 22 the strip is 190 x 22 and the 3 begins at 57.
Image digitStrip(int cellW, int cellH, Rgb top, Rgb bottom, Rgb outline) {
    Image img(cellW * 10, cellH);
    cairo_t* cr = img.cr();
    for (int d = 0; d < 10; ++d) {
        std::string s(1, char('0' + d));
        double cx = cellW * d + cellW / 2.0, cy = cellH / 2.0 + 0.5;
        double size = cellH * 1.05;
        selectFont(cr, Font::SansBold, size);
        cairo_font_extents_t fe;
        cairo_font_extents(cr, &fe);
        cairo_text_extents_t e;
        cairo_text_extents(cr, s.c_str(), &e);
        // Fit the glyph into its cell so no digit bleeds into its neighbour.
        double scale = std::min(1.0, (cellW - 3) / e.width);
        // The tighter of the two limits wins, and the cap of 1 means a glyph is shrunk but never
        // enlarged. The 3 pixels held back make room for the outline, which adds 1.2 on each side:
        // in a 19 wide cell the ink is at most 16 wide, 18.4 with its outline.
        scale = std::min(scale, (cellH - 3) / e.height);
        // The scale applies only while the path is laid down. Cairo keeps the path across the
        // restore, so the stroke below is 2.4 wide for each digit, however much its glyph was
        // shrunk.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, scale, scale);
        cairo_new_path(cr);
        // Puts the middle of the ink, not of the advance box, on the cell centre. With a bearing
        // of 1 and a width of 10 the text starts at -6, so its ink runs from -5 to 5.
        cairo_move_to(cr, -e.x_bearing - e.width / 2, -e.y_bearing - e.height / 2);
        cairo_text_path(cr, s.c_str());
        cairo_restore(cr);
        setColor(cr, outline);
        cairo_set_line_width(cr, 2.4);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The outline goes first and the path is kept, so the fill covers the inner half of the
        // stroke and the digit keeps its full weight.
        cairo_stroke_preserve(cr);
        // The gradient spans the cell rather than the glyph, which gives digits of different
        // heights the same shading.
        fillVGrad(cr, cy - cellH / 2.0, cy + cellH / 2.0, top, bottom);
    }
    return img;
}

// Plate widths keep neighbours apart: centres 130, 244, 388 and 560 on a 800-wide screen.
Image levelCaption() {
    // Centred at 130 this plate ends at 188, and the 106 wide lives plate centred at 244 begins at
    // 191. Only 3 pixels separate them, so a wider plate here needs the centres moved too.
    Image img(116, 40);
    cairo_t* cr = img.cr();
    plate(cr, 116, 40);
    drawText(cr, "LV", 19, 20, 15, hex(0xFFE066), hex(0x3A2300), 1.6);
    return img;
}

Image livesCaption() {
    Image img(106, 40);
    cairo_t* cr = img.cr();
    plate(cr, 106, 40);
    iconHeart(cr, 84, 21, 12, hex(0xFF4D6D));
    return img;
}

Image growthCaption() {
    // The bar (a separate picture, from x 361 on screen) is drawn over the trough at x 56..166, y 6..34.
    Image img(166, 40);
    cairo_t* cr = img.cr();
    plate(cr, 166, 40);
    iconGrow(cr, 22, 20, 24, hex(0x52D273));
    roundedRect(cr, 54, 5, 110, 30, 6);
    setColor(cr, hex(0x021024, 0.85));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x9FE3FF, 0.6));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Marks at each full point, the goal at 10.
    setColor(cr, hex(0xFFFFFF, 0.25));
    cairo_set_line_width(cr, 1);
    // The marks run from 66.3 to 148.7. They gather in one path, which the single stroke after the
    // loop draws.
    for (int i = 1; i < 10; ++i) {
        cairo_move_to(cr, 56 + i * 10.3, 30);
        cairo_line_to(cr, 56 + i * 10.3, 34);
    }
    cairo_stroke(cr);
    return img;
}

Image growthBar() {
    // The size matches the space kept in growthCaption: 56 to 166 across and 6 to 34 down. Change
    // the two together.
    Image img(110, 28);
    cairo_t* cr = img.cr();
    cairo_rectangle(cr, 0, 1, 110, 26);
    // The colour follows the position along the full 110 pixels: green at the left, yellow-green
    // at 66 and gold at the right end.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 110, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.2, 0.75, 0.3);
    cairo_pattern_add_color_stop_rgb(g, 0.6, 0.65, 0.9, 0.2);
    cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 0.85, 0.2);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_rectangle(cr, 0, 2, 110, 10);
    fillVGrad(cr, 2, 12, hex(0xFFFFFF, 0.55), hex(0xFFFFFF, 0.1));
    // Diagonal stripes so the bar reads as a bar even when short.
    setColor(cr, hex(0xFFFFFF, 0.15));
    // Each stripe is 6 wide in a step of 12 and leans 12 to the right on its way up. Starting left
    // of the picture fills the left edge: the stripe with x = -8 is still outside at the bottom
    // but covers 4 to 10 at the top.
    for (int x = -20; x < 120; x += 12) {
        cairo_move_to(cr, x, 27);
        cairo_line_to(cr, x + 6, 27);
        cairo_line_to(cr, x + 18, 1);
        cairo_line_to(cr, x + 12, 1);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 24, 110, 3);
    setColor(cr, hex(0x000000, 0.2));
    cairo_fill(cr);
    return img;
}

Image scoreCaption() {
    Image img(172, 40);
    cairo_t* cr = img.cr();
    plate(cr, 172, 40);
    iconStarShape(cr, 19, 20, 11, hex(0xFFD23F));
    return img;
}

Image dash() {
    Image img(16, 8);
    cairo_t* cr = img.cr();
    roundedRect(cr, 1, 1, 14, 6, 3);
    setColor(cr, hex(0xFFFFFF));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x0B3A66));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    return img;
}

Image pauseButton(bool pressed) {
    return roundButton(56, hex(0x2E86DE), pressed, [](cairo_t* cr, double cx, double cy, double s) {
        for (int i = -1; i <= 1; i += 2) {
            // The bars are centred 0.17 s either side of the middle and are 0.18 s wide, which
            // leaves a gap of 0.16 s between them.
            roundedRect(cr, cx + i * s * 0.17 - s * 0.09, cy - s * 0.3, s * 0.18, s * 0.6, s * 0.05);
            setColor(cr, hex(0xFFFFFF));
            cairo_fill_preserve(cr);
            setColor(cr, hex(0x0B3A66));
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    });
}

Image toggleButton(bool music, bool on) {
    // The off state shows twice, in the grey base and in the slash laid over the icon.
    Rgb base = on ? hex(0x20BF6B) : hex(0x8395A7);
    return roundButton(52, base, false, [music, on](cairo_t* cr, double cx, double cy, double s) {
        if (music)
            iconNote(cr, cx - s * 0.04, cy, s * 0.95, hex(0xFFFFFF));
        else
            iconSpeaker(cr, cx, cy, s * 0.95, hex(0xFFFFFF));
        if (!on)
            iconSlash(cr, cx, cy, s);
    });
}

// Skill buttons are 88 x 88; the use count sits on a badge at the lower right (its digits centred
// at 64, 16 from the bottom left), clear of the icon.
Image skillButton(int skill, bool bright) {
    // The skill must be 0, 1 or 2, since it indexes this array unchecked; the default branch of
    // the switch below serves 2.
    const Rgb bases[3] = {hex(0xFF9F1C), hex(0x2EC4B6), hex(0x9B5DE5)};
    // Dimming happens before the gradient stops are derived from the base, so the dark version is
    // dimmer across the whole disc.
    Rgb base = bright ? bases[skill] : shade(bases[skill], 0.55);
    Image img(88, 88);
    cairo_t* cr = img.cr();
    double c = 44, r = 40;
    // The shadow is the same disc moved 2 down and drawn first, so the button hides all but its
    // lower rim.
    cairo_arc(cr, c, c + 2, r, 0, 2 * M_PI);
    setColor(cr, hex(0x000000, 0.3));
    cairo_fill(cr);
    cairo_arc(cr, c, c, r, 0, 2 * M_PI);
    // The inner circle sits up and to the left of the centre, at (30, 28), which makes the light
    // seem to fall from there.
    cairo_pattern_t* g = cairo_pattern_create_radial(c - 14, c - 16, 4, c, c, r);
    Rgb l = shade(base, 1.45), d = shade(base, 0.75);
    cairo_pattern_add_color_stop_rgb(g, 0, l.r, l.g, l.b);
    cairo_pattern_add_color_stop_rgb(g, 1, d.r, d.g, d.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, hex(0xFFFFFF, bright ? 0.95 : 0.5));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    switch (skill) {
    case 0:
        iconLightning(cr, c, c, 62, bright ? hex(0xFFE066) : hex(0xBBAA66));
        break;
    case 1:
        iconGrow(cr, c, c, 56, bright ? hex(0x8CFF98) : hex(0x88AA88));
        break;
    default:
        iconShield(cr, c, c, 58, bright ? hex(0xE0C3FC) : hex(0xA090B0));
        break;
    }
    // Gloss.
    cairo_save(cr);
    // A unit circle scaled to 26 x 13 becomes an ellipse from y 11 to 37. The restore comes before
    // the fill so that the gradient's c - 33 and c - 7, the same 11 and 37, count in picture
    // pixels.
    cairo_translate(cr, c, c - 20);
    cairo_scale(cr, 26, 13);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    fillVGrad(cr, c - 33, c - 7, hex(0xFFFFFF, bright ? 0.55 : 0.2), hex(0xFFFFFF, 0.02));
    // The badge behind the use count.
    roundedRect(cr, 42, 58, 44, 28, 14);
    // The badge's centre is x 42 + 22 = 64 and y 58 + 14 = 72, which is 16 above the bottom edge,
    // where the digits go.
    setColor(cr, hex(0x06203D, bright ? 0.85 : 0.6));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0xFFFFFF, bright ? 0.9 : 0.5));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    return img;
}

Image skillRadial() {
    Image img(88, 88);
    cairo_t* cr = img.cr();
    // Centre and radius equal those of the disc in skillButton, so this shade covers it exactly
    // when laid on top; a change there has to be repeated here.
    cairo_arc(cr, 44, 44, 40, 0, 2 * M_PI);
    setColor(cr, hex(0x000814, 0.6));
    cairo_fill(cr);
    return img;
}

Image timerPlate() {
    Image img(180, 48);
    cairo_t* cr = img.cr();
    plate(cr, 180, 48);
    iconClock(cr, 30, 24, 15);
    return img;
}

} // namespace

// Only queues the work: nothing is drawn until a worker calls the jobs. The two may run at once on
// different threads, which works because each draws into images of its own.
void addHudJobs(std::vector<Job>& jobs) {
    jobs.push_back([](Pack& p) {
        p.addPng("gamemenu/levenum.png", digitStrip(19, 22, hex(0xFFFFFF), hex(0xBFE9FF), hex(0x0B3A66)));
        p.addPng("gamemenu/jifennum.png", digitStrip(15, 18, hex(0xFFF3A0), hex(0xFFB020), hex(0x5A2D00)));
        p.addPng("gamemenu/level.png", levelCaption());
        p.addPng("gamemenu/live.png", livesCaption());
        p.addPng("gamemenu/jindu.png", growthCaption());
        p.addPng("gamemenu/jifen.png", scoreCaption());
        p.addPng("gamemenu/barframe.png", growthBar());
        p.addPng("gamemenu/gang.png", dash());
        p.addPng("gamemenu/timerbg.png", timerPlate());
        // Beside the clock while a timed level begins: lasting out the clock is what wins it.
        p.addPng("gamemenu/survive.png", textPicture(150, 44, "Survive!", 28, hex(0xFFE066), hex(0x5A2D00)));
    });
    jobs.push_back([](Pack& p) {
        p.addPng("gamemenu/uiPause0.png", pauseButton(false));
        p.addPng("gamemenu/uiPause1.png", pauseButton(true));
        // In these four names 1 is the on state and 2 the off state, whereas the pause pair counts
        // from 0 and uses 1 for pressed.
        p.addPng("gamemenu/yinyue1.png", toggleButton(true, true));
        p.addPng("gamemenu/yinyue2.png", toggleButton(true, false));
        p.addPng("gamemenu/yinxiao1.png", toggleButton(false, true));
        p.addPng("gamemenu/yinxiao2.png", toggleButton(false, false));
        // The number in the file name is also the skill passed to skillButton, so the loop must
        // not run past its three base colours.
        for (int s = 0; s < 3; ++s) {
            p.addPng("gamemenu/sls_bright" + std::to_string(s) + ".png", skillButton(s, true));
            p.addPng("gamemenu/sls_dark" + std::to_string(s) + ".png", skillButton(s, false));
        }
        p.addPng("gamemenu/skills.png", skillRadial());
    });
}

} // namespace ag
