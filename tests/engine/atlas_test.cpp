// Atlas property lists, frames, sprite quads and sprite batches, checked at the renderer interface.
#include "engine/core/label.hpp"
#include "engine/core/radial_progress.hpp"
#include "engine/core/rand48.hpp"
#include "engine/core/sprite.hpp"
#include "engine/core/sprite_frame_cache.hpp"
#include "tests/engine/engine_test_util.hpp"
#include "tests/engine/pvr_builders.hpp"
#include <string>
#include <vector>

using namespace df;
using enginetest::DrawTest;
using enginetest::EngineTest;

namespace {

// Both arguments are pasted in as raw XML, unescaped, so a caller can also plant malformed entries
// between good ones.
std::string plist(const std::string& framesXml, const std::string& metaXml) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict><key>frames</key><dict>" +
           framesXml + "</dict><key>metadata</key><dict>" + metaXml + "</dict></dict></plist>\n";
}

// One entry in the format 2 spelling. sourceColorRect stays {{0,0},{1,1}} whatever the rectangle
// is, so a loader that took the trimmed size from it would fail the expectations on "a.png".
std::string frame2(const std::string& name, const std::string& rect, const std::string& offset, bool rotated,
                   const std::string& source) {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
           (rotated ? "<true/>" : "<false/>") +
           "<key>sourceColorRect</key><string>{{0,0},{1,1}}</string><key>sourceSize</key><string>" + source +
           "</string></dict>";
}

// One entry in the format 3 spelling, with a single alias. The rectangle under test goes into
// textureRect; spriteSize is a fixed {1,1} that the expected sizes do not agree with.
std::string frame3(const std::string& name, const std::string& rect, const std::string& offset, bool rotated,
                   const std::string& source, const std::string& alias) {
    return "<key>" + name + "</key><dict><key>aliases</key><array><string>" + alias +
           "</string></array><key>spriteOffset</key><string>" + offset +
           "</string><key>spriteSize</key><string>{1,1}"
           "</string><key>spriteSourceSize</key><string>" +
           source + "</string><key>textureRect</key><string>" + rect + "</string><key>textureRotated</key>" +
           (rotated ? "<true/>" : "<false/>") + "</dict>";
}

// The format is text so that tests can write numbers no int holds, such as 1e73. The size is fixed
// at {256,128} even for smaller pictures, which lets tests tell whether bounds come from the
// metadata or from the texture itself.
std::string meta(const std::string& format, const std::string& texture, const char* key = "textureFileName") {
    return "<key>format</key><integer>" + format + "</integer><key>" + key + "</key><string>" + texture +
           "</string><key>size</key><string>{256,128}</string>";
}

// A quoted format such as "2.5" still goes to the string overload, because a character pointer
// does not convert to int.
std::string meta(int format, const std::string& texture, const char* key = "textureFileName") {
    return meta(std::to_string(format), texture, key);
}

// The fish atlas used by most tests: texture "fish/fish1.png", 256 x 128.
std::string fishPlist() {
    // "a.png" is trimmed: 30 x 40 kept of 40 x 50, moved by (2,-3). "b.png" is turned, so its 30 x
    // 40 picture covers 100..140 x 10..40 of the texture. "bad2.png" reaches 250 + 30 = 280, past
    // the width of 256. "z.png" comes last so that a loader which stops at the first bad entry
    // loses it.
    return plist(frame2("a.png", "{{10,20},{30,40}}", "{2,-3}", false, "{40,50}") +
                     frame2("b.png", "{{100,10},{30,40}}", "{0,0}", true, "{30,40}") +
                     frame2("bad1.png", "{{1,2},{3}}", "{0,0}", false, "{3,3}") +
                     frame2("bad2.png", "{{250,0},{30,10}}", "{0,0}", false, "{30,10}") +
                     "<key>bad3.png</key><string>not a frame</string>" +
                     frame2("bad4.png", "{{1,2},{3,4}}junk{5}", "{0,0}", false, "{3,4}") +
                     frame2("z.png", "{{0,100},{8,8}}", "{0,0}", false, "{8,8}"),
                 meta(2, "fish1.png"));
}

