// Lazily loaded pictures (the launcher's mode): sized from the file's header at load, decoded when
// first drawn, given back when a scene change leaves them unused, and decoded again when drawn.
#include "engine/core/layer.hpp"
#include "tests/render/render_fixture.hpp"
#include <SDL_image.h>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using namespace rendertest;

class LazyTextures : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        sm().textures().setLazy(true);
    }
    void TearDown() override {
        sm().textures().setLazy(false);
        RenderTest::TearDown();
    }
    long created() { return surface()->stats().texturesCreated; }
    // A new scene holding one sprite of `file` centred at (x, y) design units, running now.
    df::Sprite* runWithSprite(const std::string& file, float x, float y) {
        df::Scene* s = df::Scene::create();
        df::Sprite* sprite = df::Sprite::create(file);
        sprite->setPosition(x, y);
        s->addChild(sprite);
        sm().replaceSceneNow(s);
        return sprite;
    }
};

// A 24 x 16 photograph (a gradient, so every pixel differs) as the pack's backgrounds are kept.
std::string jpegBytes(const std::string& dir) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 24, 16, 24, SDL_PIXELFORMAT_RGB24);
    if (!s)
        return {};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 3;
            p[0] = Uint8(x * 10), p[1] = Uint8(y * 15), p[2] = Uint8(200 - x * 5);
        }
    const std::string path = dir + "/made.jpg";
    const bool ok = IMG_SaveJPG(s, path.c_str(), 90) == 0;
    SDL_FreeSurface(s);
    std::ifstream in(path, std::ios::binary);
    return ok ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}

TEST_F(LazyTextures, APhotographIsSizedFromItsHeaderDrawsAsLoadedAtOnceAndIsGivenBack) {
    const std::string bytes = jpegBytes(dftest::makeTempDir());
    ASSERT_FALSE(bytes.empty());
    for (const char* name : {"now.jpg", "later.jpg"})
        std::ofstream(m_root + "/" + name, std::ios::binary) << bytes;
    // The oracle: the same file loaded at once, as the sim and the tests load pictures.
    sm().textures().setLazy(false);
    runWithSprite("now.jpg", 100, 100);
    std::vector<df::Color4B> now;
    for (int i = 0; i < 8; ++i)
        now.push_back(drawnPixel(89 + 3 * i, 380 - 7 + 2 * i));
    sm().textures().setLazy(true);

    const long before = created();
    df::Sprite* later = runWithSprite("later.jpg", 100, 100);
    df::Texture* t = sm().textures().find("later.jpg");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pixelWidth(), 24);
    EXPECT_EQ(t->pixelHeight(), 16);
    EXPECT_EQ(later->contentSize().width, 24);
    EXPECT_FALSE(t->isDecoded()) << "sized from the frame header alone";
    EXPECT_EQ(created(), before);
    for (int i = 0; i < 8; ++i)
        EXPECT_COLOR(drawnPixel(89 + 3 * i, 380 - 7 + 2 * i), now[std::size_t(i)]) << i;
    EXPECT_TRUE(t->isDecoded());

    runWithSprite("green.png", 200, 200);
    EXPECT_COLOR(drawnPixel(200, 280), kGreen);
    EXPECT_FALSE(t->isDecoded()) << "given back with the scene that drew it";
}

TEST_F(LazyTextures, APictureIsSizedAtLoadAndDecodedWhenFirstDrawn) {
    const long before = created();
    df::Texture* atlas = nullptr;
    ASSERT_TRUE(sm().frameCache().addFramesFromFile("atlas2.plist"));
    atlas = sm().textures().find("atlas.png");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->width(), 64);
    EXPECT_EQ(atlas->height(), 64);
    EXPECT_FALSE(atlas->isDecoded()) << "an atlas nobody draws is never decoded";
    df::Sprite* red = runWithSprite("red.png", 100, 100);
    EXPECT_EQ(red->contentSize().width, 16);
    EXPECT_EQ(created(), before) << "nothing decoded before the first draw";
    EXPECT_COLOR(drawnPixel(100, 380), kRed);
    EXPECT_EQ(created(), before + 1);
    EXPECT_COLOR(drawnPixel(100, 380), kRed);
    EXPECT_EQ(created(), before + 1) << "decoded once";
    EXPECT_FALSE(atlas->isDecoded());
    EXPECT_EQ(sm().textures().decodedBytes(), std::size_t(16 * 16 * 4));

    // The colour of its edges (the bars beside a full-screen picture) decodes a picture not drawn yet.
    df::Texture* blue = sm().textures().load("blue.png");
    ASSERT_NE(blue, nullptr);
    EXPECT_FALSE(blue->isDecoded());
    EXPECT_COLOR(blue->edgeColour(), kBlue);
    EXPECT_TRUE(blue->isDecoded());
}

