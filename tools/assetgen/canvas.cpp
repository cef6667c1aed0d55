/*
 * Wraps cairo surfaces and contexts for drawing pictures, with colour arithmetic, path builders
 * and text on top, and encodes finished pictures as PNG through libpng. Callers build an Image and
 * draw through its context in units; png() then reads the premultiplied pixels back as straight
 * RGBA and compresses them in memory. Two pieces of process-wide state matter: the pack scale,
 * read when an Image is built, and the font faces. Set the scale before building images, and call
 * loadFonts before drawing text. A font that fails to load or a picture that fails to encode ends
 * the process.
 */
#include "tools/assetgen/canvas.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <png.h>
#include <sstream>

namespace ag {

// Channels go from 0..255 to cairo's 0..1, so 0xFF8000 gives r = 1, g = 128 / 255 = 0.502 and b =
// 0. Bits above the low 24 are ignored; alpha comes from a alone.
Rgb hex(uint32_t rgb, double a) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
}

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgb shade(Rgb c, double f) {
    if (f < 1)
        return {c.r * f, c.g * f, c.b * f, c.a};
    // With f = 1.25, t is 0.25 and a channel of 0.6 moves a quarter of the way to 1, giving 0.7.
    // From f = 2 upwards the result is plain white.
    double t = std::min(1.0, f - 1);
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

Rgb withAlpha(Rgb c, double a) {
    return {c.r, c.g, c.b, a};
}

namespace {
int g_packScale = 1;
}

int packScale() {
    return g_packScale;
}

void setPackScale(int scale) {
    // Values below 1 become 1. Images that already exist keep the scale they were built with.
    g_packScale = std::max(1, scale);
}

Image::Image(int w, int h, int scale) : m_w(w), m_h(h), m_scale(std::max(1, scale)) {
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * m_scale, h * m_scale);
    // Must precede any drawing: it makes one unit cover m_scale pixels, so a 100-unit line on a
    // scale 2 surface is 200 pixels long.
    cairo_surface_set_device_scale(m_surface, m_scale, m_scale);
    m_cr = cairo_create(m_surface);
}

