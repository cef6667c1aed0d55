/*
 * Draws small scenes through the engine with SDL's software renderer and compares single window
 * pixels with expected colours. The tests build on RenderTest, whose setup installs an empty scene
 * and samples its pixel (0, 0) as the background colour that later checks use for "nothing drawn
 * here". A test adds nodes, calls drawNow() or drawnPixel(), and only then reads pixels, because
 * pixel() shows the last drawn frame. Node positions are design units with y up while pixels count
 * from the top left, so expected rows come from 480 - y. EXPECT_COLOR allows 3 levels per channel
 * and ignores alpha. Several tests repeat their cases over the three Via routes, emptying the
 * scene between cases.
 */
#include "engine/core/label.hpp"
#include "engine/core/layer.hpp"
#include "engine/core/sprite_frame_cache.hpp"
#include "tests/render/render_fixture.hpp"
#include <utility>
#include <vector>

using namespace rendertest;

namespace {

// Dereferences what create() returns without a check, so it relies on a sprite coming back even
// for a missing picture. The returned pointer lets a test go on changing the sprite after it has
// joined the parent, as long as that happens before the draw.
df::Sprite* addSprite(df::Node* parent, const std::string& file, df::Point at, int z = 0, float scale = 1) {
    df::Sprite* s = df::Sprite::create(file);
    s->setPosition(at);
    s->setScale(scale);
    parent->addChild(s, z);
    return s;
}

// How a sprite reaches the renderer: on its own, or inside a batch drawn as one geometry call or
// quad by quad (the software renderer's default).
enum class Via { Alone, BatchGeometry, BatchCopy };
const Via kAllWays[] = {Via::Alone, Via::BatchGeometry, Via::BatchCopy};
// Goes into SCOPED_TRACE texts, so a failed pixel names the route that drew it.
const char* viaName(Via v) {
    return v == Via::Alone           ? "alone"
           : v == Via::BatchGeometry ? "in a batch by geometry"
                                     : "in a batch by copies";
}

} // namespace

// Red and green share one place and differ in z, while red and blue share z and overlap only in
// part. Green is added after red yet must stay hidden, which separates z order from order of
// adding.
TEST_F(RenderTest, ChildrenDrawByZOrderThenByOrderAdded) {
    // All three overlap around design (100, 100); window y = 480 - design y.
    addSprite(scene(), "red.png", {100, 100}, 1);   // spans window x 92..108
    addSprite(scene(), "green.png", {100, 100}, 0); // same place, lower z, added later
    addSprite(scene(), "blue.png", {106, 100}, 1);  // same z as red, added after it: x 98..114
    addSprite(scene(), "white.png", {90, 100}, -1); // below everything: x 82..98
    drawNow();
    struct Case {
        int x;
        df::Color4B want;
        const char* why;
    };
    // At x 94 white, green and red all overlap and red has the highest z; at x 100 red and blue
    // tie on z 1 and blue was added later. The other columns lie where one sprite or none reaches.
    const Case cases[] = {
        {94, kRed, "z 1 over z 0 and z -1"},  {100, kBlue, "equal z: the later child on top"},
        {111, kBlue, "only the blue sprite"}, {85, kWhite, "only the z -1 sprite"},
        {120, background(), "nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_COLOR(pixel(c.x, 380), c.want);
    }
}

TEST_F(RenderTest, ReorderingAChildChangesWhatIsOnTop) {
    df::Sprite* red = addSprite(scene(), "red.png", {100, 100}, 0);
    addSprite(scene(), "green.png", {100, 100}, 0);
    EXPECT_COLOR(drawnPixel(100, 380), kGreen);
    // Both sprites start at z 0, so green wins by being added later. Raising red to 2 must show in
    // the next draw without removing or adding a child.
    scene()->reorderChild(red, 2);
    EXPECT_COLOR(drawnPixel(100, 380), kRed);
}

TEST_F(RenderTest, FlipXMirrorsThePicture) {
    // quad.png at scale 4: 32 x 16 window pixels centred on (200, 280).
    struct Case {
        bool flipX;
        // Expected colours of the four quarters as displayed. Mirroring swaps left with right in
        // both rows and must leave the rows themselves in place.
        df::Color4B topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {false, kRed, kGreen, kBlue, kYellow},
        {true, kGreen, kRed, kYellow, kBlue},
    };
    for (Via via : kAllWays)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("flipX ") + (c.flipX ? "on, " : "off, ") + viaName(via));
            // Sprites left from the previous case would sit at the same place and could hide a
            // wrong result or show through a missing one.
            scene()->removeAllChildren();
            surface()->setPrefersGeometryBatches(via == Via::BatchGeometry);
            df::Node* parent = scene();
            if (via != Via::Alone) {
                // The batch is created from the same picture as the sprite it will hold.
                df::SpriteBatch* batch = df::SpriteBatch::create("quad.png");
                scene()->addChild(batch);
                parent = batch;
            }
            df::Sprite* s = df::Sprite::create("quad.png");
            s->setPosition(200, 200);
            s->setScale(4);
            s->setFlipX(c.flipX);
            parent->addChild(s);
            drawNow();
            // The picture covers window x 184..216 and y 272..288, so these four points are the
            // centres of its 16 x 8 quarters, well away from edges where rounding could pick a
            // neighbour.
            EXPECT_COLOR(pixel(192, 276), c.topLeft);
            EXPECT_COLOR(pixel(208, 276), c.topRight);
            EXPECT_COLOR(pixel(192, 284), c.bottomLeft);
            EXPECT_COLOR(pixel(208, 284), c.bottomRight);
        }
}

