/*
 * Turns a set of named images into one texture and a property list saying where each lies on it,
 * and hands both to the pack. writeAtlas runs the stages in a fixed order: sort by name, trim and
 * turn, pack, draw, describe. The stages share one Placed vector that stays parallel to the sorted
 * frames, so index i means the same picture in both. Positions and texture size are known only
 * after packing, and both the drawing and the plist depend on them.
 */
#include "tools/assetgen/atlas_writer.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace ag {

namespace {

// Sizes are kept upright; only storedW and storedH take the turn into account. A trimmed 30 by 50
// frame with rotated set fills 50 by 30 on the texture, while the plist still lists 30 and 50.
struct Placed {
    std::string name;
    int srcW, srcH;     // untrimmed size
    int tx, ty, tw, th; // trimmed rect inside the source, origin top left
    bool rotated;
    int x = 0, y = 0; // position in the texture
    int storedW() const { return rotated ? th : tw; }
    int storedH() const { return rotated ? tw : th; }
};

constexpr int kPadding = 2;

// Finds the smallest box around the pixels whose alpha isn't zero. An image without such a pixel
// leaves x1 at -1 and keeps its full size, so it still gets a usable rect.
void trimRect(const Image& img, int& tx, int& ty, int& tw, int& th) {
    img.flush();
    int w = img.pixelWidth(), h = img.pixelHeight();
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (img.pixel(x, y) >> 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) {
        tx = ty = 0;
        tw = w;
        th = h;
        return;
    }
    tx = x0;
    ty = y0;
    tw = x1 - x0 + 1;
    th = y1 - y0 + 1;
    // Keep the offsets whole numbers: the trimmed centre may only sit a whole pixel from the source centre.
    if ((2 * tx + tw - w) % 2 != 0) {
        // With w 10, tx 2 and tw 5 the sum is -1, so the box grows right to 6 and the offset is 0.
        // A box at the right edge, tx 5 and tw 5, grows left instead: tx 4, tw 6, offset 2. An odd
        // sum implies a box narrower than the image, so one side has a column to spare.
        if (tx + tw < w)
            ++tw;
        else {
            --tx;
            ++tw;
        }
    }
    if ((2 * ty + th - h) % 2 != 0) {
        if (ty + th < h)
            ++th;
        else {
            --ty;
            ++th;
        }
    }
}

// Shelf packing; returns the used height or -1 when a frame is wider than the texture.
int shelfPack(std::vector<Placed*>& items, int width) {
    int x = kPadding, y = kPadding, shelfH = 0;
    for (Placed* p : items) {
        // Padding counts on both sides, so a texture 128 wide takes frames up to 124. Passing this
        // check also means a frame moved to a fresh shelf fits there.
        if (p->storedW() + 2 * kPadding > width)
            return -1;
        // At width 128, two 60 by 30 frames land at x 2 and 64. A third would need 126 + 60 + 2,
        // so it opens a shelf at y 2 + 30 + 2 = 34.
        if (x + p->storedW() + kPadding > width) {
            y += shelfH + kPadding;
            x = kPadding;
            shelfH = 0;
        }
        p->x = x;
        p->y = y;
        x += p->storedW() + kPadding;
        shelfH = std::max(shelfH, p->storedH());
    }
    return y + shelfH + kPadding;
}

std::string rectStr(int x, int y, int w, int h) {
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," +
           std::to_string(h) + "}}";
}
std::string pairStr(int a, int b) {
    // Appended piece by piece: GCC 12 at -O3 misreads "literal" + std::string&& as an overlapping copy.
    std::string s = "{";
    s += std::to_string(a);
    s += ',';
    s += std::to_string(b);
    s += '}';
    return s;
}

std::string baseName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Each frame trimmed and turned as the plan says, in name order, and handed to the pack's sources.
std::vector<Placed> placeFrames(Pack& pack, const AtlasPlan& plan, const std::vector<AtlasFrame>& frames) {
    std::vector<Placed> placed;
    placed.reserve(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        const Image& img = frames[i].image;
        // The atlas is laid out in pixels of the pack's scale, and so are the plist's numbers.
        Placed p{
            frames[i].name, img.pixelWidth(), img.pixelHeight(), 0, 0, img.pixelWidth(), img.pixelHeight(),
            false};
        if (plan.trim)
            trimRect(img, p.tx, p.ty, p.tw, p.th);
        switch (plan.rotate) {
        case Rotate::Never:
            break;
        case Rotate::Tall:
            p.rotated = p.th > p.tw;
            break;
        case Rotate::Alternate:
            // i counts in name order, so the second, fourth and so on are turned whatever their
            // shape.
            p.rotated = (i % 2) == 1;
            break;
        }
        placed.push_back(p);
        pack.addSource(plan.plist, p.name, img);
        pack.addFrame(plan.plist, p.name);
    }
    return placed;
}

// The smallest texture the frames fit on, tallest first; sets each frame's place on it.
void packTexture(std::vector<Placed>& placed, const AtlasPlan& plan, int& texW, int& texH) {
    // Sorting pointers leaves placed itself in name order, in step with the frames. The stable
    // sort keeps frames of equal height in name order too.
    std::vector<Placed*> order;
    for (auto& p : placed)
        order.push_back(&p);
    std::stable_sort(order.begin(), order.end(),
                     [](const Placed* a, const Placed* b) { return a->storedH() > b->storedH(); });
    // A 2x pack's atlases hold four times the pixels: up to 2048 square.
    const int maxSide = 1024 * packScale();
    texW = 0;
    texH = 0;
    for (int w : {128, 256, 512, 1024, 2048}) {
        if (w > maxSide)
            break;
        // Each try overwrites the positions of the one before, so those left at the break belong
        // to the accepted width. A result of -1 fails the test and the next width is tried.
        int h = shelfPack(order, w);
        if (h > 0 && (h <= w || (w == maxSide && h <= maxSide))) {
            texW = w;
            texH = h;
            break;
        }
    }
    if (texW == 0) {
        std::fprintf(stderr, "assetgen: atlas %s does not fit in %dx%d\n", plan.plist.c_str(), maxSide,
                     maxSide);
        std::abort();
    }
    // Heights rounded to a multiple of 4 keep textures tidy without wasting much.
    texH = (texH + 3) / 4 * 4;
}

Image drawTexture(const std::vector<Placed>& placed, const std::vector<AtlasFrame>& frames, int texW,
                  int texH) {
    Image texture(texW, texH, 1);
    cairo_t* cr = texture.cr();
    // SOURCE copies alpha along with colour instead of blending, so translucent edge pixels arrive
    // unchanged.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placed& p = placed[i];
        Image piece = frames[i].image.crop(p.tx, p.ty, p.tw, p.th, p.rotated);
        cairo_set_source_surface(cr, piece.surface(), p.x, p.y);
        cairo_rectangle(cr, p.x, p.y, piece.width(), piece.height());
        cairo_fill(cr);
    }
    texture.flush();
    return texture;
}