// Positions are in pixels and get a tolerance of 1e-3. Texture coordinates run from 0 to 1, where
// one texel of a 256 wide picture is about 0.0039, so they need the tighter 1e-5.
void expectVertex(const Vertex& v, float x, float y, float u, float vv, const char* what) {
    EXPECT_NEAR(v.x, x, 1e-3) << what << " x";
    EXPECT_NEAR(v.y, y, 1e-3) << what << " y";
    EXPECT_NEAR(v.u, u, 1e-5) << what << " u";
    EXPECT_NEAR(v.v, vv, 1e-5) << what << " v";
}

} // namespace

TEST_F(EngineTest, Format2AtlasLoadsGoodFramesAndSkipsBadOnes) {
    addPicture("fish/fish1.png", 256, 128);
    enginetest::writeText(root() + "/fish/fish1.plist", fishPlist());
    SpriteFrameCache& cache = sm().frameCache();
    // The result is true although four entries are refused: a bad entry costs only itself, not the
    // atlas.
    ASSERT_TRUE(cache.addFramesFromFile("fish/fish1.plist"));
    EXPECT_TRUE(cache.hasFrame("a.png"));
    EXPECT_TRUE(cache.hasFrame("b.png"));
    EXPECT_TRUE(cache.hasFrame("z.png")) << "good entries after bad ones are kept";
    for (const char* bad : {"bad1.png", "bad2.png", "bad3.png", "bad4.png"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(cache.hasFrame(bad));
    }
    // The rectangle and the offset come back as written in the list; mirroring and the turn to
    // window coordinates are applied at drawing.
    SpriteFrame* a = cache.frame("a.png");
    EXPECT_EQ(a->rect(), Rect(10, 20, 30, 40));
    EXPECT_EQ(a->offset(), Point(2, -3));
    EXPECT_EQ(a->originalSize(), Size(40, 50));
    EXPECT_FALSE(a->rotated());
    EXPECT_TRUE(cache.frame("b.png")->rotated());
    // The texture is the cache's, shared with a batch made from the same file.
    SpriteBatch* batch = SpriteBatch::create("fish/fish1.png");
    // The list names the picture "fish1.png" while the batch asks for "fish/fish1.png". Both must
    // resolve to one cache entry, so the name in the list is taken relative to the list's own
    // directory.
    EXPECT_EQ(batch->texture(), a->texture());
    EXPECT_EQ(sm().textures().size(), 1u);
    EXPECT_TRUE(sm().missingAssets().empty());
    // Loading again is a no-op.
    EXPECT_TRUE(cache.addFramesFromFile("fish/fish1.plist"));
    // The same object, not an equal one: a frame pointer taken before the second load is still the
    // cached frame.
    EXPECT_EQ(cache.frame("a.png"), a);
}

TEST_F(EngineTest, Format3AtlasWithAliasesAndRealTextureFallback) {
    addPicture("ui/sheet.png", 64, 64);
    // The texture name stands only under realTextureFileName, so the load succeeds only through
    // that fallback. Turned, the 16 x 8 frame at (0,32) covers 0..8 x 32..48 of the 64 x 64
    // picture.
    enginetest::writeText(root() + "/ui/sheet.plist",
                          plist(frame3("c.png", "{{0,32},{16,8}}", "{1,1}", true, "{18,10}", "c_alias.png"),
                                meta(3, "sheet.png", "realTextureFileName")));
    ASSERT_TRUE(sm().frameCache().addFramesFromFile("ui/sheet.plist"));
    SpriteFrame* c = sm().frameCache().frame("c.png");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->rect(), Rect(0, 32, 16, 8));
    EXPECT_TRUE(c->rotated());
    EXPECT_EQ(c->offset(), Point(1, 1));
    EXPECT_EQ(c->originalSize(), Size(18, 10));
    // An alias leads to the very same frame object, so both names share one rectangle and one
    // texture.
    EXPECT_EQ(sm().frameCache().frame("c_alias.png"), c);
    EXPECT_EQ(c->texture()->name(), "ui/sheet.png");
}

