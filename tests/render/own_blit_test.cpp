// The software renderer blits 1:1 copies itself, and fills an opaque colour without blending: every
// pixel must come out as SDL's own blended blit or fill leaves it, wherever the copy lands (cut at
// an edge or by a clip, off the pixel grid, from part of an atlas, mirrored), into a surface or a
// window.
#include "engine/sdl/pixel_blend.hpp"
#include "engine/sdl/sdl_renderer.hpp"
#include "tests/render/pattern_image.hpp"
#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

std::uint32_t* rowOf(SDL_Surface* s, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                            std::size_t(y) * s->pitch);
}

df::PixelBlock blockOf(SDL_Surface* s) {
    return df::PixelBlock{static_cast<std::uint32_t*>(s->pixels), std::size_t(s->pitch)};
}

// SDL picks its blitter by CPU; the engine's arithmetic is the one SDL uses on x86.
#if defined(__x86_64__) || defined(__i386__)
constexpr bool kSdlBlendsAsOnX86 = true;
#else
constexpr bool kSdlBlendsAsOnX86 = false;
#endif

TEST(PixelBlend, EveryValueBlendsAsSdlBlendsIt) {
    if (!kSdlBlendsAsOnX86)
        GTEST_SKIP() << "SDL blends with other arithmetic on this CPU";
    // Each source alpha over a 256 x 256 grid: source channel value x, destination value y, each
    // channel (and the destination's alpha) a different mix of the two.
    auto source = [](int a, int x) {
        return std::uint32_t(a) << 24 | std::uint32_t(x) << 16 | std::uint32_t(255 - x) << 8 |
               std::uint32_t((x * 7) & 255);
    };
    auto under = [](int y) {
        return std::uint32_t((y * 13) & 255) << 24 | std::uint32_t(y) << 16 | std::uint32_t(255 - y) << 8 |
               std::uint32_t((y * 11) & 255);
    };
    for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, format);
        SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, format);
        SDL_Surface* runs = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, format);
        ASSERT_TRUE(src && sdl && ours && runs);
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        long wrong = 0, wrongRuns = 0;
        for (int a = 0; a < 256; ++a) {
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x) {
                    rowOf(src, y)[x] = source(a, x);
                    rowOf(sdl, y)[x] = rowOf(ours, y)[x] = rowOf(runs, y)[x] = under(y);
                }
            SDL_BlitSurface(src, nullptr, sdl, nullptr);
            df::blendPixels(blockOf(src), blockOf(ours), 256, 256);
            df::AlphaRuns(blockOf(src), 256, 256).blend(blockOf(src), 0, 0, 256, 256, blockOf(runs));
            for (int y = 0; y < 256; ++y) {
                for (int x = 0; x < 256; ++x) // one pixel at a time, as the ends of rows are
                    wrong += df::blendPixel(source(a, x), under(y)) != rowOf(sdl, y)[x];
                wrong += std::memcmp(rowOf(sdl, y), rowOf(ours, y), 256 * 4) != 0;
                wrongRuns += std::memcmp(rowOf(sdl, y), rowOf(runs, y), 256 * 4) != 0;
            }
            if (wrong || wrongRuns) {
                ADD_FAILURE() << "alpha " << a << ": " << wrong << " rows or pixels differ blended, "
                              << wrongRuns << " by runs";
                break;
            }
        }
        SDL_FreeSurface(src);
        SDL_FreeSurface(sdl);
        SDL_FreeSurface(ours);
        SDL_FreeSurface(runs);
    }
}