std::string plistOf(const AtlasPlan& plan, const std::vector<Placed>& placed, int texW, int texH) {
    std::string xml;
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml += "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
    xml += "<plist version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n";
    auto kv = [&](const std::string& k, const std::string& v) {
        xml += "\t\t\t<key>" + k + "</key>\n\t\t\t<string>" + v + "</string>\n";
    };
    auto kb = [&](const std::string& k, bool v) {
        xml += "\t\t\t<key>" + k + "</key>\n\t\t\t<" + (v ? "true" : "false") + "/>\n";
    };
    for (const Placed& p : placed) {
        int ox = (2 * p.tx + p.tw - p.srcW) / 2;
        // Measured from the source centre to the trimmed centre with y pointing up, hence the
        // signs opposite to ox. With srcH 100, ty 10 and th 40 it is (100 - 20 - 40) / 2 = 20.
        // trimRect keeps both sums even, so halving loses nothing.
        int oy = (p.srcH - 2 * p.ty - p.th) / 2;
        bool trimmed = p.tw != p.srcW || p.th != p.srcH;
        xml += "\t\t<key>" + p.name + "</key>\n\t\t<dict>\n";
        if (plan.format == 2) {
            kv("frame", rectStr(p.x, p.y, p.tw, p.th));
            kv("offset", pairStr(ox, oy));
            kb("rotated", p.rotated);
            kv("sourceColorRect", rectStr(p.tx, p.ty, p.tw, p.th));
            kv("sourceSize", pairStr(p.srcW, p.srcH));
        } else {
            xml += "\t\t\t<key>aliases</key>\n\t\t\t<array/>\n";
            kv("spriteOffset", pairStr(ox, oy));
            kv("spriteSize", pairStr(p.tw, p.th));
            kv("spriteSourceSize", pairStr(p.srcW, p.srcH));
            kb("spriteTrimmed", trimmed);
            kv("textureRect", rectStr(p.x, p.y, p.tw, p.th));
            kb("textureRotated", p.rotated);
        }
        xml += "\t\t</dict>\n";
    }
    std::string texName = baseName(plan.texture);
    xml += "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n";
    xml += "\t\t<key>format</key>\n\t\t<integer>" + std::to_string(plan.format) + "</integer>\n";
    xml += "\t\t<key>realTextureFileName</key>\n\t\t<string>" + texName + "</string>\n";
    xml += "\t\t<key>size</key>\n\t\t<string>" + pairStr(texW, texH) + "</string>\n";
    xml += "\t\t<key>textureFileName</key>\n\t\t<string>" + texName + "</string>\n";
    xml += "\t</dict>\n</dict>\n</plist>\n";
    return xml;
}

} // namespace

std::vector<uint8_t> encodePvrCcz(const Image& image);

void writeAtlas(Pack& pack, const AtlasPlan& plan, std::vector<AtlasFrame> frames) {
    std::sort(frames.begin(), frames.end(),
              [](const AtlasFrame& a, const AtlasFrame& b) { return a.name < b.name; });
    std::vector<Placed> placed = placeFrames(pack, plan, frames);
    int texW = 0, texH = 0;
    packTexture(placed, plan, texW, texH);
    const Image texture = drawTexture(placed, frames, texW, texH);
    const std::string xml = plistOf(plan, placed, texW, texH);
    pack.addFile(plan.plist, std::vector<uint8_t>(xml.begin(), xml.end()));
    // The length is tested first because size - 8 would wrap to a huge position on a shorter name,
    // and substr would throw.
    if (plan.texture.size() > 8 && plan.texture.substr(plan.texture.size() - 8) == ".pvr.ccz")
        pack.addFile(plan.texture, encodePvrCcz(texture));
    else
        pack.addPng(plan.texture, texture);
}

} // namespace ag
