// Play effects: power-up bubbles, decorative bubbles, stun flash, danger sign, mine,
// explosion frames, praise pictures (the compressed texture) and the joystick and hands atlas.
#include "tools/assetgen/atlas_writer.hpp"
#include "tools/assetgen/fish.hpp"
#include "tools/assetgen/jobs.hpp"
#include "tools/assetgen/sea.hpp"
#include "tools/assetgen/ui.hpp"

#include <cmath>

namespace ag {

// Draws the effect pictures with cairo and queues four jobs that store them in a pack. The drawing
// functions return a finished Image and share no state, so the jobs depend on no order among
// themselves. The first job writes loose PNG files, most of them a bubble from powerBubble with an
// icon supplied by a lambda. The other three collect named frames in a vector and hand it to
// writeAtlas, which gets the plist name, the texture name and the packing options. The hand and
// joystick pictures declared here go into the second job's atlas beside the mine.
Image handPicture(bool pressing);
Image joystickKnob();
Image joystickBase();

namespace {

// Power-up bubbles are 40 x 40: the play scene shows exactly the rectangle (0, 0, 40, 40).
Image powerBubble(Rgb tint, const IconFn& icon) {
    // The rim sets the limits: radius 18.5 plus half of the 1.6 wide line reaches 19.3 from the
    // centre, just inside the 20 that the picture allows.
    Image img(40, 40);
    cairo_t* cr = img.cr();
    cairo_arc(cr, 20, 20, 18.5, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_radial(14, 13, 2, 20, 20, 19);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 0.75, tint.r, tint.g, tint.b, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 1, tint.r, tint.g, tint.b, 0.8);
    cairo_set_source(cr, g);
    // The circle is kept after the fill because the rim stroke below runs along the same path.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, withAlpha(shade(tint, 1.3), 0.95));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // The icon is told its centre and size, 20, 21 and 24 here. It has to use up whatever path it
    // builds, because the highlight's arc would join a leftover path and be filled with it.
    icon(cr, 20, 21, 24);
    cairo_save(cr);
    cairo_translate(cr, 12.5, 11);
    cairo_rotate(cr, -0.7);
    cairo_scale(cr, 5.5, 2.8);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The path survives the restore, so the tilted ellipse keeps its shape. The colour belongs to
    // the saved state, so it is set after the restore.
    cairo_restore(cr);
    setColor(cr, hex(0xFFFFFF, 0.85));
    cairo_fill(cr);
    return img;
}

Image plainBubble() {
    Image img(32, 32);
    drawBubble(img.cr(), 16, 16, 15, hex(0xCFF4FF), 1.0);
    return img;
}

// The gradient is clear at radius 6 and again at radius 16, and is strongest at stop 0.88, which
// is radius 6 + 0.88 * 10 = 14.8. With no alpha at the outer edge, the enlarged picture shows no
// hard rim.
Image stunRing() {
    // Grows to 51 times its size from the centre of the screen: a soft yellow shock ring.
    Image img(32, 32);
    cairo_t* cr = img.cr();
    cairo_pattern_t* g = cairo_pattern_create_radial(16, 16, 6, 16, 16, 16);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.6, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.7, 1, 0.95, 0.4, 0.45);
    cairo_pattern_add_color_stop_rgba(g, 0.88, 1, 1, 0.85, 0.7);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 0.6, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 16, 16, 16, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    return img;
}

// One triangle is painted three times, in an order that matters. The 7 wide dark stroke goes
// first, the fill hides its inner half, and the 3 wide yellow stroke covers its middle. That
// leaves 3.5 - 1.5 = 2 units of dark outside the yellow.
Image dangerSign() {
    Image img(72, 66);
    cairo_t* cr = img.cr();
    cairo_move_to(cr, 36, 4);
    cairo_line_to(cr, 69, 61);
    cairo_line_to(cr, 3, 61);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, hex(0x7A0000));
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    // The yellow stroke below still needs the triangle, so this fill has to leave the path in
    // place.
    fillVGrad(cr, 4, 61, hex(0xFF6B6B), hex(0xC1121F), true);
    setColor(cr, hex(0xFFE066));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    drawText(cr, "!", 36, 40, 36, hex(0xFFFFFF), hex(0x7A0000), 2.5);
    return img;
}