TEST(PixelBlend, RunsDrawAnyPartOfAPictureAsBlendingEveryPixel) {
    // Rows that cut into every kind of run: wholly clear, wholly opaque, short opaque and clear runs
    // between blended ones, runs at both ends, one pixel of each.
    const char* rows[] = {
        "........................................",  "OOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOO",
        "..OOOOOOOOOOOO..OOO.hhhhOOhhhh...hOOOOOOO", "hOhOhOhOhO.h.h.h..hh...OOOOOOOOOh.......",
        "O......................................h",  ".hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh.",
        "OOOOOOOOO.OOOOOOOOO..OOOOOOO...OOOOOOOOO",
    };
    const int w = 40, h = int(sizeof(rows) / sizeof(rows[0]));
    std::vector<std::uint32_t> picture(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const char c = rows[y][x];
            const std::uint32_t a = c == 'O' ? 255 : c == 'h' ? std::uint32_t(40 + x * 5) : 0;
            picture[std::size_t(y * w + x)] =
                a << 24 | std::uint32_t(x * 6) << 16 | std::uint32_t(y * 30) << 8 | 99;
        }
    const df::PixelBlock src{picture.data(), std::size_t(w) * 4};
    const df::AlphaRuns runs(src, w, h);
    ASSERT_FALSE(runs.empty());
    std::vector<std::uint32_t> want(std::size_t(w) * std::size_t(h)), got(want.size());
    auto ground = [&](std::vector<std::uint32_t>& v) {
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = 0x80000000u | std::uint32_t(i * 2654435761u >> 8);
    };
    int failures = 0;
    for (int y = 0; y < h; ++y)
        for (int rowsDrawn = 1; y + rowsDrawn <= h; rowsDrawn += 3)
            for (int x = 0; x < w; ++x)
                for (int width = 1; x + width <= w; ++width) {
                    ground(want);
                    ground(got);
                    const df::PixelBlock from{picture.data() + y * w + x, src.pitch};
                    df::blendPixels(from, df::PixelBlock{want.data(), src.pitch}, width, rowsDrawn);
                    runs.blend(src, x, y, width, rowsDrawn, df::PixelBlock{got.data(), src.pitch});
                    if (want != got && ++failures <= 5)
                        ADD_FAILURE()
                            << "part at (" << x << ", " << y << "), " << width << " x " << rowsDrawn;
                }
    EXPECT_EQ(failures, 0);
}

// Every kind of alpha: clear, opaque and in between.
df::Image pattern(int w, int h, int seed) {
    return rendertest::patternImage(w, h, seed, [seed](int x, int y) {
        const int k = (x * 3 + y * 5 + seed) % 7;
        return std::uint8_t(k < 2 ? 0 : k < 5 ? 255 : 30 + (x * 11 + y * 7) % 200);
    });
}

struct Copy {
    const char* what;
    float x, y;  // the copy's top left, output pixels
    int sx, sy;  // where in the picture it starts
    int w, h;    // its size
    bool flip;   // mirrored
    bool opaque; // the opaque picture
    bool clip;   // inside the clip rectangle (20, 10, 90, 50)
};

const Copy kCopies[] = {
    {"whole, inside", 30, 20, 0, 0, 48, 20, false, false, false},
    {"past the left and top", -13, -7, 0, 0, 48, 20, false, false, false},
    {"past the right and bottom", 140, 85, 0, 0, 48, 20, false, false, false},
    {"off the pixel grid", 30.75f, 20.5f, 0, 0, 48, 20, false, false, false},
    {"just left of zero", -0.5f, -0.9f, 0, 0, 48, 20, false, false, false},
    {"part of the atlas", 50, 40, 9, 3, 21, 13, false, false, false},
    {"mirrored part", 50, 40, 9, 3, 21, 13, true, false, false},
    {"mirrored, past the left", -20, 60, 0, 0, 48, 20, true, false, false},
    {"cut by the clip", 5, 0, 0, 0, 48, 20, false, false, true},
    {"mirrored, cut by the clip", 90, 45, 4, 2, 40, 17, true, false, true},
    {"wholly outside", 170, 10, 0, 0, 48, 20, false, false, false},
    {"opaque, past the edges", -5, 80, 0, 0, 48, 20, false, true, false},
    {"opaque, cut by the clip", 80, 30, 2, 1, 30, 15, false, true, true},
};