// All cases go through one file name. A failed load must therefore not count as loaded, or the
// next case would be answered as a repeat and return true.
TEST_F(EngineTest, DamagedOrMissingAtlasesFailAndAreRecorded) {
    addPicture("ok.png", 64, 64);
    struct Case {
        const char* name;
        std::string text; // empty: no file at all
        // The name that must be recorded: the list itself when it is absent, unreadable, of a
        // refused format or without frames, but the picture when only the picture is absent.
        const char* missing;
    };
    // The odd formats are chosen to look like 2 after a careless conversion: 4294967298 is 2^32 +
    // 2, which leaves 2 in 32 bits, and 2.5 truncates to 2. The truncated list ends inside the
    // entry of "a.png", after its rectangle, so a partial read would already have something to
    // register.
    const Case cases[] = {
        {"no file", "", "atlas.plist"},
        {"not XML", "this is not a plist", "atlas.plist"},
        {"truncated XML", fishPlist().substr(0, 300), "atlas.plist"},
        {"format 1", plist(frame2("a.png", "{{0,0},{4,4}}", "{0,0}", false, "{4,4}"), meta(1, "ok.png")),
         "atlas.plist"},
        // Far outside int: refused before any conversion (the sanitizer build checks that).
        {"format 1e73",
         plist(frame2("a.png", "{{0,0},{4,4}}", "{0,0}", false, "{4,4}"), meta("1e73", "ok.png")),
         "atlas.plist"},
        {"format -1e300",
         plist(frame2("a.png", "{{0,0},{4,4}}", "{0,0}", false, "{4,4}"), meta("-1e300", "ok.png")),
         "atlas.plist"},
        {"format 4294967298",
         plist(frame2("a.png", "{{0,0},{4,4}}", "{0,0}", false, "{4,4}"), meta("4294967298", "ok.png")),
         "atlas.plist"},
        {"format 2.5",
         plist(frame2("a.png", "{{0,0},{4,4}}", "{0,0}", false, "{4,4}"), meta("2.5", "ok.png")),
         "atlas.plist"},
        {"no frames", "<plist><dict><key>metadata</key><dict>" + meta(2, "ok.png") + "</dict></dict></plist>",
         "atlas.plist"},
        {"missing texture",
         plist(frame2("a.png", "{{0,0},{4,4}}", "{0,0}", false, "{4,4}"), meta(2, "gone.png")), "gone.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset, "atlas.plist" recorded by an earlier case would satisfy the check of
        // a later one.
        sm().clearMissingAssets();
        std::filesystem::remove(root() + "/atlas.plist");
        if (!c.text.empty())
            enginetest::writeText(root() + "/atlas.plist", c.text);
        EXPECT_FALSE(sm().frameCache().addFramesFromFile("atlas.plist"));
        EXPECT_TRUE(sm().missingAssets().count(c.missing));
        // This matters most for the missing texture: there the entry itself is good, yet no frame
        // may stay behind without its picture.
        EXPECT_FALSE(sm().frameCache().hasFrame("a.png"));
    }
    // A missing frame gives an empty sprite, recorded; createWithFrame(nullptr) gives nullptr.
    Sprite* s = Sprite::createWithFrameName("nope.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->contentSize(), Size());
    // The empty sprite keeps the name it was asked for, so it can still be told which picture it
    // lacks.
    EXPECT_EQ(s->pictureName(), "nope.png");
    EXPECT_TRUE(sm().missingAssets().count("nope.png"));
    EXPECT_EQ(Sprite::createWithFrame(nullptr), nullptr);
}

TEST_F(DrawTest, AtlasOnACompressedPvrTexture) {
    using namespace pvrtest;
    // RGB565 takes two bytes per pixel, hence 32 * 16 * 2 = 1024 bytes.
    const std::vector<std::uint8_t> pixels(32 * 16 * 2, 0x77);
    enginetest::writeBytes(root() + "/fish/sheet.pvr.ccz", ccz(pvr3(Fmt::RGB565, 32, 16, pixels)));
    enginetest::writeText(
        root() + "/fish/sheet.plist",
        plist(frame2("f.png", "{{4,2},{8,6}}", "{0,0}", false, "{8,6}"), meta(2, "sheet.pvr.ccz")));
    ASSERT_TRUE(sm().frameCache().addFramesFromFile("fish/sheet.plist"));
    // Loading the atlas is what put the texture here, under its path with the directory. Its size,
    // 32 x 16, is that of the picture and not the 256 x 128 of the metadata.
    Texture* tex = sm().textures().find("fish/sheet.pvr.ccz");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->size(), Size(32, 16));
    EXPECT_NE(tex->handle(), nullptr) << "made through the renderer";
    EXPECT_EQ(renderer.stats().texturesCreated, 1);
    EXPECT_EQ(sm().frameCache().frame("f.png")->texture(), tex);
    EXPECT_TRUE(sm().missingAssets().empty());

    // A damaged one: recorded, nothing created, never fatal.
    auto bad = ccz(pvr3(Fmt::RGB565, 32, 16, pixels));
    // Keeps only the first half of the container, so the data ends before the picture is complete.
    bad.resize(bad.size() / 2);
    enginetest::writeBytes(root() + "/broken.pvr.ccz", bad);
    EXPECT_EQ(sm().textures().load("broken.pvr.ccz"), nullptr);
    EXPECT_TRUE(sm().missingAssets().count("broken.pvr.ccz"));
    Sprite* s = Sprite::create("broken.pvr.ccz");
    EXPECT_EQ(s->contentSize(), Size());
    // Still the one texture of the good atlas: neither the direct load nor the sprite's own
    // attempt reached the renderer with the broken file.
    EXPECT_EQ(renderer.stats().texturesCreated, 1);
}

TEST_F(DrawTest, LabelsRenderTheirTextOnceThroughTheBackend) {
    Layer* layer = runLayer();
    Label* l = Label::create(LabelOptions{.text = "Score", .size = 18, .color = Color3B{255, 0, 0}});
    layer->addChild(l);
    // The text is rendered before any scene is drawn, so the label's size is known at once for
    // layout.
    EXPECT_EQ(media.textRenders, 1);
    // In these expectations a character is half the font size wide: at size 18, five characters
    // give 45 x 18.
    EXPECT_EQ(l->contentSize(), Size(5 * 9, 18));
    l->setString("Score");
    EXPECT_EQ(media.textRenders, 1) << "same text, no new texture";
    l->setString("Hi");
    EXPECT_EQ(media.textRenders, 2);
    EXPECT_EQ(l->contentSize(), Size(2 * 9, 18));
    sm().drawScene();
    ASSERT_EQ(renderer.geometry.size(), 1u);
    EXPECT_EQ(renderer.geometry[0].vertices[0].r, 255);
    EXPECT_EQ(renderer.geometry[0].vertices[0].g, 0) << "colour by tint of white text";
}

TEST_F(EngineTest, BadFrameFieldsAreRejected) {
    addPicture("t.png", 64, 64);
    struct Case {
        const char* rect;
        const char* offset;
        const char* source;
        bool rotated;
        // Whether the frame is kept. The load itself is expected to succeed in either case.
        bool ok;
    };
    // The picture is 64 x 64 while the metadata says 256 x 128. The turned 8 x 9 frame ends at 56
    // + 9 = 65, which only the real picture's width refuses. The nan case needs care in any range
    // check: every ordered comparison with nan is false, so a test for "too small or too large"
    // alone lets it through.
    const Case cases[] = {
        {"{{0,0},{8,8}}", "{0,0}", "{8,8}", false, true},
        {"{{56,0},{8,8}}", "{0,0}", "{8,8}", false, true}, // touches the right edge
        {"{{56,0},{8,9}}", "{0,0}", "{8,9}", true, false}, // turned, 9 wide: one past the edge
        {"{{0,0},{8,8}}", "{0,0}", "{4,4}", false, false}, // source smaller than the picture
        {"{{-1,0},{8,8}}", "{0,0}", "{8,8}", false, false},
        {"{{0,0},{0,8}}", "{0,0}", "{8,8}", false, false},
        {"{{0,0},{8,-8}}", "{0,0}", "{8,8}", false, false},
        {"{{nan,0},{8,8}}", "{0,0}", "{8,8}", false, false},
        {"{{inf,0},{8,8}}", "{0,0}", "{8,8}", false, false},
        {"{{1e30,0},{8,8}}", "{0,0}", "{8,8}", false, false},
        {"{{0,0},{8,8},{1,1}}", "{0,0}", "{8,8}", false, false},
        {"", "{0,0}", "{8,8}", false, false},
        {"{{0,0},{8,8}}", "{0,zero}", "{8,8}", false, true}, // a bad offset counts as none
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rect);
        // A new name for each case, since loading a name that is already loaded does nothing.
        const std::string name = "atlas" + std::to_string(i++) + ".plist";
        enginetest::writeText(
            root() + "/" + name,
            plist(frame2("f.png", c.rect, c.offset, c.rotated, c.source), meta(2, "t.png")));
        // All cases share the frame name "f.png"; one kept from a good case would make hasFrame
        // true for the bad case after it.
        sm().frameCache().removeAll();
        EXPECT_TRUE(sm().frameCache().addFramesFromFile(name));
        EXPECT_EQ(sm().frameCache().hasFrame("f.png"), c.ok);
    }
}

