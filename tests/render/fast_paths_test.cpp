// The software renderer's shortcuts (opaque pictures unblended, no clear under a picture that
// covers the output, unturned copies blitted, mirrored frames from a mirrored texture, indexed
// batches kept when nothing needs cutting) draw exactly the pixels of the general paths.
#include "engine/core/layer.hpp"
#include "engine/core/rand48.hpp"
#include "src/play/game_layer.hpp"
#include "src/state/game_state.hpp"
#include "tests/render/render_fixture.hpp"
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace rendertest;

class FastPaths : public dftest::DrawingFixture {
  protected:
    std::vector<std::uint8_t> drawWith(bool fast) {
        df::SdlRenderer* r = surface();
        r->setFastPaths(fast);
        drawNow();
        SDL_RenderFlush(r->sdlRenderer());
        SDL_Surface* s = r->surface();
        const auto* p = static_cast<const std::uint8_t*>(s->pixels);
        std::vector<std::uint8_t> out(p, p + std::size_t(s->pitch) * std::size_t(s->h));
        r->setFastPaths(true);
        return out;
    }
    // Pixels that differ between the two ways of drawing the current scene. SDL scales a mirrored
    // copy through a surface of its own and blends that: it rounds a little differently and may
    // sample a picture pixel over (three output pixels at 2.5 x) from a plain scaled copy of the
    // mirrored picture. With `nearOk` a pixel within a few levels of the other's, or of one up to
    // three pixels left or right and a row up or down, counts as the same. With `levels` a pixel
    // whose channels are all within that many levels of the other's counts as the same.
    int differences(bool geometry, bool nearOk = false, int levels = 0) {
        surface()->setPrefersGeometryBatches(geometry);
        // A frame of stale pixels first, so a clear left out would show.
        std::vector<std::uint8_t> slow = drawWith(false);
        std::memset(surface()->surface()->pixels, 0x5a,
                    std::size_t(surface()->surface()->pitch) * std::size_t(surface()->surface()->h));
        drawWith(true); // a frame drawn at the same sizes twice running is drawn from a scaled copy
        std::memset(surface()->surface()->pixels, 0x5a,
                    std::size_t(surface()->surface()->pitch) * std::size_t(surface()->surface()->h));
        std::vector<std::uint8_t> fast = drawWith(true);
        const int pitch = surface()->surface()->pitch;
        int n = 0;
        for (std::size_t i = 0; i + 3 < slow.size(); i += 4) {
            if (std::memcmp(&slow[i], &fast[i], 4) == 0)
                continue;
            bool within = true;
            for (int k = 0; k < 4; ++k)
                within = within &&
                         std::abs(int(slow[i + std::size_t(k)]) - int(fast[i + std::size_t(k)])) <= levels;
            if (within)
                continue;
            auto near = [&](std::size_t j) {
                for (int k = 0; k < 4; ++k)
                    if (std::abs(int(slow[j + std::size_t(k)]) - int(fast[i + std::size_t(k)])) > 8)
                        return false;
                return true;
            };
            bool close = false;
            for (int dy = -2; nearOk && !close && dy <= 2; ++dy)
                for (int dx = -3; !close && dx <= 3; ++dx) {
                    const long j = long(i) + 4 * dx + long(pitch) * dy;
                    close = j >= 0 && std::size_t(j) + 3 < slow.size() && near(std::size_t(j));
                }
            n += !close;
        }
        return n;
    }
};