TEST_F(RenderTest, TintAndOpacityModulateThePicture) {
    struct Case {
        df::Color3B tint;
        std::uint8_t opacity;
        // At opacity 128 red contributes 255 * 128 / 255 = 128 and the blue below keeps 255 * 127
        // / 255 = 127. At opacity 0 the blue must come through unchanged.
        df::Color4B want;
    };
    // Drawn over an opaque blue layer: opacity blends the tinted white picture with the blue.
    const Case cases[] = {
        {{255, 0, 0}, 255, {255, 0, 0, 255}},
        {{255, 0, 0}, 128, {128, 0, 127, 255}},
        {{0, 128, 0}, 255, {0, 128, 0, 255}},
        {{255, 255, 255}, 0, {0, 0, 255, 255}},
    };
    for (Via via : kAllWays)
        for (const Case& c : cases) {
            SCOPED_TRACE("tint " + std::to_string(c.tint.r) + "," + std::to_string(c.tint.g) + "," +
                         std::to_string(c.tint.b) + " opacity " + std::to_string(c.opacity) + " " +
                         viaName(via));
            scene()->removeAllChildren();
            surface()->setPrefersGeometryBatches(via == Via::BatchGeometry);
            // The blue layer has to be added again for each case since the scene was just emptied;
            // z -1 keeps it below the sprite or batch at z 0.
            scene()->addChild(df::ColorLayer::create({0, 0, 255, 255}), -1);
            df::Node* parent = scene();
            if (via != Via::Alone) {
                df::SpriteBatch* batch = df::SpriteBatch::create("white.png");
                scene()->addChild(batch);
                parent = batch;
            }
            df::Sprite* s = addSprite(parent, "white.png", {300, 300});
            // Tint and opacity are set after the sprite has joined its parent, so a batch must
            // pick up changes made to a child it already holds.
            s->setColor(c.tint);
            s->setOpacity(c.opacity);
            EXPECT_COLOR(drawnPixel(300, 180), c.want);
        }
}

