#pragma once
// Shared look of buttons, panels and small icons.
#include "tools/assetgen/canvas.hpp"

#include <functional>
#include <string>

namespace ag {

using IconFn = std::function<void(cairo_t*, double cx, double cy, double size)>;

// A glossy pill button with a label; the pressed twin is darker and sits lower.
Image pillButton(int w, int h, const std::string& label, Rgb base, bool pressed, const IconFn& icon = nullptr,
                 double fontSize = 0);
// A round glossy button with an icon.
Image roundButton(int d, Rgb base, bool pressed, const IconFn& icon);
// A dialog panel with a border and an optional title ribbon.
void drawPanel(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom, Rgb border,
               double radius = 24);
Image panel(int w, int h, Rgb top, Rgb bottom, Rgb border, const std::string& title = "");
// A banner of big outlined text with a soft shadow.
Image textPicture(int w, int h, const std::string& text, double size, Rgb fill, Rgb outline,
                  Font font = Font::SansBold);

void iconCoin(cairo_t* cr, double cx, double cy, double r);
void iconHeart(cairo_t* cr, double cx, double cy, double r, Rgb c);
void iconLightning(cairo_t* cr, double cx, double cy, double s, Rgb c);
void iconClock(cairo_t* cr, double cx, double cy, double r);
void iconShield(cairo_t* cr, double cx, double cy, double s, Rgb c);
void iconGrow(cairo_t* cr, double cx, double cy, double s, Rgb c);
void iconLock(cairo_t* cr, double cx, double cy, double s);
void iconNote(cairo_t* cr, double cx, double cy, double s, Rgb c);
void iconSpeaker(cairo_t* cr, double cx, double cy, double s, Rgb c);
void iconSlash(cairo_t* cr, double cx, double cy, double s);
void iconHand(cairo_t* cr, double tipX, double tipY, double s, bool pressing);
void iconStarShape(cairo_t* cr, double cx, double cy, double r, Rgb c);
void iconArrowLeft(cairo_t* cr, double cx, double cy, double s, Rgb c);

} // namespace ag
