// A picture larger than the screen that crosses its right and bottom edges (every play world does)
// must fill the screen with its own pixels: SDL's software rasteriser alone draws garbage there.
#include "tests/render/render_fixture.hpp"

namespace {

using namespace rendertest;

class LargeSprite : public dftest::DrawingFixture {};

TEST_F(LargeSprite, WorldPictureCrossingTheScreenEdgesDrawsOnlyItsPixels) {
    std::string dir = dftest::makeTempDir();
    ASSERT_TRUE(writePng(dir + "/world.png", 1200, 720, [](int, int) {
        return df::Color4B{10, 200, 30, 255};
    }));
    struct Case {
        float x, y;
    };
    const Case cases[] = {{0, 0}, {-240, -180}, {-100, -10}, {-400, -240}, {10, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "world at " << c.x << "," << c.y);
        df::Sprite* world = df::Sprite::create(dir + "/world.png");
        ASSERT_GT(world->contentSize().width, 0);
        world->setAnchorPoint({0, 0});
        world->setPosition(c.x, c.y);
        df::Layer* layer = df::Layer::create();
        layer->addChild(world);
        runLayer(layer);
        frames(1);
        auto* r = static_cast<df::SdlRenderer*>(backend().renderer());
        int wrong = 0;
        for (int py = 0; py < 480; ++py)
            for (int px = 0; px < 800; ++px) {
                float dx = float(px) + 0.5f, dy = 480.0f - (float(py) + 0.5f); // design units of this pixel
                bool covered = dx >= c.x && dx < c.x + 1200 && dy >= c.y && dy < c.y + 720;
                df::Color4B got = r->readPixel(px, py);
                df::Color4B want = covered ? df::Color4B{10, 200, 30, 255} : df::Color4B{0, 0, 0, 255};
                if (std::abs(got.r - want.r) > 3 || std::abs(got.g - want.g) > 3 ||
                    std::abs(got.b - want.b) > 3)
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