TEST_F(RenderTest, RotatedAndTrimmedAtlasFramesLandOnTheRightPixels) {
    // A fresh scene holding the sprite alone or in a batch of the atlas.
    auto holdIn = [this](Via via, df::Sprite* s) {
        // The new sprite is not in the scene yet, so emptying the scene removes only the previous
        // case's nodes.
        scene()->removeAllChildren();
        surface()->setPrefersGeometryBatches(via == Via::BatchGeometry);
        if (via == Via::Alone) {
            scene()->addChild(s);
            return;
        }
        // Frames of both plist formats lie on atlas.png, so one kind of batch serves them all.
        df::SpriteBatch* batch = df::SpriteBatch::create("atlas.png");
        scene()->addChild(batch);
        batch->addChild(s);
    };
    for (int format : {2, 3}) {
        SCOPED_TRACE("plist format " + std::to_string(format));
        const std::string p = std::string("f").append(std::to_string(format)).append("_");
        // The frame names carry the format number, so the second plist's frames do not collide
        // with the first's in the cache. The sprites below need these frames, hence a fatal check.
        ASSERT_TRUE(sm().frameCache().addFramesFromFile("atlas" + std::to_string(format) + ".plist"));

        struct Case {
            std::string frame;
            bool flipX;
            df::Color4B tl, tr, bl, br;
        };
        // The turned frame must look exactly like the plain one, and flipping it must mirror the
        // displayed picture, not the stored one, whose x axis is the displayed y axis.
        const Case cases[] = {
            {p + "quad.png", false, kRed, kGreen, kBlue, kYellow},
            {p + "quad_rot.png", false, kRed, kGreen, kBlue, kYellow},
            {p + "quad_rot.png", true, kGreen, kRed, kYellow, kBlue},
        };
        for (Via via : kAllWays)
            for (const Case& c : cases) {
                SCOPED_TRACE(c.frame + (c.flipX ? " flipped " : " ") + viaName(via));
                df::Sprite* s = df::Sprite::createWithFrameName(c.frame);
                ASSERT_NE(s, nullptr);
                // For the turned frame this is the displayed size, not the 4 x 8 it takes up in
                // the atlas.
                EXPECT_EQ(s->contentSize(), df::Size(8, 4));
                s->setPosition(200, 200);
                s->setScale(4);
                s->setFlipX(c.flipX);
                holdIn(via, s);
                drawNow();
                EXPECT_COLOR(pixel(192, 276), c.tl);
                EXPECT_COLOR(pixel(208, 276), c.tr);
                EXPECT_COLOR(pixel(192, 284), c.bl);
                EXPECT_COLOR(pixel(208, 284), c.br);
                EXPECT_COLOR(pixel(180, 280), background()); // just outside the quad
                // A turned frame drawn in its stored 4 x 8 shape would be 16 x 32 at scale 4 and
                // cover y 264..296, which this point 4 pixels above the proper edge would show.
                EXPECT_COLOR(pixel(200, 268), background());
            }

        // The trimmed frame keeps its untrimmed size; its 6 x 6 visible part sits 2 from the left
        // and 8 from the top of the 16 x 16 box. At scale 4 the box spans window (368..432, 208..272).
        for (Via via : kAllWays) {
            SCOPED_TRACE(std::string("trimmed frame ") + viaName(via));
            df::Sprite* t = df::Sprite::createWithFrameName(p + "trim.png");
            ASSERT_NE(t, nullptr);
            // Position and centring work on the untrimmed box, so a trimmed frame can replace an
            // untrimmed one without moving.
            EXPECT_EQ(t->contentSize(), df::Size(16, 16));
            t->setPosition(400, 240);
            t->setScale(4);
            holdIn(via, t);
            drawNow();
            struct Spot {
                int x, y;
                bool inside;
            };
            // The visible part starts at 368 + 2 * 4 = 376 and 208 + 8 * 4 = 240 and is 24 pixels
            // on a side, giving x 376..400 and y 240..264. The first three spots are inside, the
            // next four lie just past one side each, and the last is in the empty opposite corner.
            // With the vertical offset's sign reversed the part would cover y 216..240 and colour
            // (388, 236).
            const Spot spots[] = {
                {378, 242, true},  {398, 262, true},  {388, 252, true},  {372, 252, false},
                {402, 252, false}, {388, 236, false}, {388, 268, false}, {420, 220, false},
            };
            for (const Spot& sp : spots) {
                SCOPED_TRACE("trimmed frame at window " + std::to_string(sp.x) + "," + std::to_string(sp.y));
                EXPECT_COLOR(pixel(sp.x, sp.y), sp.inside ? kMagenta : background());
            }
        }
    }
}

class WideRenderTest : public RenderTest {
  protected:
    // Only the width is changed, so the two axes scale by different factors and a mix-up between
    // them shows.
    int surfaceWidth() const override { return 1600; }
};