TEST_F(EngineTest, TruncatedOrScrambledAtlasesNeverCrash) {
    addPicture("fish/fish1.png", 256, 128);
    const std::string good = fishPlist();
    // A fixed seed repeats the same damage in every run, so a failure can be reproduced.
    df::seedRand48(5);
    // The step is odd, so n alternates between even and odd: 0, 7, 14, 21. Even values cut the
    // text after n bytes, starting with an empty file; odd values keep the whole length and
    // overwrite bytes at random places.
    for (std::size_t n = 0; n < good.size(); n += 7) {
        std::string text = good.substr(0, n);
        if (n % 2) {
            text = good;
            for (int k = 0; k < 3; ++k)
                text[std::size_t(df::rand48()) % text.size()] = char(df::rand48() % 256);
        }
        enginetest::writeText(root() + "/fish/fish1.plist", text);
        sm().frameCache().removeAll();
        // Either result is accepted, because damage may hit something harmless. What is checked is
        // that the cache agrees with the result.
        const bool ok = sm().frameCache().addFramesFromFile("fish/fish1.plist");
        if (!ok) {
            // A failed load is all or nothing: the cache was emptied just before, so a single
            // frame left here would come from the failed attempt.
            EXPECT_EQ(sm().frameCache().size(), 0u);
        }
        for (const char* name : {"a.png", "b.png", "z.png"}) {
            if (sm().frameCache().hasFrame(name)) {
                SpriteFrame* f = sm().frameCache().frame(name);
                // A changed digit can still give a readable rectangle, so frames that survive are
                // held to the 256 x 128 of the picture.
                EXPECT_LE(f->rect().maxX(), 256);
                EXPECT_LE(f->rect().maxY(), 128);
            }
        }
    }
}