TEST_F(LazyTextures, AnEmptyBatchLeavesItsPictureUndecoded) {
    df::SpriteBatch* batch = df::SpriteBatch::create("quad.png");
    scene()->addChild(batch);
    drawNow();
    df::Texture* quad = sm().textures().find("quad.png");
    ASSERT_NE(quad, nullptr);
    EXPECT_FALSE(quad->isDecoded()) << "nothing of it is on screen";
    df::Sprite* s = df::Sprite::create("quad.png");
    s->setPosition(200, 200);
    s->setScale(4);
    batch->addChild(s);
    EXPECT_COLOR(drawnPixel(192, 276), kRed);
    EXPECT_TRUE(quad->isDecoded());
}

TEST_F(LazyTextures, ASceneChangeGivesBackWhatTheNewSceneDoesNotUse) {
    runWithSprite("red.png", 100, 100);
    EXPECT_COLOR(drawnPixel(100, 380), kRed);
    df::Texture* red = sm().textures().find("red.png");
    ASSERT_NE(red, nullptr);
    ASSERT_TRUE(red->isDecoded());

    // The next scene shows green and keeps a sprite of red that is not in its tree.
    df::Ref<df::Sprite> kept(df::Sprite::create("red.png"));
    runWithSprite("green.png", 200, 200);
    EXPECT_COLOR(drawnPixel(200, 280), kGreen);
    EXPECT_FALSE(red->isDecoded()) << "no node of the running scene uses it";
    EXPECT_TRUE(sm().textures().find("green.png")->isDecoded());

    // Shown again, it decodes again and draws its own pixels.
    const long before = created();
    kept->setPosition(300, 300);
    sm().runningScene()->addChild(kept);
    EXPECT_COLOR(drawnPixel(300, 180), kRed);
    EXPECT_TRUE(red->isDecoded());
    EXPECT_EQ(created(), before + 1);
}

TEST_F(LazyTextures, DamagedOrMissingPicturesDrawNothingAndAreRecorded) {
    struct Case {
        const char* name;
        std::string bytes; // written as the file; empty: no file
        bool sized;        // the header reads, so the sprite has its size until the draw fails
    };
    std::string header;
    {
        std::ifstream in(m_root + "/red.png", std::ios::binary);
        header.assign(std::istreambuf_iterator<char>(in), {});
        header.resize(40); // signature and size, body cut off
    }
    // The notice strip tells of each miss with a text of its own; here only the sprite's drawing
    // and its decoding are counted.
    sm().notice().setDrawn(false);
    const std::string jpeg = jpegBytes(dftest::makeTempDir());
    ASSERT_GT(jpeg.size(), 400u);
    // Its frame header only after a comment segment, and no scan at all.
    std::string commented = jpeg.substr(0, 2) + std::string("\xFF\xFE\x00\x06note", 8) + jpeg.substr(2);
    const std::size_t scan = commented.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    const Case cases[] = {
        {"cut.png", header, true},
        {"garbage.png", "not a picture at all, just some words", false},
        {"absent.png", "", false},
        {"cut.jpg", jpeg.substr(0, jpeg.size() - 60), true},
        {"no-scan.jpg", commented.substr(0, scan), true},
        {"no-frame.jpg", jpeg.substr(0, 20), false},
        {"garbage.jpg", "not a photograph either", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty())
            std::ofstream(m_root + "/" + c.name, std::ios::binary) << c.bytes;
        sm().clearMissingAssets();
        df::Sprite* s = runWithSprite(c.name, 400, 240);
        EXPECT_EQ(s->contentSize().width > 0, c.sized);
        EXPECT_EQ(missing().count(c.name) != 0, !c.sized) << "recorded at load when the header is bad";
        const long before = created();
        EXPECT_COLOR(drawnPixel(400, 240), background());
        EXPECT_COLOR(drawnPixel(400, 240), background());
        EXPECT_TRUE(missing().count(c.name));
        EXPECT_EQ(created(), before);
    }
    sm().notice().setDrawn(true);
}

} // namespace
