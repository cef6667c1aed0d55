#pragma once
// Drawing helpers shared by every picture of the pack: an owned cairo surface,
// colours, rounded shapes, outlined text and a portable random source.
#include <cairo.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace ag {

struct Rgb {
    double r = 0, g = 0, b = 0, a = 1;
};

Rgb hex(uint32_t rgb, double a = 1.0);
Rgb mix(Rgb a, Rgb b, double t);
// f < 1 darkens toward black, f > 1 lightens toward white.
Rgb shade(Rgb c, double f);
Rgb withAlpha(Rgb c, double a);

// How many pixels every unit of the drawing code covers: 1 for the 1x pack, 2 for assets@2x. Set
// once by main before any job runs; the drawing code keeps working in units of the 1x pack.
int packScale();
void setPackScale(int scale);

// An ARGB32 surface with its own cairo context; pixels are premultiplied. width() and height() are
// in drawing units; the surface holds width() x scale by height() x scale pixels, and cairo's device
// scale maps the units, so drawing into it and painting it into another picture both stay in units.
class Image {
  public:
    Image() = default;
    // At the pack's scale.
    Image(int w, int h) : Image(w, h, packScale()) {}
    Image(int w, int h, int scale);
    ~Image();
    Image(Image&& o) noexcept;
    Image& operator=(Image&& o) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int width() const { return m_w; }
    int height() const { return m_h; }
    int scale() const { return m_scale; }
    int pixelWidth() const { return m_w * m_scale; }
    int pixelHeight() const { return m_h * m_scale; }
    cairo_t* cr() const { return m_cr; }
    cairo_surface_t* surface() const { return m_surface; }
    bool empty() const { return m_surface == nullptr; }

    // Premultiplied 0xAARRGGBB of pixel (x, y) (pixels, not units), origin top left. Call flush() after
    // drawing first.
    uint32_t pixel(int x, int y) const {
        return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(m_surface) +
                                                 y * cairo_image_surface_get_stride(m_surface))[x];
    }
    void flush() const { cairo_surface_flush(m_surface); }
    std::vector<uint8_t> png() const;
    // Rows top to bottom, 4 bytes r g b a, straight alpha.
    std::vector<uint8_t> rgbaStraight() const;
    // A copy of the rectangle (pixels), optionally rotated 90 degrees clockwise; at scale 1.
    Image crop(int x, int y, int w, int h, bool rotateClockwise = false) const;

  private:
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    int m_w = 0, m_h = 0;
    int m_scale = 1;
};

void setColor(cairo_t* cr, Rgb c);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void star(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points, double rotation = 0);

// Vertical linear gradient from top colour to bottom colour over y0..y1.
cairo_pattern_t* vgrad(double y0, double y1, Rgb top, Rgb bottom);
void fillVGrad(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, bool preserve = false);

// Only faces of fonts-dejavu-core, the one font package scripts/packages.sh installs.
enum class Font { Sans, SansBold, Serif };
void selectFont(cairo_t* cr, Font f, double size);
// Draws text centred on (cx, cy) with an outline; shrinks it to fit maxWidth when given.
// Returns the width drawn.
double drawText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb fill,
                Rgb outline, double outlineWidth, Font font = Font::SansBold, double maxWidth = 0);
// Left-aligned at baseline (x, y), no outline.
void drawTextLeft(cairo_t* cr, const std::string& text, double x, double y, double size, Rgb fill,
                  Font font = Font::Sans);
// Word-wrapped paragraph centred in a box; returns the height used.
double drawWrapped(cairo_t* cr, const std::string& text, double x, double y, double w, double size, Rgb fill,
                   Rgb outline, double outlineWidth, Font font = Font::SansBold, bool centre = true,
                   double lineGap = 1.25);

void loadFonts();

// Deterministic across platforms: only raw mt19937 output is used.
class Rng {
  public:
    explicit Rng(uint32_t seed) : m_gen(seed) {}
    double uni() { return double(m_gen()) / 4294967296.0; }
    double range(double a, double b) { return a + (b - a) * uni(); }
    int irange(int a, int b) { return a + int(m_gen() % uint32_t(b - a + 1)); }

  private:
    std::mt19937 m_gen;
};

uint32_t seedOf(const std::string& name);

} // namespace ag