TEST_F(EngineTest, TexturesLoadOnceAndMissingPicturesGiveEmptySprites) {
    addPicture("bg.jpg", 100, 50);
    Sprite* a = Sprite::create("bg.jpg");
    Sprite* b = Sprite::create("bg.jpg");
    EXPECT_EQ(a->texture(), b->texture());
    EXPECT_EQ(a->contentSize(), Size(100, 50));
    EXPECT_EQ(sm().textures().size(), 1u);
    Sprite* gone = Sprite::create("missing/pic.png");
    EXPECT_EQ(gone->texture(), nullptr);
    EXPECT_EQ(gone->contentSize(), Size());
    EXPECT_TRUE(sm().missingAssets().count("missing/pic.png"));
    // With a rectangle given, the content size is that of the part, not of the whole 100 x 50
    // picture.
    Sprite* part = Sprite::create("bg.jpg", Rect(10, 5, 20, 10));
    EXPECT_EQ(part->contentSize(), Size(20, 10));
}

TEST_F(DrawTest, TrimmedRotatedAndMirroredFramesMapTheirCorners) {
    addPicture("fish/fish1.png", 256, 128);
    enginetest::writeText(root() + "/fish/fish1.plist", fishPlist());
    ASSERT_TRUE(sm().frameCache().addFramesFromFile("fish/fish1.plist"));
    Layer* layer = runLayer();

    Sprite* a = Sprite::createWithFrameName("a.png");
    EXPECT_EQ(a->contentSize(), Size(40, 50)) << "content size is the untrimmed size";
    a->setPosition(100, 100);
    layer->addChild(a);
    sm().drawScene();
    ASSERT_EQ(renderer.geometry.size(), 1u);
    {
        // Corners come in the order top left, bottom left, top right, bottom right. Window y runs
        // down from the top of a 480 high scene, hence 480 - y.
        const auto& v = renderer.geometry[0].vertices;
        ASSERT_EQ(v.size(), 4u);
        // Content box 80..120 x 75..125; the 30 x 40 picture is centred at (+2, -3) from its centre.
        expectVertex(v[0], 87, 480 - 117, 10.f / 256, 20.f / 128, "TL");
        expectVertex(v[1], 87, 480 - 77, 10.f / 256, 60.f / 128, "BL");
        expectVertex(v[2], 117, 480 - 117, 40.f / 256, 20.f / 128, "TR");
        expectVertex(v[3], 117, 480 - 77, 40.f / 256, 60.f / 128, "BR");
        // Two triangles that share the diagonal from bottom left to top right.
        EXPECT_EQ(renderer.geometry[0].indices, (std::vector<int>{0, 1, 2, 2, 1, 3}));
    }
    // Mirrored: the offset mirrors too and the texture coordinates swap left for right.
    a->setFlipX(true);
    sm().drawScene();
    {
        const auto& v = renderer.geometry[0].vertices;
        // The centre moves to 100 - 2 = 98, so x spans 83..113 while y is unchanged. The left
        // corners now read the right edge of the rectangle, u = 40/256.
        expectVertex(v[0], 83, 480 - 117, 40.f / 256, 20.f / 128, "flipped TL");
        expectVertex(v[3], 113, 480 - 77, 10.f / 256, 60.f / 128, "flipped BR");
    }
    layer->removeChild(a);

    Sprite* b = Sprite::createWithFrameName("b.png");
    // With the anchor at the corner and the position left at zero, the box is 0..30 x 0..40, which
    // is 440..480 in window y.
    b->setAnchorPoint({0, 0});
    layer->addChild(b);
    b->setColor(Color3B{10, 20, 30});
    b->setOpacity(40);
    sm().drawScene();
    ASSERT_EQ(renderer.geometry.size(), 1u);
    {
        // Stored turned clockwise at (100, 10), 40 wide and 30 tall in the texture.
        const auto& v = renderer.geometry[0].vertices;
        // To stand upright the picture is turned back: its top left is the stored top right
        // (140,10), and its bottom left is the stored top left (100,10).
        expectVertex(v[0], 0, 480 - 40, 140.f / 256, 10.f / 128, "rotated TL");
        expectVertex(v[1], 0, 480, 100.f / 256, 10.f / 128, "rotated BL");
        expectVertex(v[2], 30, 480 - 40, 140.f / 256, 40.f / 128, "rotated TR");
        expectVertex(v[3], 30, 480, 100.f / 256, 40.f / 128, "rotated BR");
        // Colour and opacity stay apart: opacity 40 goes into alpha alone and does not scale down
        // 10, 20, 30.
        for (const Vertex& x : v) {
            EXPECT_EQ(x.r, 10);
            EXPECT_EQ(x.g, 20);
            EXPECT_EQ(x.b, 30);
            EXPECT_EQ(x.a, 40);
        }
    }
    // setTextureRect: unrotated, untrimmed, content size = the rectangle; a zero-width one draws nothing.
    b->setTextureRect(Rect(0, 0, 64, 32));
    // The sprite came from a turned frame; if the turn outlived the new rectangle, its corners
    // would be mapped sideways.
    EXPECT_FALSE(b->isTextureRectRotated());
    EXPECT_EQ(b->contentSize(), Size(64, 32));
    sm().drawScene();
    ASSERT_EQ(renderer.geometry.size(), 1u);
    expectVertex(renderer.geometry[0].vertices[3], 64, 480, 64.f / 256, 32.f / 128, "rect BR");
    b->setTextureRect(Rect(0, 0, 0, 32));
    sm().drawScene();
    // No geometry call at all is made, rather than one with an empty quad.
    EXPECT_TRUE(renderer.geometry.empty());
}

