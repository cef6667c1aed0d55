// The program's icon, drawn once as vector paths: raster sizes for the icon theme and the
// window, and the same drawing through cairo's SVG surface for the scalable entry.
#include "tools/assetgen/icons.hpp"
#include "tools/assetgen/canvas.hpp"
#include "tools/assetgen/emblem.hpp"
#include "tools/assetgen/jobs.hpp"

#include <cairo-svg.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace ag {

namespace {

constexpr double kDesign = 256; // the icon is drawn in a 256 x 256 box and scaled

void drawIcon(cairo_t* cr, double size) {
    cairo_save(cr);
    cairo_scale(cr, size / kDesign, size / kDesign);
    roundedRect(cr, 8, 8, 240, 240, 52);
    fillVGrad(cr, 8, 248, hex(0x2C9BE8), hex(0x06305C), true);
    setColor(cr, hex(0x06203D));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // Bubbles rising ahead of the mouth, as on the title.
    const double bubbles[3][3] = {{58, 92, 13}, {44, 58, 9}, {70, 40, 6}};
    for (const auto& b : bubbles) {
        cairo_new_path(cr);
        cairo_arc(cr, b[0], b[1], b[2], 0, 2 * M_PI);
        setColor(cr, hex(0xFFFFFF, 0.55));
        cairo_fill(cr);
    }
    emblemFish(cr, 140, 150, 190);
    cairo_restore(cr);
}

Image iconImage(int size) {
    Image img(size, size);
    drawIcon(img.cr(), size);
    return img;
}

bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

cairo_status_t appendSvg(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::vector<uint8_t> iconSvg() {
    std::vector<uint8_t> out;
    cairo_surface_t* s = cairo_svg_surface_create_for_stream(appendSvg, &out, kDesign, kDesign);
    cairo_svg_surface_restrict_to_version(s, CAIRO_SVG_VERSION_1_1);
    cairo_svg_surface_set_document_unit(s, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(s);
    drawIcon(cr, kDesign);
    cairo_destroy(cr);
    cairo_surface_finish(s);
    cairo_surface_destroy(s);
    return out;
}

// A phone seen from the front, its long side along x when `sideways`; the screen shows the sea
// and the emblem when `lit`, and stays dark otherwise.
void drawPhone(cairo_t* cr, double cx, double cy, double longSide, bool sideways, bool lit) {
    const double shortSide = longSide * 0.5;
    const double w = sideways ? longSide : shortSide, h = sideways ? shortSide : longSide;
    const double x = cx - w / 2, y = cy - h / 2, r = shortSide * 0.14, bezel = shortSide * 0.08;
    roundedRect(cr, x, y, w, h, r);
    fillVGrad(cr, y, y + h, hex(0x2B3C52, lit ? 1.0 : 0.6), hex(0x0E1826, lit ? 1.0 : 0.6), true);
    setColor(cr, hex(0xBFE6FF, lit ? 1.0 : 0.45));
    cairo_set_line_width(cr, shortSide * 0.035);
    cairo_stroke(cr);
    roundedRect(cr, x + bezel, y + bezel, w - 2 * bezel, h - 2 * bezel, r * 0.5);
    if (lit) {
        fillVGrad(cr, y + bezel, y + h - bezel, hex(0x2C9BE8), hex(0x06305C));
        emblemFish(cr, cx + longSide * 0.04, cy + shortSide * 0.02, longSide * 0.42);
    } else {
        setColor(cr, hex(0x06203D, 0.5));
        cairo_fill(cr);
    }
}

// A quarter turn clockwise around (cx, cy), its head at the end.
void drawTurnArrow(cairo_t* cr, double cx, double cy, double radius) {
    const double a0 = -M_PI * 0.95, a1 = -M_PI * 0.2;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, radius, a0, a1);
    setColor(cr, hex(0xFFD34D));
    cairo_set_line_width(cr, radius * 0.16);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    const double hx = cx + radius * std::cos(a1), hy = cy + radius * std::sin(a1), s = radius * 0.32;
    // The head points along the arc's direction at its end (clockwise: the tangent turns +90).
    const double tx = -std::sin(a1), ty = std::cos(a1), nx = std::cos(a1), ny = std::sin(a1);
    cairo_move_to(cr, hx + tx * s, hy + ty * s);
    cairo_line_to(cr, hx + nx * s * 0.8, hy + ny * s * 0.8);
    cairo_line_to(cr, hx - nx * s * 0.8, hy - ny * s * 0.8);
    cairo_close_path(cr);
    cairo_fill(cr);
}

Image turnPhonePicture() {
    constexpr int kW = 480, kH = 320;
    Image img(kW, kH, 1);
    cairo_t* cr = img.cr();
    roundedRect(cr, 6, 6, kW - 12, kH - 12, 36);
    fillVGrad(cr, 6, kH - 6, hex(0x1B6FB5), hex(0x04223F), true);
    setColor(cr, hex(0x7FD3FF));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    drawPhone(cr, 100, 140, 170, false, false);
    drawPhone(cr, 360, 150, 190, true, true);
    drawTurnArrow(cr, 200, 140, 44);
    drawText(cr, "Turn your phone", kW / 2.0, 276, 34, hex(0xFFFFFF), hex(0x06203D), 5, Font::SansBold,
             kW - 60);
    return img;
}

constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// A Windows icon file holding every size, each as the PNG it is (which Windows reads since Vista):
// a six-byte header, one sixteen-byte entry per picture, then the pictures.
std::vector<uint8_t> iconIco() {
    std::vector<std::vector<uint8_t>> pngs;
    for (int size : kIconSizes)
        pngs.push_back(iconImage(size).png());
    std::vector<uint8_t> out;
    putLe(out, 0, 2); // reserved
    putLe(out, 1, 2); // an icon, not a cursor
    putLe(out, uint32_t(pngs.size()), 2);
    uint32_t offset = uint32_t(6 + 16 * pngs.size());
    for (std::size_t i = 0; i < pngs.size(); ++i) {
        const int size = kIconSizes[i];
        out.push_back(uint8_t(size >= 256 ? 0 : size)); // 0 means 256
        out.push_back(uint8_t(size >= 256 ? 0 : size));
        out.push_back(0); // no palette
        out.push_back(0);
        putLe(out, 1, 2);  // colour planes
        putLe(out, 32, 2); // bits per pixel
        putLe(out, uint32_t(pngs[i].size()), 4);
        putLe(out, offset, 4);
        offset += uint32_t(pngs[i].size());
    }
    for (const auto& png : pngs)
        out.insert(out.end(), png.begin(), png.end());
    return out;
}

} // namespace

bool writeWebPictures(const std::string& dir) {
    namespace fs = std::filesystem;
    bool ok = writeFile(fs::path(dir) / "icon-192.png", iconImage(192).png());
    ok = writeFile(fs::path(dir) / "icon-512.png", iconImage(512).png()) && ok;
    ok = writeFile(fs::path(dir) / "turn-phone.png", turnPhonePicture().png()) && ok;
    if (!ok)
        std::fprintf(stderr, "assetgen: cannot write the web page's pictures into %s\n", dir.c_str());
    return ok;
}

void addIconJobs(std::vector<Job>& jobs) {
    // The window's icon, which the launcher reads from the pack.
    jobs.push_back([](Pack& p) { p.addPng("icon.png", iconImage(64)); });
}

bool writeDesktopIcons(const std::string& dir, const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(dir) / "hicolor";
    bool ok = true;
    for (int size : kIconSizes) {
        const std::string box = std::to_string(size) + "x" + std::to_string(size);
        ok = writeFile(root / box / "apps" / (name + ".png"), iconImage(size).png()) && ok;
    }
    ok = writeFile(root / "scalable" / "apps" / (name + ".svg"), iconSvg()) && ok;
    // The Windows build's icon (the .exe's resources, the installer, its Start-menu entry).
    ok = writeFile(fs::path(dir) / (name + ".ico"), iconIco()) && ok;
    if (!ok)
        std::fprintf(stderr, "assetgen: cannot write the icons into %s\n", dir.c_str());
    return ok;
}

} // namespace ag