// Painted from back to front: spikes, red tips, ball, band, highlight. A tip reaches 26 + 3.2 +
// 0.5 = 29.7 from the centre, so the half size of 30 just holds it.
Image mine() {
    Image img(60, 60);
    cairo_t* cr = img.cr();
    double c = 30;
    // Chain stub on top so it reads as a moored sea mine.
    setColor(cr, hex(0x3A3F47));
    cairo_set_line_width(cr, 3);
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        // The spikes start at radius 15, inside the ball's radius of 19, so the ball painted later
        // hides their inner ends.
        double x0 = c + std::cos(a) * 15, y0 = c + std::sin(a) * 15;
        double x1 = c + std::cos(a) * 26, y1 = c + std::sin(a) * 26;
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
    }
    cairo_stroke(cr);
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        cairo_arc(cr, c + std::cos(a) * 26, c + std::sin(a) * 26, 3.2, 0, 2 * M_PI);
        setColor(cr, hex(0xE63946));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0x5A0A10));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    cairo_arc(cr, c, c, 19, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_radial(c - 7, c - 8, 2, c, c, 19);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.62, 0.66, 0.72);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.12, 0.13, 0.16);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, hex(0x0B0C0F));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Rivet band.
    setColor(cr, hex(0x8D99AE, 0.8));
    cairo_set_line_width(cr, 1.5);
    cairo_save(cr);
    cairo_translate(cr, c, c);
    cairo_scale(cr, 19, 6);
    // With y growing downwards, the arc from 0 to pi is the lower half of the ellipse, so the band
    // seems to bend round the front. The scale is undone before the stroke, or the pen would be
    // stretched 19 by 6 as well.
    cairo_arc(cr, 0, 0, 1, 0, M_PI);
    cairo_restore(cr);
    cairo_stroke(cr);
    cairo_arc(cr, c - 7, c - 8, 3, 0, 2 * M_PI);
    setColor(cr, hex(0xFFFFFF, 0.6));
    cairo_fill(cr);
    return img;
}

Image explosionFrame(int f) {
    // Seven frames: flash, fireball growing, smoke ring fading out.
    Image img(110, 110);
    cairo_t* cr = img.cr();
    // Frame numbers run from 1 to 7, which takes t from 0 to 1 and r from 14 to 52. The square
    // root puts most of the growth at the start: frame 2 already has r near 29.5. Alpha stays 1 up
    // to frame 5, then falls to 0.6 and 0.2.
    double t = (f - 1) / 6.0, c = 55;
    double r = 14 + 38 * std::sqrt(t);
    double alpha = f <= 5 ? 1.0 : 1.0 - (f - 5) * 0.4;
    // The fixed seed gives each frame the same random numbers, so a puff keeps its place and size
    // relative to r and appears to grow. Another draw from rng inside the loop would shift the
    // values of the puffs after it.
    Rng rng(uint32_t(77));
    // Smoke puffs.
    for (int i = 0; i < 9; ++i) {
        double a = i * 2 * M_PI / 9 + 0.3;
        double d = r * (0.55 + 0.25 * rng.uni());
        double pr = r * (0.38 + 0.1 * rng.uni());
        cairo_arc(cr, c + std::cos(a) * d, c + std::sin(a) * d, pr, 0, 2 * M_PI);
        setColor(cr, withAlpha(mix(hex(0xFFB347), hex(0x5C5C6A), t), 0.85 * alpha));
        cairo_fill(cr);
    }
    // The fireball stops after frame 5 and leaves the last two frames to the fading smoke and
    // sparks. Its gradient ends at alpha 0, so it melts into the smoke.
    if (f <= 5) {
        cairo_pattern_t* g = cairo_pattern_create_radial(c, c, 0, c, c, r * 0.9);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.85, 1);
        cairo_pattern_add_color_stop_rgba(g, 0.4, 1, 0.8, 0.2, 0.95);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.9, 0.25, 0.05, 0);
        cairo_set_source(cr, g);
        cairo_arc(cr, c, c, r * 0.9, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // Sparks flying out.
    setColor(cr, withAlpha(hex(0xFFE066), alpha));
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4 + 0.2;
        double d = r * 1.05;
        // The sparks ride just outside r and shrink as they fly, from 5.5 in the first frame to
        // 1.5 in the last.
        star(cr, c + std::cos(a) * d, c + std::sin(a) * d, 4 * (1 - t) + 1.5, 1.2, 4, a);
    }
    cairo_fill(cr);
    // The white flash belongs to the first frame alone and is painted last, over fireball and
    // sparks.
    if (f == 1) {
        star(cr, c, c, 40, 12, 8);
        setColor(cr, hex(0xFFFFFF, 0.9));
        cairo_fill(cr);
    }
    return img;
}

