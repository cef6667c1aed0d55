// First-play hints: the text panels, the pointing hands and the joystick.
#include "tools/assetgen/jobs.hpp"
#include "tools/assetgen/ui.hpp"

#include <cmath>

namespace ag {

// The fingertip is at the top centre, so a hand placed under a button points at it.
Image handPicture(bool pressing) {
    Image img(56, 72);
    cairo_t* cr = img.cr();
    cairo_translate(cr, 2, 0);
    // The pressing hand is drawn 7 pixels lower on a canvas of the same size, so one picture can
    // replace the other in place and the finger appears to move down.
    iconHand(cr, 22, pressing ? 10 : 3, 64, pressing);
    return img;
}

Image joystickKnob() {
    Image img(64, 64);
    cairo_t* cr = img.cr();
    // The shadow is centred 2 pixels below the ball and one pixel wider, so it shows mainly along
    // the lower edge. It must be drawn first to lie underneath.
    cairo_arc(cr, 32, 34, 28, 0, 2 * M_PI);
    setColor(cr, hex(0x000000, 0.3));
    cairo_fill(cr);
    cairo_arc(cr, 32, 32, 27, 0, 2 * M_PI);
    // The small inner circle sits up and to the left of the ball's centre, which puts the
    // highlight there and makes the flat disc look round.
    cairo_pattern_t* g = cairo_pattern_create_radial(24, 22, 3, 32, 32, 28);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.55, 0.75, 0.9);
    cairo_set_source(cr, g);
    // Keeps the circle as the current path so that the outline below can reuse it.
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so ours can be released here.
    cairo_pattern_destroy(g);
    setColor(cr, hex(0x0B3A66));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_arc(cr, 32, 32, 12, 0, 2 * M_PI);
    setColor(cr, hex(0x0B3A66, 0.25));
    cairo_fill(cr);
    return img;
}

Image joystickBase() {
    // Radius 60 is the knob's reach; the ring sits just outside it.
    Image img(150, 150);
    cairo_t* cr = img.cr();
    // With its 4 pixel outline the ring reaches radius 72, inside the 75 pixels from centre to
    // edge, so nothing is clipped.
    cairo_arc(cr, 75, 75, 70, 0, 2 * M_PI);
    setColor(cr, hex(0x06203D, 0.35));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0xFFFFFF, 0.7));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_arc(cr, 75, 75, 44, 0, 2 * M_PI);
    setColor(cr, hex(0xFFFFFF, 0.25));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Four arrowheads at quarter turns. Cairo's y axis points down, so the angles run right, down,
    // left, up.
    for (int i = 0; i < 4; ++i) {
        double a = i * M_PI / 2;
        double x = 75 + std::cos(a) * 58, y = 75 + std::sin(a) * 58;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, a);
        // Drawn pointing right and turned by the rotation. The tip reaches radius 64 and the base
        // 54, between the inner ring at 44 and the outer one at 70.
        cairo_move_to(cr, 6, 0);
        cairo_line_to(cr, -4, -7);
        cairo_line_to(cr, -4, 7);
        cairo_close_path(cr);
        // Restoring drops the rotation but not the path, which is kept outside the saved state, so
        // the triangle is still there to fill.
        cairo_restore(cr);
        setColor(cr, hex(0xFFFFFF, 0.8));
        cairo_fill(cr);
    }
    return img;
}

namespace {

// A flat strip: it sits over the things it points at, so it must not hide them.
Image hintFrame() {
    // 24 pixels wider and 8 taller than the hint texts, which leaves a border of 12 and 4 pixels
    // around a centred text.
    Image img(440, 60);
    cairo_t* cr = img.cr();
    drawPanel(cr, 0, 0, 440, 60, hex(0xFFF6D5, 0.95), hex(0xFFE29A, 0.95), hex(0xE09A00), 16);
    return img;
}

// Heading on the left, the wrapped body on the right, both centred on the frame's height.
Image hintText(const std::string& heading, const std::string& body) {
    Image img(416, 52);
    cairo_t* cr = img.cr();
    // Centred at x = 70 and limited to 132 pixels, the heading spans at most 4 to 136 and stays
    // clear of the body, which starts at 144.
    drawText(cr, heading, 70, 26, 19, hex(0xE8590C), hex(0xFFFFFF), 2.5, Font::SansBold, 132);
    const double size = 14, gap = 1.15;
    // A throwaway surface for a first pass that only measures the wrapped text; what it draws is
    // discarded.
    Image scratch(1, 1);
    double used =
        drawWrapped(scratch.cr(), body, 0, 0, 268, size, hex(0), hex(0, 0), 0, Font::SansBold, true, gap);
    // Width, size, font and gap must match the measuring call, or the height would belong to a
    // different layout. A used height of 32 starts the text at 26 - 16 = 10.
    drawWrapped(cr, body, 144, 26 - used / 2, 268, size, hex(0x3A2300), hex(0x000000, 0), 0, Font::SansBold,
                true, gap);
    return img;
}

} // namespace

// A single job writes all the tutorial pictures. The hints are separate from the frame, so one
// frame picture can serve every text.
void addTutorialJobs(std::vector<Job>& jobs) {
    jobs.push_back([](Pack& p) {
        p.addPng("yindao/dikuang.png", hintFrame());
        struct Hint {
            const char* file;
            const char* heading;
            const char* body;
        };
        // Each entry becomes one picture. A new heading or body has to fit the fixed 416 x 52
        // canvas in hintText, which does not grow with the text.
        const Hint hints[] = {
            {"yindao/yindao1.png", "Pick your fish",
             "Tap the fish you want to play, or pick it with the arrow keys and Return."},
            {"yindao/yindao2.png", "Pick a sea",
             "Tap the sea to dive into, or press Return. More seas open as you clear levels."},
            {"yindao/yindao3.png", "Pick a level", "Tap the first level, or press Return, to start playing."},
            {"yindao/yindao4.png", "Eat and grow!", "Eat fish smaller than you. Keep away from bigger fish!"},
            {"yindao/yindao5.png", "Touch to swim",
             "Touch the sea: your fish swims to where you touch. Arrow keys or a stick steer too."},
            {"yindao/yindao6.png", "Joystick",
             "Put a finger down anywhere and drag to steer, or use the arrow keys or a stick."},
            {"yindao/yindao7.png", "Tilt to swim",
             "Tilt your device, or hold the arrow keys or a controller's stick, to steer."},
            {"yindao/yindao8.png", "Speed skill",
             "Tap the lightning button, or press Return, to swim twice as fast for a while."},
            {"yindao/yindao9.png", "Growth skill",
             "Tap the arrow button, or press Return, to grow one size bigger for a while."},
            {"yindao/yindao10.png", "Invincibility",
             "Tap the shield button, or press Return, and nothing can eat you for a while."},
            {"yindao/yindao11.png", "Good luck!",
             "Fill the growth bar at the biggest size to clear the level."},
        };
        for (const Hint& h : hints)
            p.addPng(h.file, hintText(h.heading, h.body));
        p.addPng("shou1.png", handPicture(false));
        p.addPng("shou2.png", handPicture(true));
        p.addPng("t_u_0.png", joystickKnob());
        p.addPng("t_d.png", joystickBase());
    });
}

} // namespace ag
