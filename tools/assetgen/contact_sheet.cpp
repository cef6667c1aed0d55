/*
 * Draws a grid with one row per fish kind and four columns, each cell holding a fish and its file
 * name, then encodes the sheet in memory and writes it out. It returns false if the file cannot be
 * opened, fully written or closed.
 */
#include "tools/assetgen/contact_sheet.hpp"

#include "tools/assetgen/fish.hpp"

#include <cstdio>

namespace ag {

bool writeContactSheet(const std::string& file) {
    const int cellW = 200, cellH = 120, labelH = 18;
    const int cols = 4; // plain swim, plain bite, _sh swim, _sh bite
    Image sheet(cols * cellW, kFishKinds * (cellH + labelH) + 30);
    cairo_t* cr = sheet.cr();
    fillVGrad(cr, 0, sheet.height(), hex(0x2E86C1), hex(0x0B2545));
    cairo_rectangle(cr, 0, 0, sheet.width(), sheet.height());
    fillVGrad(cr, 0, sheet.height(), hex(0x2E86C1), hex(0x0B2545));
    const char* heads[cols] = {"swim (frame 4)", "bite (frame 10)", "_sh swim", "_sh bite"};
    for (int c = 0; c < cols; ++c)
        drawText(cr, heads[c], c * cellW + cellW / 2.0, 15, 13, hex(0xFFFFFF), hex(0x000000, 0.6), 1.5);
    for (int k = 0; k < kFishKinds; ++k) {
        // The first 30 units hold the column heads, and each row takes 120 for the fish plus 18
        // for its label, so row 2 starts at 306.
        double y = 30 + k * (cellH + labelH);
        for (int c = 0; c < cols; ++c) {
            bool sh = c >= 2;
            int frame = (c % 2) ? 10 : 4;
            drawFishInto(cr, k, sh, frame, c * cellW + 8, y + 4, cellW - 16, cellH - 8);
            std::string label = std::string(fishBase(k)) + (sh ? "_sh" : "") + std::to_string(frame) + ".png";
            drawText(cr, label, c * cellW + cellW / 2.0, y + cellH + labelH / 2.0 - 2, 11, hex(0xFFFFFF),
                     hex(0x000000, 0.6), 1.2, Font::Sans);
        }
    }
    auto png = sheet.png();
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose comes first so that the file is closed even after a short write; it also reports data
    // that failed to flush.
    return std::fclose(f) == 0 && ok;
}

} // namespace ag