// Soft light under the player's fish: warm, so it stands out in the blue and the violet seas alike;
// no ring, which would read as a bubble.
Image playerHalo() {
    Image img(180, 132);
    cairo_t* cr = img.cr();
    cairo_translate(cr, 90, 66);
    // Squeezes the circle of radius 89 into an ellipse about 89 by 65.3, which stays inside the
    // half size of 90 by 66. The gradient is squeezed with it.
    cairo_scale(cr, 1.0, 66.0 / 90.0);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 89);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.97, 0.75, 0.7);
    cairo_pattern_add_color_stop_rgba(g, 0.55, 1, 0.9, 0.5, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 0.8, 1, 0.8, 0.3, 0.25);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.75, 0.2, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 89, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    return img;
}

// A crown of water thrown up: the sixth picture marks both the top streak and the moment the
// player is eaten or hits a mine, so it shows a splash, not a judgement.
Image splash() {
    Image img(220, 80);
    cairo_t* cr = img.cr();
    cairo_new_path(cr);
    // Thirteen points run over the upper half circle, even ones at radius 46 and odd ones at 34,
    // which makes the spikes. Doubling the x offset spreads the crown from 18 to 202, and closing
    // the path gives it a flat base at y 62.
    for (int i = 0; i <= 12; ++i) {
        double a = M_PI + M_PI * i / 12.0;
        double r = (i % 2 ? 34 : 46);
        double x = 110 + std::cos(a) * r * 2.0, y = 62 + std::sin(a) * r;
        i ? cairo_line_to(cr, x, y) : cairo_move_to(cr, x, y);
    }
    cairo_close_path(cr);
    fillVGrad(cr, 14, 62, hex(0xE8F8FF, 0.75), hex(0x4FB3E8, 0.55));
    for (int i = 0; i < 7; ++i) {
        // Seven drops follow a flatter arc from 1.1 pi to 1.9 pi, the middle one highest at y 12.
        // Large and small drops alternate.
        double a = M_PI * (1.1 + 0.8 * i / 6.0);
        double x = 110 + std::cos(a) * 100, y = 50 + std::sin(a) * 38;
        cairo_arc(cr, x, y, i % 2 ? 3.5 : 5, 0, 2 * M_PI);
        setColor(cr, hex(0xDFF6FF, 0.9));
        cairo_fill(cr);
    }
    // The translucent black copy goes down first, offset by 2 and 3, so it shows as a shadow under
    // the white word.
    drawText(cr, "SPLASH!", 112, 47, 36, hex(0x000000, 0.35), hex(0x000000, 0.35), 3, Font::SansBold, 200);
    drawText(cr, "SPLASH!", 110, 44, 36, hex(0xFFFFFF), hex(0x0B4F8A), 3.5, Font::SansBold, 200);
    return img;
}

// k must be 1 to 6. Six takes the splash, and the others index both tables with k - 1, so a value
// outside the range would read past them.
Image praise(int k) {
    if (k == 6)
        return splash();
    static const char* words[5] = {"Good!", "Great!", "Excellent!", "Super!", "Amazing!"};
    static const uint32_t fills[5] = {0x8CFF98, 0x5FE3FF, 0xFFE066, 0xFFB347, 0xFF8FD8};
    Image img(220, 80);
    cairo_t* cr = img.cr();
    // A burst behind the word.
    star(cr, 110, 40, 50, 30, 14);
    setColor(cr, hex(0xFFFFFF, 0.35));
    cairo_fill(cr);
    drawText(cr, words[k - 1], 112, 44, 38, hex(0x000000, 0.35), hex(0x000000, 0.35), 3, Font::SansBold, 210);
    drawText(cr, words[k - 1], 110, 41, 38, hex(fills[k - 1]), hex(0x2B1055), 3.5, Font::SansBold, 210);
    return img;
}

} // namespace

