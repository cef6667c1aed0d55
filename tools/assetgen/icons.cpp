// The program's icon, drawn once as vector paths: raster sizes for the icon theme and the
// window, and the same drawing through cairo's SVG surface for the scalable entry.
#include "tools/assetgen/icons.hpp"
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

} // namespace

void addIconJobs(std::vector<Job>& jobs) {
    // The window's icon, which the launcher reads from the pack.
    jobs.push_back([](Pack& p) { p.addPng("icon.png", iconImage(64)); });
}

bool writeDesktopIcons(const std::string& dir, const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(dir) / "hicolor";
    bool ok = true;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string box = std::to_string(size) + "x" + std::to_string(size);
        ok = writeFile(root / box / "apps" / (name + ".png"), iconImage(size).png()) && ok;
    }
    ok = writeFile(root / "scalable" / "apps" / (name + ".svg"), iconSvg()) && ok;
    if (!ok)
        std::fprintf(stderr, "assetgen: cannot write the icons into %s\n", dir.c_str());
    return ok;
}

} // namespace ag
