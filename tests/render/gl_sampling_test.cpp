// On OpenGL a picture drawn texel for pixel on whole pixels samples nearest instead of linear:
// the pixels must be those of the general path (always linear), frame after frame, while the
// same pictures are also drawn scaled, off the pixel grid, or interleaved with other pictures.
#include "engine/sdl/sdl_renderer.hpp"
#include "tests/render/pattern_image.hpp"
#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Mostly translucent, a third of the texels opaque.
df::Image pattern(int w, int h, int seed) {
    return rendertest::patternImage(w, h, seed, [](int x, int y) {
        return std::uint8_t((x + y) % 3 == 0 ? 255 : 160 + (x * 7 + y) % 96);
    });
}

// A textured quad over [x, x + w] x [y, y + h] showing all of a tw x th picture.
void quad(df::Renderer& r, df::RenderTexture* t, float x, float y, float w, float h) {
    const df::Vertex v[4] = {
        {x, y, 255, 255, 255, 255, 0, 0},
        {x, y + h, 255, 255, 255, 255, 0, 1},
        {x + w, y, 255, 255, 255, 255, 1, 0},
        {x + w, y + h, 255, 255, 255, 255, 1, 1},
    };
    const int indices[6] = {0, 1, 2, 2, 1, 3};
    r.drawGeometry(t, v, 4, indices, 6);
}

class GlSampling : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            GTEST_SKIP() << "no display for an OpenGL window";
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1"); // draws queued, as the launcher has them
        m_window = SDL_CreateWindow("gl", 0, 0, 160, 96, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (m_window)
            m_renderer = df::SdlRenderer::createForWindow(m_window, {.accelerated = true, .vsync = false});
        if (!m_renderer || m_renderer->driverName() != "opengl")
            GTEST_SKIP() << "no OpenGL renderer";
    }
    void TearDown() override {
        m_renderer.reset();
        if (m_window)
            SDL_DestroyWindow(m_window);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, nullptr);
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    std::vector<std::uint8_t> readBack() {
        std::vector<std::uint8_t> out(160 * 96 * 4);
        m_renderer->flush();
        SDL_RenderReadPixels(m_renderer->sdlRenderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(),
                             160 * 4);
        return out;
    }
    SDL_Window* m_window = nullptr;
    std::unique_ptr<df::SdlRenderer> m_renderer;
};

TEST_F(GlSampling, TexelForPixelDrawsMatchTheGeneralPathFrameAfterFrame) {
    df::SdlRenderer& r = *m_renderer;
    auto a = r.createTexture(pattern(24, 16, 1));
    auto b = r.createTexture(pattern(20, 20, 2));
    ASSERT_TRUE(a && b);
    // Frames draw the exact pictures only (so they turn nearest), then mix in a scaled draw,
    // a draw off the pixel grid and a copy, and go back.
    enum Extra { kNone, kScaled, kOffGrid, kCopy };
    struct Case {
        const char* what;
        Extra extra;
        int frames;
        bool aNearest, bNearest; // after the frames
    } cases[] = {
        {"exact only", kNone, 70, true, true},
        {"then a scaled draw of the same picture", kScaled, 3, false, true},
        {"exact only again", kNone, 70, true, true},
        {"then a draw half a pixel off", kOffGrid, 3, false, true},
        {"then copies, scaled and not", kCopy, 70, true, false},
    };
    auto frame = [&](Extra extra) {
        r.beginFrame({10, 20, 30, 255});
        quad(r, a.get(), 4, 4, 24, 16);
        quad(r, b.get(), 40, 4, 20, 20);
        if (extra == kScaled)
            quad(r, a.get(), 70, 4, 48, 32); // flips the picture back to linear mid-frame
        if (extra == kOffGrid)
            quad(r, a.get(), 70.5f, 40.25f, 24, 16);
        if (extra == kCopy) {
            r.drawCopy(b.get(), df::Rect(0, 0, 20, 20), df::Rect(70, 40, 20, 20), {255, 255, 255, 255}, false,
                       false, 0);
            r.drawCopy(b.get(), df::Rect(2, 2, 10, 10), df::Rect(100, 40, 25, 25), {255, 255, 255, 255},
                       false, false, 0);
        }
        // After a switch the other picture must still be the one drawn.
        quad(r, b.get(), 4, 40, 20, 20);
        quad(r, a.get(), 40, 60, 24, 16);
        // Overlapping and alternating: held-back draws must keep their order.
        quad(r, a.get(), 100, 60, 24, 16);
        quad(r, b.get(), 110, 64, 20, 20);
        quad(r, a.get(), 116, 70, 24, 16);
        std::vector<std::uint8_t> px = readBack();
        r.endFrame();
        return px;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < c.frames; ++i) {
            std::vector<std::uint8_t> fast = frame(c.extra);
            r.setFastPaths(false);
            std::vector<std::uint8_t> general = frame(c.extra);
            r.setFastPaths(true);
            int differ = 0;
            for (std::size_t p = 0; p < fast.size(); p += 4)
                differ += std::memcmp(&fast[p], &general[p], 4) != 0;
            ASSERT_EQ(differ, 0) << "frame " << i;
        }
        frame(c.extra);
        EXPECT_EQ(r.samplesNearest(a.get()), c.aNearest);
        EXPECT_EQ(r.samplesNearest(b.get()), c.bNearest);
    }
}

TEST_F(GlSampling, ConsecutiveDrawsOfOnePictureGoToSdlAsOneDraw) {
    df::SdlRenderer& r = *m_renderer;
    auto a = r.createTexture(pattern(24, 16, 1));
    auto b = r.createTexture(pattern(20, 20, 2));
    ASSERT_TRUE(a && b);
    struct Case {
        const char* what;
        std::vector<int> pictures; // 0: a, 1: b, 2: a colour fill between
        long calls;
    } cases[] = {
        {"fifty of one picture", std::vector<int>(50, 0), 1},
        {"two runs", {0, 0, 0, 1, 1}, 2},
        {"alternating", {0, 1, 0, 1}, 4},
        {"a fill between", {0, 0, 2, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r.beginFrame({0, 0, 0, 255});
        const long before = r.stats().geometryCalls;
        float x = 0;
        for (int p : c.pictures) {
            if (p == 2)
                r.fillRect(df::Rect(0, 0, 8, 8), {255, 0, 0, 128});
            else
                quad(r, (p == 0 ? a : b).get(), x, 10, 24, 16);
            x += 2;
        }
        r.endFrame();
        EXPECT_EQ(r.stats().geometryCalls - before, c.calls);
    }
}

} // namespace