// Nothing is drawn while the jobs are queued. The lambdas capture nothing and build their pictures
// when they are run with a pack.
void addEffectJobs(std::vector<Job>& jobs) {
    jobs.push_back([](Pack& p) {
        p.addPng("tx/starbubble1.png",
                 powerBubble(hex(0xFFD23F), [](cairo_t* cr, double cx, double cy, double s) {
                     iconStarShape(cr, cx, cy, s * 0.45, hex(0xFFD23F));
                 }));
        p.addPng("tx/shandianpao.png",
                 powerBubble(hex(0x4EA8DE), [](cairo_t* cr, double cx, double cy, double s) {
                     iconLightning(cr, cx, cy, s, hex(0xFFE066));
                 }));
        p.addPng("tx/2bei.png", powerBubble(hex(0x52D273), [](cairo_t* cr, double cx, double cy, double s) {
                     drawText(cr, "x2", cx, cy, s * 0.7, hex(0xFFFFFF), hex(0x1B5E20), 1.6);
                 }));
        p.addPng("tx/shijian.png",
                 powerBubble(hex(0x7FB3FF), [](cairo_t* cr, double cx, double cy, double s) {
                     iconClock(cr, cx, cy, s * 0.42);
                 }));
        p.addPng("tx/yunpao.png", powerBubble(hex(0xFFB347), [](cairo_t* cr, double cx, double cy, double s) {
                     // Dizzy swirl with little stars.
                     cairo_new_path(cr);
                     for (int i = 0; i <= 40; ++i) {
                         // Forty steps of 0.35 radians make 14 radians, a little over two turns.
                         // At the size of 24 passed by powerBubble, the radius grows from 1.2 to
                         // about 9.8.
                         double a = i * 0.35, r = s * 0.05 + i * s * 0.009;
                         i ? cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r)
                           : cairo_move_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
                     }
                     setColor(cr, hex(0x7A2E00));
                     cairo_set_line_width(cr, 2);
                     cairo_stroke(cr);
                     star(cr, cx + s * 0.35, cy - s * 0.3, 3.5, 1.4, 5);
                     star(cr, cx - s * 0.38, cy + s * 0.28, 3, 1.2, 5);
                     setColor(cr, hex(0xFFE066));
                     cairo_fill(cr);
                 }));
        p.addPng(
            "tx/fishbubble1.png", powerBubble(hex(0xFF6B9A), [](cairo_t* cr, double cx, double cy, double s) {
                iconHeart(cr, cx, cy, s * 0.36, hex(0xFF4D6D));
                drawText(cr, "+1", cx + s * 0.28, cy + s * 0.3, s * 0.4, hex(0xFFFFFF), hex(0x7A0F2E), 1.2);
            }));
        p.addPng("tx/furybubble1.png",
                 powerBubble(hex(0x2EC4B6), [](cairo_t* cr, double cx, double cy, double s) {
                     iconGrow(cr, cx, cy, s, hex(0x8CFF98));
                 }));
        p.addPng("tx/mysterybubble1.png",
                 powerBubble(hex(0x9B5DE5), [](cairo_t* cr, double cx, double cy, double s) {
                     iconShield(cr, cx, cy, s * 0.95, hex(0xC77DFF));
                 }));
        p.addPng("tx/paopao2.png", plainBubble());
        p.addPng("tx/stunbubble1.png", stunRing());
        p.addPng("tx/dangersign.png", dangerSign());
        p.addPng("tx/halo.png", playerHalo());
    });
    jobs.push_back([](Pack& p) {
        std::vector<AtlasFrame> frames;
        frames.push_back({"mine.png", mine()});
        // The hands and joystick also live here so they can be found as frames as well as files.
        frames.push_back({"shou1.png", handPicture(false)});
        frames.push_back({"shou2.png", handPicture(true)});
        frames.push_back({"t_u_0.png", joystickKnob()});
        frames.push_back({"t_d.png", joystickBase()});
        writeAtlas(p, {"tx/main.plist", "tx/main.png", 2, Rotate::Tall, true}, std::move(frames));
    });
    jobs.push_back([](Pack& p) {
        std::vector<AtlasFrame> frames;
        // The frame number goes into both the name and the drawing, so bz1.png is the flash and
        // bz7.png the last of the smoke.
        for (int f = 1; f <= 7; ++f)
            frames.push_back({"bz" + std::to_string(f) + ".png", explosionFrame(f)});
        writeAtlas(p, {"tx/baoza.plist", "tx/baoza.png", 3, Rotate::Alternate, true}, std::move(frames));
    });
    jobs.push_back([](Pack& p) {
        std::vector<AtlasFrame> frames;
        // The numbers 1 to 6 are the range praise accepts, and chengjiu6.png is the splash.
        for (int k = 1; k <= 6; ++k)
            frames.push_back({"chengjiu" + std::to_string(k) + ".png", praise(k)});
        writeAtlas(p, {"tx/chengjiu.plist", "tx/chengjiu.pvr.ccz", 2, Rotate::Alternate, true},
                   std::move(frames));
    });
}

} // namespace ag