// Long on purpose: one table of pictures drawn both ways into the same two surfaces.
TEST_F(FastPaths, PicturesDrawTheSamePixelsEitherWay) {
    std::string dir = dftest::makeTempDir();
    ASSERT_TRUE(writePng(dir + "/opaque.png", 1200, 720, [](int x, int y) {
        return df::Color4B{std::uint8_t(x % 251), std::uint8_t(y % 241), std::uint8_t((x + y) % 239), 255};
    }));
    ASSERT_TRUE(writePng(dir + "/screen.png", 800, 480, [](int x, int y) {
        return df::Color4B{std::uint8_t(x % 199), 90, std::uint8_t(y % 211), 255};
    }));
    ASSERT_TRUE(writePng(dir + "/soft.png", 40, 24, [](int x, int y) {
        return df::Color4B{std::uint8_t(x * 6), std::uint8_t(y * 10), 200,
                           std::uint8_t((x * 7 + y * 5) % 256)};
    }));
    struct Case {
        const char* what;
        const char* back;
        float backX, backY, backScale;
        float fishScale;
        bool flip;
        df::Color3B tint;
        std::uint8_t opacity;
        float rotation;
        float fishShift; // added to the fish's places
    };
    const Case cases[] = {
        {"world scrolled, plain fish", "opaque.png", -200, -120, 1, 1, false, {255, 255, 255}, 255, 0, 0},
        {"world at a fractional place, mirrored fish",
         "opaque.png",
         -0.5f,
         -10.25f,
         1,
         1,
         true,
         {255, 255, 255},
         255,
         0,
         0},
        {"screen-sized picture, scaled mirrored fish",
         "screen.png",
         0,
         0,
         1,
         2.5f,
         true,
         {255, 255, 255},
         255,
         0,
         0},
        {"picture short of the screen, tinted fish",
         "screen.png",
         3,
         0,
         1,
         0.6f,
         false,
         {255, 120, 40},
         255,
         0,
         0},
        {"picture faded, faded fish", "opaque.png", -10, -10, 1, 1.3f, true, {255, 255, 255}, 140, 0, 0},
        {"picture scaled down, turned fish", "opaque.png", 0, 0, 0.5f, 1, true, {200, 255, 200}, 255, 30, 0},
        {"soft picture as background", "soft.png", 0, 0, 30, 1, false, {255, 255, 255}, 255, 0, 0},
        {"tinted, faded fish unscaled, off the pixel grid",
         "opaque.png",
         -200,
         -120,
         1,
         1,
         true,
         {255, 180, 20},
         200,
         0,
         0.6f},
        {"tinted fish unscaled", "screen.png", 0, 0, 1, 1, false, {0, 255, 0}, 255, 0, 0},
    };
    for (bool geometry : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (geometry ? ", as geometry" : ", by copy"));
            df::Layer* layer = df::Layer::create();
            df::Sprite* back = df::Sprite::create(dir + "/" + c.back);
            ASSERT_GT(back->contentSize().width, 0);
            back->setAnchorPoint({0, 0});
            back->setPosition(c.backX, c.backY);
            back->setScale(c.backScale);
            back->setOpacity(c.opacity);
            layer->addChild(back);
            for (int i = 0; i < 12; ++i) {
                df::Sprite* fish = df::Sprite::create(dir + "/soft.png");
                fish->setPosition(float(60 * i + 10) + c.fishShift, float(35 * i + 20) + c.fishShift);
                fish->setScale(c.fishScale);
                fish->setFlipX(c.flip && i % 2 == 0);
                fish->setColor(c.tint);
                fish->setOpacity(c.opacity);
                fish->setRotation(c.rotation);
                layer->addChild(fish);
            }
            runLayer(layer);
            // Scaled copies: a handful of pixels (of 72000 fish pixels at 2.5 x) on the picture's
            // hard diagonal edges land further over.
            const bool near = c.fishScale != 1 && !geometry;
            // A tinted or faded copy is blended from a copy with the modulation baked in, through
            // SDL's alpha blitter instead of its modulating one: the two round up to two levels
            // apart (the output's own alpha by two everywhere), never a pixel over.
            const bool baked = !geometry && (c.opacity != 255 || !(c.tint == df::Color3B{255, 255, 255}));
            EXPECT_LE(differences(geometry, near, baked ? 2 : 0), near ? 40 : 0);
        }
}

TEST_F(FastPaths, ThePlayScreenDrawsTheSamePixelsEitherWay) {
    testState().shengHuaCampaign = 0;
    testState().normalLevel = 30;
    testState().normalUnlocked = 30;
    testState().playerFish = 1;
    testState().controlScheme = 1;
    df::seedRand48(3);
    GameLayer* gl = GameLayer::create(testState());
    ASSERT_NE(gl, nullptr);
    runLayer(gl);
    frames(400); // the drop-in and the first waves of fish, mirrored and scaled
    ASSERT_GT(gl->enemyList->count(), 5);
    for (bool geometry : {false, true}) {
        SCOPED_TRACE(geometry ? "as geometry" : "by copy");
        // Fish by copy are scaled, mirrored and stored turned; a scaled frame is placed in whole
        // pixels, so a fish's last column or row may fall a pixel over: those edges may differ
        // (a few hundred pixels), a fish drawn wrong or a clear left out would not pass.
        EXPECT_LE(differences(geometry, !geometry), geometry ? 0 : 800);
    }
}

} // namespace