TEST_F(DrawTest, SpriteBatchDrawsAllItsSpritesInOneGeometryCall) {
    addPicture("fish/fish1.png", 256, 128);
    addPicture("other.png", 16, 16);
    enginetest::writeText(root() + "/fish/fish1.plist", fishPlist());
    ASSERT_TRUE(sm().frameCache().addFramesFromFile("fish/fish1.plist"));
    Layer* layer = runLayer();
    SpriteBatch* batch = SpriteBatch::create("fish/fish1.png");
    layer->addChild(batch);
    // Both frames, three scales, mirroring and three z values are mixed, because none of these may
    // split the batch. Positions fill rows of 40.
    for (int i = 0; i < 500; ++i) {
        Sprite* s = Sprite::createWithFrameName(i % 2 ? "a.png" : "b.png");
        s->setPosition(float(i % 40) * 20, float(i / 40) * 30);
        s->setScale(0.5f + float(i % 3) * 0.25f);
        s->setFlipX(i % 5 == 0);
        // Red carries the index so that the draw order can be read from the vertices. It wraps at
        // 256, so it names a sprite clearly only near the start.
        s->setColor(Color3B{std::uint8_t(i), 100, 200});
        batch->addChild(s, i % 3);
    }
    Sprite* hidden = Sprite::createWithFrameName("z.png");
    hidden->setVisible(false);
    batch->addChild(hidden);
    // The counter runs on across scenes, so only the difference belongs to the next draw.
    const long before = renderer.stats().geometryCalls;
    sm().drawScene();
    EXPECT_EQ(renderer.stats().geometryCalls - before, 1);
    ASSERT_EQ(renderer.geometry.size(), 1u);
    // 500 sprites with 4 vertices and 6 indices each; the hidden one adds nothing.
    EXPECT_EQ(renderer.geometry[0].vertices.size(), 2000u);
    EXPECT_EQ(renderer.geometry[0].indices.size(), 3000u);
    EXPECT_EQ(renderer.geometry[0].texture, batch->texture()->handle());
    // Draw order inside the batch: z 0 sprites first (i % 3 == 0), in the order added.
    EXPECT_EQ(renderer.geometry[0].vertices[0].r, 0);
    // Vertex 4 opens the second quad, which belongs to i = 3, the next sprite with z 0.
    EXPECT_EQ(renderer.geometry[0].vertices[4].r, 3);

    // A sprite of another texture is drawn on its own, in its place.
    Sprite* stranger = Sprite::create("other.png");
    batch->addChild(stranger, 1);
    sm().drawScene();
    // The stranger is the last of the z 1 sprites, so it cuts the batch in two: 167 + 167 = 334
    // sprites (1336 vertices) before it and the 166 of z 2 (664 vertices) after it. Drawing it
    // first or last would break the overlap order.
    ASSERT_EQ(renderer.geometry.size(), 3u);
    EXPECT_EQ(renderer.geometry[1].vertices.size(), 4u);
    EXPECT_EQ(renderer.geometry[1].texture, stranger->texture()->handle());
    EXPECT_EQ(renderer.geometry[0].vertices.size() + renderer.geometry[2].vertices.size(), 2000u);

    // A backend that prefers copies gets one copy per sprite.
    stranger->removeFromParent();
    renderer.geometryBatches = false;
    sm().drawScene();
    EXPECT_TRUE(renderer.geometry.empty());
    EXPECT_EQ(renderer.copies.size(), 500u);
}