Image::~Image() {
    // Both pointers are null in a default-built or moved-from Image, which then has nothing to
    // release.
    if (m_cr)
        cairo_destroy(m_cr);
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

Image::Image(Image&& o) noexcept
    : m_surface(o.m_surface), m_cr(o.m_cr), m_w(o.m_w), m_h(o.m_h), m_scale(o.m_scale) {
    // Clearing the source leaves this object as the sole owner; otherwise both destructors would
    // release the same surface and context.
    o.m_surface = nullptr;
    o.m_cr = nullptr;
}

Image& Image::operator=(Image&& o) noexcept {
    // Moving an Image onto itself must do nothing, or the surface would be released and then kept
    // as a dangling pointer.
    if (this != &o) {
        this->~Image();
        m_surface = o.m_surface;
        m_cr = o.m_cr;
        m_w = o.m_w;
        m_h = o.m_h;
        m_scale = o.m_scale;
        o.m_surface = nullptr;
        o.m_cr = nullptr;
    }
    return *this;
}

static void appendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    // The pointer is the vector that png() registered with png_set_write_fn. libpng delivers the
    // file in pieces, so each call appends.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A null callback would make libpng fall back to its stdio flush, which would treat the vector as
// a FILE.
static void flushNothing(png_structp) {}

// libpng reports errors by longjmp: nothing here has a destructor for it to skip.
static bool writePngRows(png_structp png, png_infop info, const uint8_t* pixels, int w, int h, bool opaque) {
    // setjmp returns 0 on the direct call. An error in a later libpng call jumps back here with a
    // non-zero value, so the function returns false.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    // Rows are tightly packed, without the padding a cairo stride may have: 3 bytes a pixel from
    // the packed copy, 4 from the RGBA one.
    const size_t pitch = size_t(w) * (opaque ? 3 : 4);
    for (int y = 0; y < h; ++y)
        png_write_row(png, pixels + size_t(y) * pitch);
    png_write_end(png, info);
    return true;
}

// The pack's pictures are flat colours and smooth shapes. Unfiltered rows at zlib's strongest
// level come out as small as libpng's adaptive filters (within 1 % over the pack) and decode
// about 1.8 times as fast, which is the game's start-up time. Opaque pictures are written without
// alpha, as cairo's own writer did.
std::vector<uint8_t> Image::png() const {
    const std::vector<uint8_t> rgba = rgbaStraight();
    const int pw = pixelWidth(), ph = pixelHeight();
    bool opaque = true;
    // Alpha sits at bytes 3, 7, 11 and so on; the scan stops at the first pixel that is not fully
    // opaque.
    for (size_t i = 3; i < rgba.size() && opaque; i += 4)
        opaque = rgba[i] == 255;
    std::vector<uint8_t> packed;
    if (opaque) {
        packed.reserve(size_t(pw) * ph * 3);
        for (size_t i = 0; i < rgba.size(); i += 4)
            packed.insert(packed.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    }
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = info != nullptr;
    if (ok) {
        png_set_write_fn(png, &out, appendPngBytes, flushNothing);
        ok = writePngRows(png, info, opaque ? packed.data() : rgba.data(), pw, ph, opaque);
    }
    // Runs on success and failure alike, and copes with either struct being null after a failed
    // creation.
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        std::fprintf(stderr, "assetgen: cannot encode a %d x %d PNG\n", pw, ph);
        std::exit(1);
    }
    return out;
}

std::vector<uint8_t> Image::rgbaStraight() const {
    cairo_surface_flush(m_surface);
    const int pw = pixelWidth(), ph = pixelHeight();
    std::vector<uint8_t> out(size_t(pw) * ph * 4);
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            uint32_t p = pixel(x, y);
            unsigned a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            // Undoes the premultiplication, with a / 2 added to round to nearest: alpha 128 and
            // red 64 give (16320 + 64) / 128 = 128. Alpha 0 is left out to avoid dividing by zero,
            // and alpha 255 needs no change.
            if (a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            uint8_t* o = &out[(size_t(y) * pw + x) * 4];
            // A channel larger than its alpha would come out above 255 and wrap in the cast, so it
            // is capped.
            o[0] = uint8_t(std::min(r, 255u));
            o[1] = uint8_t(std::min(g, 255u));
            o[2] = uint8_t(std::min(b, 255u));
            o[3] = uint8_t(a);
        }
    return out;
}

Image Image::crop(int x, int y, int w, int h, bool rotateClockwise) const {
    cairo_surface_flush(m_surface);
    // A quarter turn swaps the sides. The rectangle must lie inside the source, because the copy
    // below does not clip it.
    Image out(rotateClockwise ? h : w, rotateClockwise ? w : h, 1);
    cairo_surface_flush(out.surface());
    const unsigned char* src = cairo_image_surface_get_data(m_surface);
    // Strides are in bytes and may exceed width times 4, so rows are located by stride on both
    // sides.
    int ss = cairo_image_surface_get_stride(m_surface);
    unsigned char* dst = cairo_image_surface_get_data(out.surface());
    int ds = cairo_image_surface_get_stride(out.surface());
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            uint32_t p = *reinterpret_cast<const uint32_t*>(src + (y + j) * ss + (x + i) * 4);
            // Clockwise: source column i becomes row i, source row j becomes column h-1-j.
            int dx = rotateClockwise ? h - 1 - j : i;
            int dy = rotateClockwise ? i : j;
            *reinterpret_cast<uint32_t*>(dst + dy * ds + dx * 4) = p;
        }
    // The pixels were written behind cairo's back; this tells it to drop anything it has cached
    // for the surface.
    cairo_surface_mark_dirty(out.surface());
    return out;
}

