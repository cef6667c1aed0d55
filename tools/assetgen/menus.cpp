// Main menu buttons and title, coin backdrop, loading strip, back button.
#include "tools/assetgen/emblem.hpp"
#include "tools/assetgen/fish.hpp"
#include "tools/assetgen/jobs.hpp"
#include "tools/assetgen/ui.hpp"

#include <cmath>

namespace ag {

namespace {

// Needs an empty path, since cairo_arc would otherwise draw a line from the current point to the
// circle. cairo_fill clears the path again, so calls can follow each other.
void drawBubbleDot(cairo_t* cr, double x, double y, double r) {
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    setColor(cr, hex(0xFFFFFF, 0.45));
    cairo_fill(cr);
}

const Rgb kClassic = hex(0x2E86DE), kEvolution = hex(0xB24BD6), kSmall = hex(0x16A596), kExit = hex(0xE5484D);

} // namespace

// A flat badge fish facing left, body centred on (cx, cy), len long: the title's emblem.
// It is deliberately unlike any swimming kind so the menu shows no frozen fish.
void emblemFishPath(cairo_t* cr, double cx, double cy, double len) {
    // The nose is at x0 and the tail joins the body at x1. With cx 262 and len 132 the nose is at
    // 196, the joint near 299 and the tail tips at 328. The lower half mirrors the upper one about
    // cy, so a change to one curve needs the same change in the other.
    const double h = len * 0.42, x0 = cx - len / 2, x1 = cx + len * 0.28;
    cairo_new_path(cr);
    cairo_move_to(cr, x0, cy);
    cairo_curve_to(cr, x0 + len * 0.18, cy - h * 0.95, x1 - len * 0.2, cy - h * 0.85, x1, cy - h * 0.12);
    cairo_line_to(cr, cx + len / 2, cy - h * 0.62);
    cairo_curve_to(cr, cx + len * 0.44, cy - h * 0.2, cx + len * 0.44, cy + h * 0.2, cx + len / 2,
                   cy + h * 0.62);
    cairo_line_to(cr, x1, cy + h * 0.12);
    cairo_curve_to(cr, x1 - len * 0.2, cy + h * 0.85, x0 + len * 0.18, cy + h * 0.95, x0, cy);
    cairo_close_path(cr);
}

// Paints from back to front: shadow, dark outline, body, thin highlight, then gill and eye. The
// path is built twice because filling the shadow uses it up. Line width, join, cap and colour stay
// changed on return, so a caller that needs its own must set them again or wrap the call in save
// and restore.
void emblemFish(cairo_t* cr, double cx, double cy, double len) {
    emblemFishPath(cr, cx + 3, cy + 4, len);
    setColor(cr, hex(0x000000, 0.3));
    cairo_fill(cr);
    emblemFishPath(cr, cx, cy, len);
    setColor(cr, hex(0x06305C));
    cairo_set_line_width(cr, 7);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The stroke is centred on the edge, so the body fill covers its inner half and about 3.5 of
    // the 7 units stay visible outside.
    cairo_stroke_preserve(cr);
    fillVGrad(cr, cy - len * 0.21, cy + len * 0.21, hex(0xFFF59D), hex(0xFF9E1B), true);
    setColor(cr, hex(0xFFFFFF, 0.6));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Gill line and eye cut out of the badge.
    cairo_new_path(cr);
    // Angle 0 points right in cairo, so this arc of 0.9 radians either side bulges toward the
    // tail.
    cairo_arc(cr, cx - len * 0.2, cy, len * 0.16, -0.9, 0.9);
    setColor(cr, hex(0x06305C));
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // The stroke above emptied the path, so no line joins gill and eye; the eye reuses the gill's
    // colour.
    cairo_arc(cr, cx - len * 0.33, cy - len * 0.04, len * 0.035, 0, 2 * M_PI);
    cairo_fill(cr);
}

namespace {

Image title() {
    Image img(480, 190);
    cairo_t* cr = img.cr();
    // One emblem fish above the name, with a trail of bubbles ahead of its mouth.
    emblemFish(cr, 262, 44, 132);
    // The nose is at 262 - 66 = 196, so the bubbles at 178, 160 and 148 all lie ahead of it,
    // shrinking with distance.
    drawBubbleDot(cr, 178, 40, 6);
    drawBubbleDot(cr, 160, 26, 4.5);
    drawBubbleDot(cr, 148, 44, 3);
    selectFont(cr, Font::SansBold, 78);
    const char* text = "Deep Feast";
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    // Shrinks the name to at most 440 wide and never enlarges it. An advance of 500 gives scale
    // 0.88 and a start at 240 - 220 = 20; an advance of 400 keeps scale 1 and starts at 40.
    double scale = std::min(1.0, 440 / e.x_advance);
    cairo_save(cr);
    cairo_translate(cr, 240 - e.x_advance * scale / 2, 140);
    cairo_scale(cr, scale, scale);
    cairo_new_path(cr);
    // The shadow's offset is in scaled units, so it shrinks together with the letters.
    cairo_move_to(cr, 4, 6);
    cairo_text_path(cr, text);
    cairo_restore(cr);
    setColor(cr, hex(0x000000, 0.35));
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, 240 - e.x_advance * scale / 2, 140);
    cairo_scale(cr, scale, scale);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_text_path(cr, text);
    // Restoring drops the scale but keeps the path, so the outline below is 10 wide however much
    // the name was shrunk.
    cairo_restore(cr);
    setColor(cr, hex(0x06305C));
    cairo_set_line_width(cr, 10);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    fillVGrad(cr, 70, 145, hex(0xFFF59D), hex(0xFF9E1B), true);
    setColor(cr, hex(0xFFFFFF, 0.6));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    drawText(cr, "eat  \u00b7  grow  \u00b7  survive", 240, 172, 20, hex(0xE0F7FF), hex(0x06305C), 2.5);
    return img;
}

Image coinBackdrop() {
    // Shown at scale 0.5 from its top left corner; the coin count sits right of the coin.
    Image img(230, 60);
    cairo_t* cr = img.cr();
    // The radius is half the height of 52, which makes the ends full half circles; the coin is
    // centred on the same line, y 30.
    roundedRect(cr, 2, 4, 226, 52, 26);
    fillVGrad(cr, 4, 56, hex(0x0B3A66, 0.8), hex(0x06203D, 0.8), true);
    setColor(cr, hex(0xFFD95A));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    iconCoin(cr, 40, 30, 22);
    return img;
}

Image loadingFrame() {
    Image img(760, 84);
    cairo_t* cr = img.cr();
    roundedRect(cr, 2, 2, 756, 80, 40);
    fillVGrad(cr, 2, 82, hex(0x0B3A66, 0.85), hex(0x041A33, 0.85), true);
    setColor(cr, hex(0x9FE3FF));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The strip's band lands on y 23..54 of this frame.
    roundedRect(cr, 4, 21, 720, 35, 17);
    // The slot covers y 21..56, leaving 2 above and below the band. loadingStrip has its band at y
    // 22..53, so the strip has to sit 1 lower than this frame's top; change the two pictures
    // together.
    setColor(cr, hex(0x000814, 0.8));
    cairo_fill(cr);
    drawText(cr, "Loading...", 380, 70, 12, hex(0xBFE9FF), hex(0x000000, 0), 0);
    return img;
}

Image loadingStrip() {
    // Drawn from its left edge; the visible width grows with the loading frames.
    Image img(720, 75);
    cairo_t* cr = img.cr();
    cairo_rectangle(cr, 0, 22, 720, 31);
    // The gradient spans the whole 720, so a partly shown strip has only the blue end and turns
    // green as it fills.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 720, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.15, 0.75, 0.95);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.35, 0.95, 0.55);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_rectangle(cr, 0, 23, 720, 12);
    fillVGrad(cr, 23, 35, hex(0xFFFFFF, 0.6), hex(0xFFFFFF, 0.1));
    // Twenty dots, centred at x 18 to 702, sit at y 41..47, below the gloss that ends at y 35.
    for (int i = 0; i < 720; i += 36)
        drawBubbleDot(cr, i + 18, 44, 3);
    return img;
}

Image ridingFish() {
    // The loading fish swims right along the strip, so it is the left-facing art mirrored.
    Image img(64, 44);
    cairo_t* cr = img.cr();
    // Together with the flip this maps x to 64 - x, so the box 2..62 lands on itself. Flipping
    // first would make the shift go left and push the fish out of the picture.
    cairo_translate(cr, 64, 0);
    cairo_scale(cr, -1, 1);
    drawFishInto(cr, 0, false, 3, 2, 2, 60, 40);
    return img;
}

Image backButton(bool pressed) {
    return pillButton(
        104, 50, "Back", hex(0xF5862E), pressed,
        [](cairo_t* cr, double cx, double cy, double s) { iconArrowLeft(cr, cx, cy, s, hex(0xFFFFFF)); }, 19);
}

// The best-scores board: a title and ten striped rows 30 high from y 80 (from the top), which the
// page fills with its ranks and scores.
Image scoreBoard() {
    Image img(420, 410);
    cairo_t* cr = img.cr();
    drawPanel(cr, 0, 0, 420, 410, hex(0xF7E7C6), hex(0xD9B77C), hex(0x8A5A2B), 26);
    drawText(cr, "Best scores", 210, 42, 30, hex(0xFFE066), hex(0x4A2A00), 3, Font::SansBold, 360);
    for (int r = 0; r < 10; ++r) {
        // Bars are 26 high in steps of 30, leaving a gap of 4; the last one covers y 350..376 of
        // 410. The page's text relies on this start and step.
        roundedRect(cr, 30, 80 + r * 30, 360, 26, 8);
        setColor(cr, r % 2 ? hex(0x8A5A2B, 0.14) : hex(0x8A5A2B, 0.24));
        cairo_fill(cr);
    }
    return img;
}

} // namespace

