// Lazily loaded pictures (the launcher's mode): sized from the file's header at load, decoded when
// first drawn, given back when a scene change leaves them unused, and decoded again when drawn.
#include "engine/core/layer.hpp"
#include "tests/render/render_fixture.hpp"
#include <fstream>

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
    const Case cases[] = {
        {"cut.png", header, true},
        {"garbage.png", "not a picture at all, just some words", false},
        {"absent.png", "", false},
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