TEST_F(DrawTest, CopyPathKeepsSizeTurnAndMirroring) {
    addPicture("fish/fish1.png", 256, 128);
    enginetest::writeText(root() + "/fish/fish1.plist", fishPlist());
    ASSERT_TRUE(sm().frameCache().addFramesFromFile("fish/fish1.plist"));
    renderer.geometryBatches = false;
    Layer* layer = runLayer();
    SpriteBatch* batch = SpriteBatch::create("fish/fish1.png");
    layer->addChild(batch);
    Sprite* a = Sprite::createWithFrameName("a.png");
    a->setPosition(100, 100);
    a->setScaleX(-2);
    batch->addChild(a);
    Sprite* b = Sprite::createWithFrameName("b.png");
    b->setPosition(300, 200);
    batch->addChild(b);
    sm().drawScene();
    ASSERT_EQ(renderer.copies.size(), 2u);
    const auto& ca = renderer.copies[0];
    EXPECT_EQ(ca.src, Rect(10, 20, 30, 40));
    // The width is 30 * 2 = 60 and stays positive; the minus sign of the scale shows only in
    // flipX.
    EXPECT_NEAR(ca.dst.size.width, 60, 1e-3);
    EXPECT_NEAR(ca.dst.size.height, 40, 1e-3);
    EXPECT_TRUE(ca.flipX) << "negative scale mirrors";
    // The offset is scaled along with the picture: 2 * -2 = -4 puts the centre at x = 96.
    EXPECT_NEAR(ca.dst.origin.x + ca.dst.size.width / 2, 100 - 2 * 2, 1e-3) << "mirrored offset";
    const auto& cb = renderer.copies[1];
    EXPECT_EQ(cb.src, Rect(100, 10, 40, 30)) << "the stored (turned) rectangle";
    // The copy is 40 x 30 as stored, and the turn of -90 makes it appear as 30 x 40. Only the
    // centre is unaffected by the turn, so the position is checked there.
    EXPECT_NEAR(cb.angle, -90, 1e-3);
    EXPECT_NEAR(cb.dst.size.width, 40, 1e-3);
    EXPECT_NEAR(cb.dst.size.height, 30, 1e-3);
    EXPECT_NEAR(cb.dst.origin.x + cb.dst.size.width / 2, 300, 1e-3);
    EXPECT_NEAR(cb.dst.origin.y + cb.dst.size.height / 2, 480 - 200, 1e-3);
}

