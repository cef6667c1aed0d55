// Dialogs raised in play: level cleared, all cleared, pause, leave, revive and refill.
#include "tools/assetgen/fish.hpp"
#include "tools/assetgen/jobs.hpp"
#include "tools/assetgen/ui.hpp"

#include <cmath>

namespace ag {

namespace {

// Paints the text, icons, panels and buttons of the in-play dialogs and queues them as named PNGs.
// The small builders each return a finished Image, and addDialogJobs wraps them in three jobs that
// hand the results to the Pack. Panels and buttons come from the shared helpers, with these
// colours keeping them alike. Coordinates are in units of the 1x pack, so the pack scale has to be
// set before a job runs and the numbers here stay the same at 2x.
const Rgb kPanelTop = hex(0x3AA0E8), kPanelBottom = hex(0x0E4C8A), kBorder = hex(0xE8F7FF);
const Rgb kGreen = hex(0x2DBE60), kOrange = hex(0xF5862E), kRed = hex(0xE5484D), kBlue = hex(0x2E86DE);

// The seed fixes the picture: equal seeds and sizes give the same ten glints in each run. Every
// glint takes its random numbers in the order x, y, radius, so adding or reordering a draw moves
// all the later ones. The margins of 10 and 8 exceed the largest radius, 7, so no point is cut off
// at the border.
void sparkles(cairo_t* cr, double w, double h, uint32_t seed) {
    Rng rng(seed);
    for (int i = 0; i < 10; ++i) {
        double x = rng.range(10, w - 10), y = rng.range(8, h - 8), r = rng.range(3, 7);
        star(cr, x, y, r, r * 0.35, 4);
        setColor(cr, hex(0xFFF7C2, 0.9));
        cairo_fill(cr);
    }
}

// Two passes of the same text make the title: a 30% black copy moved by (2, 3) goes first as the
// shadow, then the coloured one covers it. The stars stand at x 140, 190 and 240, the middle one
// larger and higher.
Image congrats() {
    Image img(380, 120);
    cairo_t* cr = img.cr();
    sparkles(cr, 380, 120, 11);
    for (int i = 0; i < 3; ++i)
        iconStarShape(cr, 140 + i * 50, i == 1 ? 28 : 36, i == 1 ? 24 : 19, hex(0xFFD23F));
    drawText(cr, "Level Complete!", 192, 88, 40, hex(0x000000, 0.3), hex(0x000000, 0.3), 3);
    drawText(cr, "Level Complete!", 190, 85, 40, hex(0xFFE066), hex(0x7A3E00), 3.5);
    return img;
}

Image allCleared() {
    Image img(380, 130);
    cairo_t* cr = img.cr();
    sparkles(cr, 380, 130, 12);
    // Trophy.
    // Drawn in the upper part: the dialog's button sits just under the picture's middle.
    double cx = 190;
    // Outside the save below, so this shift lasts to the end of the picture and lifts the title
    // too. The sparkles are already painted and stay where they are.
    cairo_translate(cr, 0, -6);
    cairo_save(cr);
    cairo_translate(cr, cx, 0);
    cairo_scale(cr, 0.85, 0.85);
    // Together with the lines above, this scales the cup about x = 190 and maps y to 0.85 * (y +
    // 6) - 6. The rim at y 8 lands at 5.9 and the foot at 68 lands at 56.9.
    cairo_translate(cr, -cx, 6);
    cairo_move_to(cr, cx - 26, 8);
    cairo_line_to(cr, cx + 26, 8);
    cairo_curve_to(cr, cx + 26, 40, cx + 12, 50, cx + 5, 54);
    cairo_line_to(cr, cx + 5, 62);
    cairo_line_to(cr, cx + 16, 68);
    cairo_line_to(cr, cx - 16, 68);
    cairo_line_to(cr, cx - 5, 62);
    cairo_line_to(cr, cx - 5, 54);
    cairo_curve_to(cr, cx - 12, 50, cx - 26, 40, cx - 26, 8);
    cairo_close_path(cr);
    // Keeps the path after filling, so the stroke below can outline the same cup.
    fillVGrad(cr, 8, 68, hex(0xFFE58A), hex(0xE09A00), true);
    setColor(cr, hex(0x7A4A00));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (int s = -1; s <= 1; s += 2) {
        cairo_new_path(cr);
        // Angles grow clockwise here because y points down: the left handle runs from bottom to
        // top through the left side, the right one from top to bottom through the right. Cleared
        // first, the path has no current point that the arc would be joined to by a line.
        cairo_arc(cr, cx + s * 28, 22, 9, s < 0 ? M_PI / 2 : -M_PI / 2, s < 0 ? 1.5 * M_PI : M_PI / 2);
        setColor(cr, hex(0xE09A00));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    // Ends the 0.85 scale but not the shift by -6, so the title is full size and centred at y 78,
    // not 84.
    cairo_restore(cr);
    drawText(cr, "All Levels Cleared!", 190, 84, 34, hex(0xFFE066), hex(0x7A3E00), 3.2);
    return img;
}

Image leaveText() {
    Image img(400, 120);
    cairo_t* cr = img.cr();
    drawText(cr, "Leave the game?", 200, 38, 32, hex(0xFFE066), hex(0x4A2A00), 3);
    // The wrap width of 360 from x 20 leaves equal margins of 20 in the 400 wide picture.
    drawWrapped(cr, "Your score is saved and you go back to the main menu.", 20, 64, 360, 18, hex(0xFFFFFF),
                hex(0x06203D), 1.5);
    return img;
}

Image gameOverTitle() {
    Image img(400, 80);
    cairo_t* cr = img.cr();
    drawText(cr, "Game Over", 202, 58, 44, hex(0x000000, 0.3), hex(0x000000, 0.3), 3);
    drawText(cr, "Game Over", 200, 55, 44, hex(0xFFE066), hex(0x7A3E00), 3.5);
    return img;
}

// The back key's question on the main menu; its Yes and No buttons sit in the lower half.
Image quitQuestion() {
    // The panel arrives as a finished picture and the question is painted onto it through its own
    // context.
    Image img = panel(360, 200, kPanelTop, kPanelBottom, kBorder);
    drawText(img.cr(), "Quit deepfeast?", 180, 64, 30, hex(0xFFE066), hex(0x4A2A00), 3);
    return img;
}

Image closeButton() {
    return roundButton(48, kRed, false, [](cairo_t* cr, double cx, double cy, double s) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        double d = s * 0.26;
        // Both strokes of the cross form one path, painted twice: dark at 0.2 of s, then white at
        // 0.12. With s = 50 that is 10 and 6, leaving a dark edge of 2 on each side. Stroking the
        // arms one by one would let the second arm's dark edge cut across the first.
        cairo_move_to(cr, cx - d, cy - d);
        cairo_line_to(cr, cx + d, cy + d);
        cairo_move_to(cr, cx + d, cy - d);
        cairo_line_to(cr, cx - d, cy + d);
        setColor(cr, hex(0x7A0F14));
        cairo_set_line_width(cr, s * 0.2);
        cairo_stroke_preserve(cr);
        setColor(cr, hex(0xFFFFFF));
        cairo_set_line_width(cr, s * 0.12);
        cairo_stroke(cr);
    });
}

// Shared layout of the revive and refill offers: heading, icon on a dark slot, then one line of
// terms. Both texts have a maximum width, 360 and 370 of the 380 units, so a long heading such as
// the invincibility one shrinks instead of running off the picture.
Image offerTitle(const std::string& heading, const std::string& line, const IconFn& icon) {
    Image img(380, 160);
    cairo_t* cr = img.cr();
    drawText(cr, heading, 190, 30, 32, hex(0xFFE066), hex(0x4A2A00), 3, Font::SansBold, 360);
    roundedRect(cr, 150, 56, 80, 64, 16);
    setColor(cr, hex(0x06203D, 0.55));
    cairo_fill(cr);
    // (190, 88) is the centre of the slot, which spans 150 to 230 by 56 to 120; a size of 52
    // leaves room around the icon.
    icon(cr, 190, 88, 52);
    drawText(cr, line, 190, 140, 20, hex(0xFFFFFF), hex(0x06203D), 2, Font::SansBold, 370);
    return img;
}

Image notice() {
    Image img(360, 90);
    cairo_t* cr = img.cr();
    drawPanel(cr, 0, 0, 360, 90, hex(0xFFB347), hex(0xE8590C), hex(0xFFF3E0), 22);
    iconGrow(cr, 40, 42, 40, hex(0x8CFF98));
    drawWrapped(cr, "You are already at the biggest size!", 70, 16, 270, 20, hex(0xFFFFFF), hex(0x7A2E00), 2);
    return img;
}

} // namespace

// Only queues the work; nothing is drawn until a job is run with a Pack. The jobs capture nothing
// and share no mutable state in this code, so they don't depend on each other's order.
void addDialogJobs(std::vector<Job>& jobs) {
    jobs.push_back([](Pack& p) {
        p.addPng("gamemenu/d.png", panel(440, 320, kPanelTop, kPanelBottom, kBorder));
        p.addPng("gamemenu/gongxiguoguan.png", congrats());
        p.addPng("gamemenu/tongguan.png", allCleared());
        // The two pictures of a button differ only in the last flag; keep size, label and colour
        // equal when changing one.
        p.addPng("gamemenu/xiaguan1.png", pillButton(220, 60, "Next Level", kGreen, false));
        p.addPng("gamemenu/xiaguan2.png", pillButton(220, 60, "Next Level", kGreen, true));
        p.addPng("gamemenu/fanzhu1menu.png", pillButton(220, 60, "Main Menu", kOrange, false));
        p.addPng("gamemenu/fanzhu2menu.png", pillButton(220, 60, "Main Menu", kOrange, true));
        // Results (game over, level cleared) need room for two buttons side by side and a few lines.
        p.addPng("gamemenu/resultbg.png", panel(500, 340, kPanelTop, kPanelBottom, kBorder));
        p.addPng("gamemenu/gameover.png", gameOverTitle());
        p.addPng("gamemenu/again1.png", pillButton(220, 60, "Play Again", kBlue, false));
        p.addPng("gamemenu/again2.png", pillButton(220, 60, "Play Again", kBlue, true));
        p.addPng("gamemenu/fan1menu.png", pillButton(220, 60, "Resume", kGreen, false));
        p.addPng("gamemenu/fan2menu.png", pillButton(220, 60, "Resume", kGreen, true));
    });
    jobs.push_back([](Pack& p) {
        p.addPng("gamemenu/shop_br.png", panel(320, 260, kPanelTop, kPanelBottom, kBorder, "Paused"));
        p.addPng("gamemenu/sffhzcd.png", panel(460, 280, kPanelTop, kPanelBottom, kBorder));
        p.addPng("gamemenu/fanhuizcd.png", leaveText());
        p.addPng("gamemenu/shi.png", pillButton(130, 58, "Yes", kGreen, false));
        p.addPng("gamemenu/fou.png", pillButton(130, 58, "No", kRed, false));
        p.addPng("gamemenu/tishi1.png", notice());
        p.addPng("mainmenu/quitask.png", quitQuestion());
    });
    jobs.push_back([](Pack& p) {
        p.addPng("gamemenu/dialogbg.png", panel(440, 330, kPanelTop, kPanelBottom, kBorder));
        p.addPng("gamemenu/close.png", closeButton());
        auto coinIcon = [](cairo_t* cr, double cx, double cy, double s) { iconCoin(cr, cx, cy, s * 0.4); };
        // The price is painted into these buttons and into the text of the offer titles below, so
        // a new price means changing all of them.
        p.addPng("mainmenu/next0.png", pillButton(170, 54, "Buy 20", kGreen, false, coinIcon, 24));
        p.addPng("mainmenu/next1.png", pillButton(170, 54, "Buy 20", kGreen, true, coinIcon, 24));
        p.addPng(
            "gamemenu/fuhuotitle.png",
            offerTitle("Revive?", "3 lives for 20 coins", [](cairo_t* cr, double cx, double cy, double s) {
                // With s = 52 the side hearts sit about 20 units left and right of the centre and
                // 6 below it. The larger middle heart is drawn last so that it lies in front.
                iconHeart(cr, cx - s * 0.38, cy + s * 0.12, s * 0.22, hex(0xFF4D6D));
                iconHeart(cr, cx + s * 0.38, cy + s * 0.12, s * 0.22, hex(0xFF4D6D));
                iconHeart(cr, cx, cy - s * 0.05, s * 0.3, hex(0xFF4D6D));
            }));
        p.addPng("gamemenu/refill_speed.png", offerTitle("Out of Speed!", "10 uses for 20 coins",
                                                         [](cairo_t* cr, double cx, double cy, double s) {
                                                             iconLightning(cr, cx, cy, s * 0.95,
                                                                           hex(0xFFE066));
                                                         }));
        p.addPng("gamemenu/refill_growth.png", offerTitle("Out of Growth!", "10 uses for 20 coins",
                                                          [](cairo_t* cr, double cx, double cy, double s) {
                                                              iconGrow(cr, cx, cy, s * 0.9, hex(0x8CFF98));
                                                          }));
        p.addPng("gamemenu/refill_invincible.png",
                 offerTitle("Out of Invincibility!", "10 uses for 20 coins",
                            [](cairo_t* cr, double cx, double cy, double s) {
                                iconShield(cr, cx, cy, s * 0.9, hex(0xC77DFF));
                            }));
    });
}

} // namespace ag