TEST_F(WideRenderTest, ExactFitStretchesDesignUnitsToTheOutput) {
    // 1600 x 480: x doubles, y stays. The 16 x 16 sprite at design (100, 100) covers window x 184..216.
    addSprite(scene(), "red.png", {100, 100});
    drawNow();
    struct Case {
        int x, y;
        bool red;
    };
    // The sprite covers y 372..388, so 373 and 387 are just inside and 370 and 390 just outside.
    // The point (100, 380) is where the sprite would be if x were not stretched.
    const Case cases[] = {
        {186, 380, true},  {214, 380, true},  {200, 373, true},  {200, 387, true},  {181, 380, false},
        {219, 380, false}, {200, 370, false}, {200, 390, false}, {100, 380, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("window " + std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_COLOR(pixel(c.x, c.y), c.red ? kRed : background());
    }
    // A finger on that pixel is at the sprite's design position.
    df::Point p = sm().convertToGL({200, 380});
    // The inverse of the drawing transform: x 200 / 2 = 100, y 480 - 380 = 100.
    EXPECT_FLOAT_EQ(p.x, 100);
    EXPECT_FLOAT_EQ(p.y, 100);
}

TEST_F(RenderTest, ABatchOf500SpritesIsOneGeometryCall) {
    ASSERT_TRUE(sm().frameCache().addFramesFromFile("atlas2.plist"));
    df::SpriteBatch* batch = df::SpriteBatch::create("atlas.png");
    scene()->addChild(batch);
    // A grid of 25 columns and 20 rows, 30 x 22 units apart. The largest sprite is a quad at scale
    // 3.5, 28 x 14, so neighbours never overlap and a sampled pixel belongs to one sprite.
    for (int i = 0; i < 500; ++i) {
        df::Sprite* s = df::Sprite::createWithFrameName(i % 2 ? "f2_white.png" : "f2_quad.png");
        s->setPosition(float(20 + (i % 25) * 30), float(20 + (i / 25) * 22));
        s->setScale(1.5f + float(i % 3));
        s->setFlipX(i % 4 == 0);
        // The white frames get differing tints, so the single geometry call expected below must
        // carry a colour per sprite.
        if (i % 2)
            s->setColor({255, std::uint8_t(i % 256), 255});
        batch->addChild(s);
    }
    // SDL's software rasteriser is slower at triangles than at blits, so by default it draws
    // batches quad by quad; both ways must show the same sprites.
    EXPECT_FALSE(surface()->prefersGeometryBatches());
    struct Case {
        bool geometry;
        long geometryCalls, copyCalls;
    };
    const Case cases[] = {{true, 1, 0}, {false, 0, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.geometry ? "batch by geometry" : "batch by copies");
        surface()->setPrefersGeometryBatches(c.geometry);
        // Cleared right before the draw so that the fixture's own first frame and the previous
        // case do not count.
        surface()->stats() = {};
        drawNow();
        EXPECT_EQ(surface()->stats().geometryCalls, c.geometryCalls);
        EXPECT_EQ(surface()->stats().copyCalls, c.copyCalls);
        // The first sprite (quad at scale 1.5, flipped) shows its green half on the left.
        EXPECT_COLOR(pixel(17, 458), kGreen);
        // The sprite covers x 14..26 and y 457..463, so row 458 is in its upper half, where the
        // unflipped picture has red on the left and green on the right.
        EXPECT_COLOR(pixel(23, 458), kRed);
        // The last (i = 499: white, tinted, scale 2.5, at design (740, 438)).
        EXPECT_COLOR(pixel(740, 480 - 438), (df::Color4B{255, 499 % 256, 255, 255}));
        // A sprite in the middle (i = 250: quad, scale 2.5, row 10, column 0, at design (20, 240)).
        EXPECT_COLOR(pixel(15, 237), kRed);
    }
}

TEST_F(RenderTest, AColorLayerFillsItsRectangle) {
    struct Case {
        const char* what;
        df::Color4B colour;
        // A width of 0 selects the create() overload without a size, which must cover the whole
        // screen.
        float w, h;
        df::Point at;
        // Alpha 0 means no layer is put underneath, and the points outside are then compared with
        // the background.
        df::Color4B under;
        std::vector<std::pair<int, int>> inside, outside;
        df::Color4B want;
    };
    const df::Color4B none{0, 0, 0, 0};
    const Case cases[] = {
        {"whole screen",
         {0, 255, 0, 255},
         0,
         0,
         {0, 0},
         none,
         {{0, 0}, {799, 0}, {0, 479}, {799, 479}, {400, 240}},
         {},
         kGreen},
        // 100 x 50 at design (10, 10): window x 10..110, y 420..470
        {"100 x 50",
         {0, 255, 0, 255},
         100,
         50,
         {10, 10},
         none,
         {{12, 468}, {108, 422}, {60, 445}},
         {{8, 445}, {112, 445}, {60, 418}, {60, 472}},
         kGreen},
        {"half transparent white over blue",
         {255, 255, 255, 128},
         100,
         50,
         {10, 10},
         kBlue,
         {{60, 445}},
         {{60, 400}},
         {128, 128, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene()->removeAllChildren();
        if (c.under.a)
            scene()->addChild(df::ColorLayer::create(c.under), -1);
        df::ColorLayer* layer =
            c.w > 0 ? df::ColorLayer::create(c.colour, c.w, c.h) : df::ColorLayer::create(c.colour);
        // The position is the layer's lower left corner: at (10, 10) a height of 50 reaches design
        // y 60, which is window rows 420..470.
        layer->setPosition(c.at);
        scene()->addChild(layer);
        drawNow();
        // The whole-screen case includes the four corner pixels, so a fill one pixel short on any
        // side fails. For half transparent white over blue, red and green rise to 128 while blue
        // stays at 128 + 127 = 255.
        for (auto [x, y] : c.inside)
            EXPECT_COLOR(pixel(x, y), c.want) << " at " << x << "," << y;
        for (auto [x, y] : c.outside)
            EXPECT_COLOR(pixel(x, y), c.under.a ? c.under : background()) << " at " << x << "," << y;
    }
}

TEST_F(RenderTest, ALabelDrawsItsText) {
    df::Label* label = df::Label::create({.text = "Score 123", .size = 32, .color = {255, 255, 0}});
    ASSERT_NE(label, nullptr);
    // Loose lower bounds, enough to catch an empty or collapsed text without fixing exact glyph
    // sizes.
    EXPECT_GT(label->contentSize().width, 40);
    EXPECT_GT(label->contentSize().height, 10);
    label->setPosition(400, 240);
    scene()->addChild(label);
    drawNow();
    int lit = 0, wrongColour = 0;
    df::Size size = label->contentSize();
    // Scans the label's box, centred on its position. Design units equal window pixels here, and
    // 240 is the middle row either way up, so no conversion is needed.
    for (int y = int(240 - size.height / 2); y < int(240 + size.height / 2); ++y)
        for (int x = int(400 - size.width / 2); x < int(400 + size.width / 2); ++x) {
            df::Color4B c = pixel(x, y);
            // The wider tolerance of 8 skips the faintest edge pixels, whose colour is too close
            // to the background to judge.
            if (near(c, background(), 8))
                continue;
            ++lit;
            // Full yellow gives 0 > 135 and passes, whereas white gives 255 > 135 and is counted
            // as wrong.
            if (c.b > c.r / 2 + 8) // yellow text blends toward yellow, never toward blue
                ++wrongColour;
        }
    EXPECT_GT(lit, 50) << "the label left its box empty";
    EXPECT_EQ(wrongColour, 0);
    // Nothing outside its box.
    EXPECT_COLOR(pixel(int(400 - size.width / 2) - 4, 240), background());
}

TEST_F(RenderTest, AMissingPictureDrawsNothingAndIsRecorded) {
    df::Sprite* s = addSprite(scene(), "nope/missing.png", {400, 240}, 0, 4);
    // A missing file or frame still yields a usable sprite, so callers can position and add it
    // without a check.
    ASSERT_NE(s, nullptr);
    df::Sprite* f = df::Sprite::createWithFrameName("no_such_frame.png");
    ASSERT_NE(f, nullptr);
    f->setPosition(400, 240);
    scene()->addChild(f);
    surface()->stats() = {};
    // The notice strip tells of the misses with a text of its own; only the sprites' draws count here.
    df::engine().notice().setDrawn(false);
    drawNow();
    // Switched back on directly after the one draw being counted, so the change does not outlast
    // it.
    df::engine().notice().setDrawn(true);
    // Both counters are summed so that a stray draw is caught whichever way it was made.
    EXPECT_EQ(surface()->stats().copyCalls + surface()->stats().geometryCalls, 0);
    // The first element names std::pair so the list's element type can be deduced; bare braces
    // alone would not give one.
    for (auto [x, y] : {std::pair{400, 240}, {398, 238}, {402, 242}})
        EXPECT_COLOR(pixel(x, y), background());
    // Files and atlas frames are recorded in the same place, under the name that was asked for.
    EXPECT_TRUE(missing().count("nope/missing.png"));
    EXPECT_TRUE(missing().count("no_such_frame.png"));
}
