#pragma once
// Pictures and a tiny atlas written into a temp asset folder, drawn by SDL's software renderer.
#include "engine/core/scene_manager.hpp"
#include "engine/core/sprite.hpp"
#include "engine/sdl/sdl_renderer.hpp"
#include "tests/support/test_support.hpp"
#include <SDL.h>
#include <SDL_image.h>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace rendertest {

constexpr df::Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kWhite{255, 255, 255, 255}, kMagenta{255, 0, 255, 255}, kClear{0, 0, 0, 0};

inline bool writePng(const std::string& path, int w, int h,
                     const std::function<df::Color4B(int x, int y)>& at) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s)
        return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            df::Color4B c = at(x, y);
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// The 8 x 4 test picture: top-left red, top-right green, bottom-left blue, bottom-right yellow.
inline df::Color4B quadPixel(int x, int y) {
    if (y < 2)
        return x < 4 ? kRed : kGreen;
    return x < 4 ? kBlue : kYellow;
}

// atlas.png (64 x 64) holds, in texture pixels from the top left:
//   quad      at (0, 0), 8 x 4, as is
//   quad_rot  at (16, 0), the same picture turned 90 degrees clockwise (4 x 8 stored)
//   trim      at (32, 0), 6 x 6 magenta: the visible part of a 16 x 16 picture, 2 from its left
//             edge and 8 from its top
//   white     at (48, 0), 4 x 4 white
inline df::Color4B atlasPixel(int x, int y) {
    if (x < 8 && y < 4)
        return quadPixel(x, y);
    if (x >= 16 && x < 20 && y < 8) {
        // stored (sx, sy) shows displayed (sy, 3 - sx)
        int sx = x - 16, sy = y;
        return quadPixel(sy, 3 - sx);
    }
    if (x >= 32 && x < 38 && y < 6)
        return kMagenta;
    if (x >= 48 && x < 52 && y < 4)
        return kWhite;
    return kClear;
}

inline std::string plistFrame(int format, const std::string& name, int x, int y, int w, int h, bool rotated,
                              int offX, int offY, int srcW, int srcH, int colorX, int colorY) {
    std::ostringstream o;
    // Streamed: GCC 12 at -O3 takes "literal" + std::string&& for an overlapping copy.
    auto rect = [](int a, int b, int c, int d) {
        std::ostringstream s;
        s << "{{" << a << "," << b << "},{" << c << "," << d << "}}";
        return s.str();
    };
    auto pair = [](int a, int b) {
        std::ostringstream s;
        s << "{" << a << "," << b << "}";
        return s.str();
    };
    o << "<key>" << name << "</key><dict>\n";
    if (format == 2) {
        o << "<key>frame</key><string>" << rect(x, y, w, h) << "</string>\n"
          << "<key>offset</key><string>" << pair(offX, offY) << "</string>\n"
          << "<key>rotated</key>" << (rotated ? "<true/>" : "<false/>") << "\n"
          << "<key>sourceColorRect</key><string>" << rect(colorX, colorY, w, h) << "</string>\n"
          << "<key>sourceSize</key><string>" << pair(srcW, srcH) << "</string>\n";
    } else {
        o << "<key>aliases</key><array/>\n"
          << "<key>spriteOffset</key><string>" << pair(offX, offY) << "</string>\n"
          << "<key>spriteSize</key><string>" << pair(w, h) << "</string>\n"
          << "<key>spriteSourceSize</key><string>" << pair(srcW, srcH) << "</string>\n"
          << "<key>textureRect</key><string>" << rect(x, y, w, h) << "</string>\n"
          << "<key>textureRotated</key>" << (rotated ? "<true/>" : "<false/>") << "\n";
    }
    o << "</dict>\n";
    return o.str();
}

// atlasN.plist (N = 2 or 3) with frames "fN_quad.png", "fN_quad_rot.png", "fN_trim.png", "fN_white.png".
inline std::string atlasPlist(int format) {
    const std::string p = std::string("f").append(std::to_string(format)).append("_");
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\"><dict>\n<key>frames</key><dict>\n";
    o << plistFrame(format, p + "quad.png", 0, 0, 8, 4, false, 0, 0, 8, 4, 0, 0);
    o << plistFrame(format, p + "quad_rot.png", 16, 0, 8, 4, true, 0, 0, 8, 4, 0, 0);
    // trimmed centre (5, 11) from the top left of 16 x 16, untrimmed centre (8, 8): (-3, -3) with y up
    o << plistFrame(format, p + "trim.png", 32, 0, 6, 6, false, -3, -3, 16, 16, 2, 8);
    o << plistFrame(format, p + "white.png", 48, 0, 4, 4, false, 0, 0, 4, 4, 0, 0);
    o << "</dict>\n<key>metadata</key><dict>\n<key>format</key><integer>" << format
      << "</integer>\n<key>realTextureFileName</key><string>atlas.png</string>\n"
         "<key>size</key><string>{64,64}</string>\n<key>textureFileName</key><string>atlas.png</string>\n"
         "</dict>\n</dict></plist>\n";
    return o.str();
}

inline void writeAssets(const std::string& root) {
    auto solid = [](df::Color4B c) { return [c](int, int) { return c; }; };
    writePng(root + "/red.png", 16, 16, solid(kRed));
    writePng(root + "/green.png", 16, 16, solid(kGreen));
    writePng(root + "/blue.png", 16, 16, solid(kBlue));
    writePng(root + "/white.png", 16, 16, solid(kWhite));
    writePng(root + "/quad.png", 8, 4, quadPixel);
    writePng(root + "/atlas.png", 64, 64, atlasPixel);
    for (int format : {2, 3}) {
        std::ofstream f(root + "/atlas" + std::to_string(format) + ".plist");
        f << atlasPlist(format);
    }
}

class RenderTest : public dftest::DrawingFixture {
  protected:
    std::string assetRoot() override {
        m_root = dftest::makeTempDir();
        writeAssets(m_root);
        return m_root;
    }
    void SetUp() override {
        DrawingFixture::SetUp();
        m_scene = df::Scene::create();
        sm().replaceSceneNow(m_scene);
        drawNow();
        m_background = pixel(0, 0);
    }
    // Draws and reads a pixel (window pixels from the top left).
    df::Color4B drawnPixel(int x, int y) {
        drawNow();
        return pixel(x, y);
    }
    df::Scene* scene() const { return m_scene; }
    df::Color4B background() const { return m_background; }
    std::string m_root;

  private:
    df::Ref<df::Scene> m_scene;
    df::Color4B m_background;
};

inline bool near(df::Color4B a, df::Color4B b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::string str(df::Color4B c) {
    std::ostringstream s;
    s << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
    return s.str();
}

} // namespace rendertest

#define EXPECT_COLOR(got, want)                                                                              \
    EXPECT_TRUE(rendertest::near((got), (want)))                                                             \
        << "expected " << rendertest::str(want) << ", got " << rendertest::str(got)