TEST_F(DrawTest, RadialProgressSweepsClockwiseFromTwelve) {
    addPicture("bar.png", 100, 100);
    Layer* layer = runLayer();
    RadialProgress* r = RadialProgress::create(Sprite::create("bar.png"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->contentSize(), Size(100, 100));
    r->setPosition(400, 240);
    layer->addChild(r);
    struct Case {
        float pct;
        std::size_t triangles;
    };
    // The outline passes a corner at 12.5, 37.5, 62.5 and 87.5 percent, and each corner passed
    // adds a triangle to the first: 25 gives 2, 50 gives 3, 99 gives 5. A full sweep is a plain
    // quad of 2. Values outside 0..100 are clamped, so 150 draws as 100 and -5 as 0.
    const Case cases[] = {{0, 0}, {10, 1}, {25, 2}, {50, 3}, {99, 5}, {100, 2}, {150, 2}, {-5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pct);
        r->setPercentage(c.pct);
        sm().drawScene();
        // Summed over all calls, so the count also holds when nothing is drawn.
        std::size_t tris = 0;
        for (const auto& g : renderer.geometry)
            tris += g.indices.size() / 3;
        EXPECT_EQ(tris, c.triangles);
    }
    r->setPercentage(25);
    sm().drawScene();
    ASSERT_EQ(renderer.geometry.size(), 1u);
    const auto& v = renderer.geometry[0].vertices;
    // Centre, 12 o'clock, the top-right corner, 3 o'clock (window y down).
    expectVertex(v[0], 400, 240, 0.5f, 0.5f, "centre");
    // The 100 x 100 picture is centred at (400,240), so its top edge is at window y 190 and its
    // right edge at x 450.
    expectVertex(v[1], 400, 190, 0.5f, 0.0f, "twelve");
    expectVertex(v[2], 450, 190, 1.0f, 0.0f, "corner");
    expectVertex(v[3], 450, 240, 1.0f, 0.5f, "three");
}