class OwnBlit : public ::testing::Test {
  protected:
    // What `r` draws for each copy over a ground of its own, once with the engine's blits and
    // once through SDL's general copy.
    void expectSameEitherWay(df::SdlRenderer& r, const std::function<std::vector<std::uint8_t>()>& read) {
        auto soft = r.createTexture(pattern(48, 20, 1));
        df::Image solid = pattern(48, 20, 2);
        for (std::size_t i = 3; i < solid.rgba.size(); i += 4)
            solid.rgba[i] = 255;
        auto opaque = r.createTexture(solid);
        ASSERT_TRUE(soft && opaque);
        const df::Rect clip(20, 10, 90, 50);
        for (const Copy& c : kCopies) {
            SCOPED_TRACE(c.what);
            std::vector<std::uint8_t> frames[2];
            const long before = r.stats().ownBlits;
            for (bool fast : {true, false}) {
                r.setFastPaths(fast);
                r.beginFrame({20, 40, 60, 255});
                r.fillRect(df::Rect(0, 0, 160, 48), {200, 120, 10, 255}); // a ground that is not the clear
                // Translucent colour drawn after an opaque fill still blends.
                const df::Vertex shade[4] = {{100, 20, 0, 0, 255, 100, 0, 0},
                                             {100, 70, 0, 0, 255, 100, 0, 0},
                                             {140, 20, 0, 0, 255, 100, 0, 0},
                                             {140, 70, 0, 0, 255, 100, 0, 0}};
                const int corners[6] = {0, 1, 2, 2, 1, 3};
                r.drawGeometry(nullptr, shade, 4, corners, 6);
                if (c.clip)
                    r.setClip(&clip);
                r.drawCopy(c.opaque ? opaque.get() : soft.get(),
                           df::Rect(float(c.sx), float(c.sy), float(c.w), float(c.h)),
                           df::Rect(c.x, c.y, float(c.w), float(c.h)), {255, 255, 255, 255}, c.flip, false,
                           0);
                r.setClip(nullptr);
                r.fillRect(df::Rect(150, 0, 10, 10), {0, 255, 0, 128}); // a draw after it, through SDL
                frames[fast ? 0 : 1] = read();
                r.endFrame();
            }
            r.setFastPaths(true);
            EXPECT_EQ(r.stats().ownBlits, before + 1); // the engine blitted it, once
            ASSERT_EQ(frames[0].size(), frames[1].size());
            std::size_t differ = 0;
            for (std::size_t i = 0; i < frames[0].size(); i += 4)
                differ += std::memcmp(&frames[0][i], &frames[1][i], 4) != 0;
            EXPECT_EQ(differ, 0u);
        }
    }
};

TEST_F(OwnBlit, CopiesIntoASurfaceDrawWhatSdlDraws) {
    auto r = df::SdlRenderer::createForSurface(160, 96);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->canFillTextures()); // the pictures lie where the engine can read them
    expectSameEitherWay(*r, [&] {
        r->flush();
        SDL_Surface* s = r->surface();
        const auto* p = static_cast<const std::uint8_t*>(s->pixels);
        return std::vector<std::uint8_t>(p, p + std::size_t(s->pitch) * std::size_t(s->h));
    });
}

TEST_F(OwnBlit, CopiesIntoAWindowDrawWhatSdlDraws) {
    if (!std::getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "no display for a window";
    // Queued draws, as the launcher has them: what SDL still holds must land under the engine's.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Window* window = SDL_CreateWindow("blit", 0, 0, 160, 96, 0);
    ASSERT_NE(window, nullptr);
    {
        auto r = df::SdlRenderer::createForWindow(window, {.accelerated = false, .vsync = false});
        ASSERT_TRUE(r);
        ASSERT_EQ(r->driverName(), "software");
        expectSameEitherWay(*r, [&] {
            std::vector<std::uint8_t> out(160 * 96 * 4);
            r->flush();
            SDL_RenderReadPixels(r->sdlRenderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), 160 * 4);
            return out;
        });
    }
    SDL_DestroyWindow(window);
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