// The jobs capture nothing, so they can run on any thread after this returns. Each path must be
// unique in the whole pack, because Pack::addFile aborts on a repeat.
void addMenuJobs(std::vector<Job>& jobs) {
    jobs.push_back([](Pack& p) {
        p.addPng("mainmenu/titlefish.png", title());
        p.addPng("jibibj.png", coinBackdrop());
        p.addPng("mainmenu/loading1.png", loadingFrame());
        p.addPng("mainmenu/loading2.png", loadingStrip());
        p.addPng("mainmenu/fish1.png", ridingFish());
        p.addPng("mainmenu/btn_back0.png", backButton(false));
        p.addPng("mainmenu/btn_back1.png", backButton(true));
    });
    jobs.push_back([](Pack& p) {
        auto wave = [](cairo_t* cr, double cx, double cy, double s) {
            // Centres a box of 1.4s by 0.9s on (cx, cy): s = 20 gives 28 by 18, starting 14 left
            // and 9 above.
            drawFishInto(cr, 5, false, 1, cx - s * 0.7, cy - s * 0.45, s * 1.4, s * 0.9);
        };
        auto evo = [](cairo_t* cr, double cx, double cy, double s) {
            drawFishInto(cr, 5, true, 1, cx - s * 0.7, cy - s * 0.45, s * 1.4, s * 0.9);
        };
        // Each button is added as a pair of equal size: the plain name is the normal state, the
        // name ending in 1 the pressed one.
        p.addPng("mainmenu/putongmoshi.png", pillButton(230, 66, "Classic", kClassic, false, wave, 28));
        p.addPng("mainmenu/putongmoshi1.png", pillButton(230, 66, "Classic", kClassic, true, wave, 28));
        p.addPng("mainmenu/shenghuamoshi.png", pillButton(230, 66, "Evolution", kEvolution, false, evo, 28));
        p.addPng("mainmenu/shenghuamoshi1.png", pillButton(230, 66, "Evolution", kEvolution, true, evo, 28));
        p.addPng("mainmenu/help.png", pillButton(104, 50, "Help", kSmall, false, nullptr, 20));
        p.addPng("mainmenu/help1.png", pillButton(104, 50, "Help", kSmall, true, nullptr, 20));
        p.addPng("mainmenu/about.png", pillButton(104, 50, "About", kSmall, false, nullptr, 20));
        p.addPng("mainmenu/about1.png", pillButton(104, 50, "About", kSmall, true, nullptr, 20));
        p.addPng("mainmenu/exit.png", pillButton(104, 50, "Exit", kExit, false, nullptr, 20));
        p.addPng("mainmenu/exit1.png", pillButton(104, 50, "Exit", kExit, true, nullptr, 20));
        p.addPng("mainmenu/paihang.png", pillButton(104, 50, "Scores", kSmall, false, nullptr, 20));
        p.addPng("mainmenu/paihang1.png", pillButton(104, 50, "Scores", kSmall, true, nullptr, 20));
        p.addPng("mainmenu/paihangbg.png", scoreBoard());
    });
}

} // namespace ag