void setColor(cairo_t* cr, Rgb c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is capped at half the shorter side, so 220 by 60 with r = 100 uses 30 and gets
    // semicircular ends.
    r = std::min({r, w / 2, h / 2});
    // Without a fresh sub-path, the first arc would be joined by a line to the caller's current
    // point. The arcs then run clockwise from the top right, and cairo adds the straight sides
    // between them.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double ro, double ri, int points, double rot) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Outer and inner corners alternate, half a point apart: 4 points give 8 corners at 45
        // degree steps. With rot = 0 the first lies straight above the centre, since y grows
        // downwards.
        double a = rot - M_PI / 2 + i * M_PI / points;
        double r = (i % 2) ? ri : ro;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// The caller owns the returned pattern and must destroy it. Beyond y0 and y1 the end colours
// continue.
cairo_pattern_t* vgrad(double y0, double y1, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    return p;
}

void fillVGrad(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, bool preserve) {
    cairo_pattern_t* p = vgrad(y0, y1, top, bottom);
    cairo_set_source(cr, p);
    if (preserve)
        cairo_fill_preserve(cr);
    else
        cairo_fill(cr);
    // The context holds its own reference to its source, so ours can go. With preserve the path
    // survives, ready for an outline stroke.
    cairo_pattern_destroy(p);
}

// --- Fonts ---

namespace {
// Besides being the library handle, a non-null value tells loadFonts that its work is done.
FT_Library g_ft = nullptr;
// Indexed by the Font enum's value, so the load order in loadFonts must match the order of the
// enumerators.
cairo_font_face_t* g_faces[3] = {};

// `package` is the Debian package that holds the file (scripts/packages.sh installs it), so the
// message tells a new machine exactly what is missing.
cairo_font_face_t* loadFace(const char* file, const char* package) {
    std::string path = std::string("/usr/share/fonts/truetype/dejavu/") + file;
    FT_Face face = nullptr;
    if (FT_New_Face(g_ft, path.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "assetgen: cannot load font %s (install %s)\n", path.c_str(), package);
        std::exit(2);
    }
    // The cairo face does not take ownership of the FreeType face, which must stay open while the
    // cairo face is in use.
    return cairo_ft_font_face_create_for_ft_face(face, 0);
}
} // namespace

void loadFonts() {
    if (g_ft)
        return;
    FT_Init_FreeType(&g_ft);
    g_faces[0] = loadFace("DejaVuSans.ttf", "fonts-dejavu-core");
    g_faces[1] = loadFace("DejaVuSans-Bold.ttf", "fonts-dejavu-core");
    g_faces[2] = loadFace("DejaVuSerif-Bold.ttf", "fonts-dejavu-core");
}

void selectFont(cairo_t* cr, Font f, double size) {
    cairo_set_font_face(cr, g_faces[int(f)]);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    // Hinting is off for shapes and metrics, so glyphs are not snapped to the pixel grid and
    // advances are not rounded to whole pixels.
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}

double drawText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb fill,
                Rgb outline, double outlineWidth, Font font, double maxWidth) {
    selectFont(cr, font, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    if (maxWidth > 0 && e.x_advance > maxWidth) {
        // An advance of 400 against a maxWidth of 360 turns size 32 into 28.8. The text is
        // measured again because the centring below uses the new advance.
        size *= maxWidth / e.x_advance;
        selectFont(cr, font, size);
        cairo_text_extents(cr, text.c_str(), &e);
    }
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    double x = cx - e.x_advance / 2;
    // Turns the vertical centre into a baseline: ascent 20 and descent 5 put it 7.5 * 0.92 = 6.9
    // below cy.
    double y = cy + (fe.ascent - fe.descent) / 2 * 0.92;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    if (outlineWidth > 0) {
        setColor(cr, outline);
        // A stroke straddles its path, so twice the width leaves outlineWidth outside the glyphs;
        // the fill drawn afterwards covers the inner half.
        cairo_set_line_width(cr, outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
    return e.x_advance;
}

void drawTextLeft(cairo_t* cr, const std::string& text, double x, double y, double size, Rgb fill,
                  Font font) {
    selectFont(cr, font, size);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    setColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

double drawWrapped(cairo_t* cr, const std::string& text, double x, double y, double w, double size, Rgb fill,
                   Rgb outline, double outlineWidth, Font font, bool centre, double lineGap) {
    selectFont(cr, font, size);
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string word, line;
    auto width = [&](const std::string& s) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, s.c_str(), &e);
        return e.x_advance;
    };
    while (in >> word) {
        // A bar forces a line break only when it stands alone between spaces. Two in a row give an
        // empty line.
        if (word == "|") {
            lines.push_back(line);
            line.clear();
            continue;
        }
        std::string tryLine = line.empty() ? word : line + " " + word;
        // A word wider than w is not split: it gets a line of its own and sticks out.
        if (!line.empty() && width(tryLine) > w) {
            lines.push_back(line);
            line = word;
        } else {
            line = tryLine;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    double lh = size * lineGap;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Each line is centred in its own slot: size 20 with a gap of 1.25 gives slots of 25,
        // centred at y + 12.5, y + 37.5 and so on.
        double cy = y + lh * (double(i) + 0.5);
        if (centre) {
            drawText(cr, lines[i], x + w / 2, cy, size, fill, outline, outlineWidth, font);
        } else {
            // drawText centres its text, so half the width is added to start the line at x. The
            // font is still the one selected above, because drawText gets no maxWidth and cannot
            // shrink it.
            double tw = width(lines[i]);
            drawText(cr, lines[i], x + tw / 2, cy, size, fill, outline, outlineWidth, font);
        }
    }
    return lh * double(lines.size());
}

// The 32-bit FNV-1a hash. Arithmetic wraps modulo 2^32, and reading bytes as unsigned keeps the
// seed the same whether or not plain char is signed.
uint32_t seedOf(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name)
        h = (h ^ c) * 16777619u;
    return h;
}

} // namespace ag
