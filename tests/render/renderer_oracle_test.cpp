// The software renderer's fast paths (its own blits and alpha runs, the mirrored, turned, scaled
// and tinted copies it caches, plain opaque fills, the clear it leaves out under a covering
// picture) against SDL's general path drawing the same thing into a surface of the same size, over
// a generated table of cases; and the life of the scaled-copy cache: what it keeps, for how long,
// what it costs and what it gives back.
#include "engine/core/image.hpp"
#include "engine/sdl/sdl_renderer.hpp"
#include "tests/render/pattern_image.hpp"
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kOutW = 48, kOutH = 40;

enum class Alpha { Opaque, Mixed, ClearEdges };

// A picture whose every pixel differs from its neighbours, so a pixel taken from one place over
// shows; `alpha` is the kind of coverage it has.
df::Image picture(int w, int h, Alpha alpha, int seed) {
    return rendertest::patternImage(w, h, seed, [&](int x, int y) {
        int a = 255;
        if (alpha == Alpha::Mixed)
            a = (x + 2 * y) % 5 == 0 ? 0 : (x * 7 + y * 13) % 3 == 0 ? 255 : (x * 29 + y * 17 + seed) % 256;
        else if (alpha == Alpha::ClearEdges)
            a = x == 0 || y == 0 || x == w - 1 || y == h - 1 ? 0 : 255;
        return std::uint8_t(a);
    });
}

struct Clip {
    float x, y, w, h;
};

// One draw of the table.
struct Case {
    int w, h;
    Alpha alpha;
    df::Rect src; // within the picture
    df::Rect dst; // output pixels
    bool flipX, flipY;
    double angle;
    df::Color4B modulate;
    std::optional<Clip> clip;
    df::Color4B clear;
    std::optional<df::Color4B> fill; // a fill drawn first, under the copy
    std::string describe() const {
        std::ostringstream out;
        out << w << "x" << h << " alpha " << int(alpha) << " src (" << src.origin.x << "," << src.origin.y
            << " " << src.size.width << "x" << src.size.height << ") dst (" << dst.origin.x << ","
            << dst.origin.y << " " << dst.size.width << "x" << dst.size.height << ") flip " << flipX << flipY
            << " angle " << angle << " mod " << int(modulate.r) << "," << int(modulate.g) << ","
            << int(modulate.b) << "," << int(modulate.a);
        if (clip)
            out << " clip (" << clip->x << "," << clip->y << " " << clip->w << "x" << clip->h << ")";
        if (fill)
            out << " fill " << int(fill->r) << "," << int(fill->g) << "," << int(fill->b) << ","
                << int(fill->a);
        return out.str();
    }
    bool modulated() const { return !(modulate == df::Color4B{255, 255, 255, 255}); }
    // Drawn at the picture's own size: every fast path is defined to give SDL's pixels exactly.
    bool ownSize() const { return dst.size.width == src.size.width && dst.size.height == src.size.height; }
};

// A renderer of each kind with its own copy of the picture, drawing the same frames.
struct Pair {
    std::unique_ptr<df::SdlRenderer> fast = df::SdlRenderer::createForSurface(kOutW, kOutH);
    std::unique_ptr<df::SdlRenderer> general = df::SdlRenderer::createForSurface(kOutW, kOutH);
    Pair() { general->setFastPaths(false); }
};

std::vector<std::uint8_t> pixelsOf(df::SdlRenderer& r) {
    r.flush();
    SDL_Surface* s = r.surface();
    const auto* p = static_cast<const std::uint8_t*>(s->pixels);
    return std::vector<std::uint8_t>(p, p + std::size_t(s->pitch) * std::size_t(s->h));
}

// One frame of `c`, over stale pixels so a clear left out shows; `copy` false leaves the copy out,
// `clipCopy` false draws it past the clip (which the fill keeps to).
void drawFrame(df::SdlRenderer& r, df::RenderTexture* t, const Case& c, bool copy = true,
               bool clipCopy = true) {
    SDL_Surface* s = r.surface();
    std::memset(s->pixels, 0x5a, std::size_t(s->pitch) * std::size_t(s->h));
    r.beginFrame(c.clear);
    if (c.clip) {
        const df::Rect clip(c.clip->x, c.clip->y, c.clip->w, c.clip->h);
        r.setClip(&clip);
    }
    if (c.fill)
        r.fillRect({3.5f, 2, 30, 25.25f}, *c.fill);
    if (!clipCopy)
        r.setClip(nullptr);
    if (copy)
        r.drawCopy(t, c.src, c.dst, c.modulate, c.flipX, c.flipY, c.angle);
    r.setClip(nullptr);
    r.endFrame();
}

// How far two frames are apart: the largest difference of a channel, and how many pixels differ.
struct Gap {
    int maxLevels = 0;
    int pixels = 0;
};
Gap gapBetween(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    Gap g;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
        int worst = 0;
        for (std::size_t k = 0; k < 4; ++k)
            worst = std::max(worst, std::abs(int(a[i + k]) - int(b[i + k])));
        g.maxLevels = std::max(g.maxLevels, worst);
        g.pixels += worst > 0;
    }
    return g;
}

// The picture as the fast paths lay it out before an upright copy: turned a quarter
// counterclockwise (as a frame stored turned in an atlas shows once drawn at -90 degrees) where
// `turn`, then mirrored left to right where `mirror`.
df::Image laidOut(const df::Image& img, bool turn, bool mirror) {
    df::Image out;
    out.width = turn ? img.height : img.width;
    out.height = turn ? img.width : img.height;
    out.rgba.resize(img.rgba.size());
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const int ux = mirror ? out.width - 1 - x : x;
            // Turned, the top right corner of the picture becomes the top left.
            const int sx = turn ? img.width - 1 - y : ux, sy = turn ? ux : y;
            std::memcpy(&out.rgba[(std::size_t(y) * std::size_t(out.width) + std::size_t(x)) * 4],
                        &img.rgba[(std::size_t(sy) * std::size_t(img.width) + std::size_t(sx)) * 4], 4);
        }
    return out;
}

// What the general path is asked to draw to give what the fast path must give, and how close the
// two must be: the defined behaviour of each fast path.
struct Reference {
    bool laidOut;      // the picture laid out as the case turns and mirrors it, drawn upright
    df::Rect src, dst; // of that draw
    int levels;        // largest channel difference allowed
    bool cut = false;  // the whole copy drawn and then cut to the clip
};
Reference referenceFor(const Case& c, int frame) {
    Reference r{false, c.src, c.dst, 0};
    // SDL turns, and flips across the rows, through its own general copy: the fast paths leave
    // those to it (and the clear, which every general draw needs).
    const bool upright = c.angle == 0 && !c.flipY;
    const bool quarter = c.angle == -90 && !c.flipX;
    if (!upright && !quarter)
        return r;
    r.laidOut = quarter || c.flipX;
    if (upright && c.flipX) {
        // Mirrored, a frame's left edge is as far from the right as it was from the left.
        r.src.origin.x = float(c.w) - c.src.origin.x - c.src.size.width;
    } else if (quarter) {
        // The turned frame's place in the turned picture, and its rectangle once turned.
        const float sx = c.src.origin.x, sy = c.src.origin.y, sw = c.src.size.width, sh = c.src.size.height;
        // Picture pixel (x, y) lies at (y, width - 1 - x) of the turned picture, which is c.h wide.
        r.src = df::Rect(c.flipY ? float(c.h) - (sy + sh) : sy, float(c.w) - sx - sw, sh, sw);
        const df::Rect& d = c.dst;
        r.dst = df::Rect(d.origin.x + (d.size.width - d.size.height) / 2,
                         d.origin.y + (d.size.height - d.size.width) / 2, d.size.height, d.size.width);
    }
    const df::Rect s = r.src, d = r.dst;
    const bool unscaled = int(d.size.width) == int(s.size.width) && int(d.size.height) == int(s.size.height);
    if (unscaled && !c.modulated())
        return r; // blitted 1:1 where SDL would put it (its place cut towards zero)
    // Scaled or modulated: the first frame draws the general way; from the next frame on, a copy
    // scaled by SDL with the modulation baked in is blitted on whole pixels (edges rounded; an
    // unscaled modulated copy where SDL cuts its place). Baking the modulation in rounds up to two
    // levels from SDL's modulating blitter.
    const int x0 = int(std::lround(d.origin.x)), y0 = int(std::lround(d.origin.y));
    const int dw = int(std::lround(d.origin.x + d.size.width)) - x0,
              dh = int(std::lround(d.origin.y + d.size.height)) - y0;
    if (!unscaled && ((dw == int(s.size.width) && dh == int(s.size.height)) || dw <= 0 || dh <= 0))
        return r; // drawn by SDL from the (turned) picture as it is
    if (frame == 1)
        return r;
    r.levels = 2;
    if (!unscaled)
        r.dst = df::Rect(float(x0), float(y0), float(dw), float(dh));
    // SDL scales only the part of a copy inside the clip, rounding where that part starts in the
    // frame; the cached copy is the whole frame scaled, cut to the clip as it is blitted.
    r.cut = bool(c.clip);
    return r;
}

// The generated table: every size, alpha kind, place, flip, scale, modulation and clip of the
// lists below, a fixed pseudo-random pick of them, plus each one on its own.
// Long on purpose: the lists the table is made from stand together so a reader sees them all.
std::vector<Case> generatedCases() {
    const int sizes[][2] = {{1, 1}, {1, 6}, {7, 1}, {3, 5}, {9, 4}, {17, 11}, {31, 20}, {kOutW, kOutH}};
    const Alpha alphas[] = {Alpha::Opaque, Alpha::Mixed, Alpha::ClearEdges};
    const df::Point places[] = {{0, 0},   {5, 3},         {10.5f, 4.25f}, {-3, -2},
                                {40, 33}, {-0.5f, 7.75f}, {30.6f, -4.4f}};
    const float scales[][2] = {{1, 1}, {2, 1}, {1, 0.5f}, {1.5f, 1.5f}, {0.5f, 0.5f}, {3, 2}};
    const df::Color4B mods[] = {{255, 255, 255, 255},
                                {255, 0, 0, 255},
                                {0, 255, 128, 255},
                                {255, 255, 255, 128},
                                {90, 180, 255, 200}};
    const std::optional<Clip> clips[] = {std::nullopt, Clip{4, 3, 25, 18}, Clip{10.5f, 0, 7.25f, 40},
                                         Clip{6, 6, 0, 0}};
    const struct {
        bool x, y;
        double angle;
    } turns[] = {{false, false, 0},   {true, false, 0},   {false, true, 0},  {true, true, 0},
                 {false, false, -90}, {false, true, -90}, {false, false, 30}};
    const std::optional<df::Color4B> fills[] = {std::nullopt, df::Color4B{200, 30, 60, 255},
                                                df::Color4B{20, 200, 90, 128}};
    std::vector<Case> out;
    std::uint32_t seed = 2027;
    auto pick = [&seed](std::size_t n) {
        seed = seed * 1664525u + 1013904223u;
        return std::size_t((seed >> 8) % n);
    };
    auto make = [&](std::size_t si, std::size_t ai, std::size_t pi, std::size_t sc, std::size_t mi,
                    std::size_t ci, std::size_t ti, std::size_t fi, bool part) {
        Case c{};
        c.w = sizes[si][0];
        c.h = sizes[si][1];
        c.alpha = alphas[ai];
        // A part of the picture (as an atlas frame is) or the whole of it.
        // A pixel off the top and left, two off the other sides: a frame taken from the wrong side
        // of a mirrored or turned picture shows.
        const int sx = part && c.w > 3 ? 1 : 0, sy = part && c.h > 3 ? 1 : 0;
        c.src = df::Rect(float(sx), float(sy), float(c.w - 3 * sx), float(c.h - 3 * sy));
        // The rectangle before the turn, which goes about its centre.
        c.dst = df::Rect(places[pi].x, places[pi].y, c.src.size.width * scales[sc][0],
                         c.src.size.height * scales[sc][1]);
        c.flipX = turns[ti].x;
        c.flipY = turns[ti].y;
        c.angle = turns[ti].angle;
        c.modulate = mods[mi];
        c.clip = clips[ci];
        c.clear = {0, 0, 40, 255};
        c.fill = fills[fi];
        return c;
    };
    constexpr std::size_t nS = std::size(sizes), nA = std::size(alphas), nP = std::size(places),
                          nSc = std::size(scales), nM = std::size(mods), nC = std::size(clips),
                          nT = std::size(turns), nF = std::size(fills);
    // Each value of each list once, with the others at their first value.
    for (std::size_t i = 0; i < nS; ++i)
        out.push_back(make(i, 1, 1, 0, 0, 0, 0, 0, false));
    for (std::size_t i = 0; i < nA; ++i)
        out.push_back(make(5, i, 1, 0, 0, 0, 0, 0, false));
    for (std::size_t i = 0; i < nP; ++i)
        out.push_back(make(5, 1, i, 0, 0, 0, 0, 0, false));
    for (std::size_t i = 0; i < nSc; ++i)
        out.push_back(make(5, 1, 1, i, 0, 0, 0, 0, false));
    for (std::size_t i = 0; i < nM; ++i)
        out.push_back(make(5, 1, 1, 0, i, 0, 0, 0, false));
    for (std::size_t i = 0; i < nC; ++i)
        out.push_back(make(5, 1, 1, 0, 0, i, 0, 0, false));
    for (std::size_t i = 0; i < nT; ++i)
        out.push_back(make(5, 1, 1, 0, 0, 0, i, 0, false));
    for (std::size_t i = 0; i < nF; ++i)
        out.push_back(make(5, 0, 1, 0, 0, 0, 0, i, false));
    // The whole output covered by an opaque picture (the clear is left out) under each clip, and
    // covered but for a fraction of a pixel, faded, or with alpha (each needs the clear).
    for (std::size_t i = 0; i < nC; ++i)
        out.push_back(make(7, 0, 0, 0, 0, i, 0, 0, false));
    for (std::size_t i : {std::size_t(1), std::size_t(5)})
        out.push_back(make(7, 0, i, 0, 0, 0, 0, 0, false));
    out.push_back(make(7, 0, 0, 0, 3, 0, 0, 0, false));
    out.push_back(make(7, 1, 0, 0, 0, 0, 0, 0, false));
    out.push_back(make(7, 0, 0, 0, 0, 0, 1, 0, false));
    // Then mixtures, every other one at its own size and unmodulated (where the paths must agree
    // to the bit).
    for (int n = 0; n < 400; ++n) {
        const bool plain = n % 2 == 0;
        const std::size_t si = pick(nS), ai = pick(nA), pi = pick(nP), sc = plain ? 0 : pick(nSc),
                          mi = plain ? 0 : pick(nM), ci = pick(nC), ti = pick(nT), fi = pick(nF);
        out.push_back(make(si, ai, pi, sc, mi, ci, ti, fi, pick(2) == 1));
    }
    return out;
}

// Every case, three frames running (the first sees a scaled or modulated copy, the second makes
// its cached copy, the third draws from it), over stale pixels: the fast paths' pixels against
// SDL's general path asked for the same thing, where the fast path is defined to give SDL's
// pixels, and within its bound where it is defined to round differently (referenceFor).
TEST(RendererOracle, EveryFastPathDrawsWhatTheGeneralPathDraws) {
    Pair pair;
    for (const Case& c : generatedCases()) {
        SCOPED_TRACE(c.describe());
        const df::Image img = picture(c.w, c.h, c.alpha, int(c.src.origin.x) + c.w);
        auto fastTexture = pair.fast->createTexture(img);
        auto generalTexture = pair.general->createTexture(img);
        // The case's picture laid out as the fast path lays it out (only used where it does).
        auto laidOutTexture =
            pair.general->createTexture(laidOut(img, c.angle == -90, c.angle == -90 ? c.flipY : c.flipX));
        ASSERT_TRUE(fastTexture && generalTexture && laidOutTexture);
        for (int frame = 1; frame <= 3; ++frame) {
            SCOPED_TRACE(::testing::Message() << "frame " << frame);
            drawFrame(*pair.fast, fastTexture.get(), c);
            const Reference ref = referenceFor(c, frame);
            Case general = c;
            general.src = ref.src;
            general.dst = ref.dst;
            if (ref.laidOut)
                general.angle = 0, general.flipX = general.flipY = false;
            df::RenderTexture* t = ref.laidOut ? laidOutTexture.get() : generalTexture.get();
            drawFrame(*pair.general, t, general, true, !ref.cut);
            std::vector<std::uint8_t> want = pixelsOf(*pair.general);
            if (ref.cut) {
                // Outside the clip, the frame as it was without the copy.
                drawFrame(*pair.general, t, general, false);
                const std::vector<std::uint8_t> without = pixelsOf(*pair.general);
                const Clip& k = *c.clip;
                for (int y = 0; y < kOutH; ++y)
                    for (int x = 0; x < kOutW; ++x)
                        if (x < std::floor(k.x) || x >= std::ceil(k.x + k.w) || y < std::floor(k.y) ||
                            y >= std::ceil(k.y + k.h))
                            std::memcpy(&want[(std::size_t(y) * kOutW + std::size_t(x)) * 4],
                                        &without[(std::size_t(y) * kOutW + std::size_t(x)) * 4], 4);
            }
            const Gap gap = gapBetween(pixelsOf(*pair.fast), want);
            ASSERT_LE(gap.maxLevels, ref.levels) << gap.pixels << " pixels differ";
        }
        // Mirrored and turned frames are read laid out from the picture's own pixels: no second
        // copy of the picture is kept for them.
        ASSERT_EQ(pair.fast->laidOutCopies(), 0);
    }
}

// Where the engine cannot write the output itself (SDL scales it here), SDL draws each mirrored or
// turned frame from the frame and what lies around it, laid out: the same pixels as from the whole
// picture laid out, also where SDL rounds a scaled frame cut by a clip past the frame's edge.
TEST(RendererOracle, FramesSdlDrawsLaidOutAreThePicturesLaidOut) {
    Pair pair;
    for (auto* r : {pair.fast.get(), pair.general.get()})
        SDL_RenderSetScale(r->sdlRenderer(), 2, 2);
    int laidOutDraws = 0;
    for (const Case& c : generatedCases()) {
        const Reference ref = referenceFor(c, 1);
        if (!ref.laidOut)
            continue;
        SCOPED_TRACE(c.describe());
        ++laidOutDraws;
        const df::Image img = picture(c.w, c.h, c.alpha, int(c.src.origin.x) + c.w);
        auto fastTexture = pair.fast->createTexture(img);
        auto laidOutTexture =
            pair.general->createTexture(laidOut(img, c.angle == -90, c.angle == -90 ? c.flipY : c.flipX));
        ASSERT_TRUE(fastTexture && laidOutTexture);
        Case general = c;
        general.src = ref.src;
        general.dst = ref.dst;
        general.angle = 0, general.flipX = general.flipY = false;
        // At its own size and unmodulated SDL draws it every frame: the second time from the
        // frame kept laid out from the first.
        const bool everyFrame = c.ownSize() && !c.modulated();
        for (int frame = 1; frame <= (everyFrame ? 2 : 1); ++frame) {
            SCOPED_TRACE(::testing::Message() << "frame " << frame);
            const long ownBlits = pair.fast->stats().ownBlits;
            drawFrame(*pair.fast, fastTexture.get(), c);
            EXPECT_EQ(pair.fast->stats().ownBlits, ownBlits) << "SDL drew it";
            drawFrame(*pair.general, laidOutTexture.get(), general);
            const Gap gap = gapBetween(pixelsOf(*pair.fast), pixelsOf(*pair.general));
            ASSERT_EQ(gap.maxLevels, 0) << gap.pixels << " pixels differ";
            ASSERT_EQ(pair.fast->laidOutCopies(), 0);
        }
    }
    EXPECT_GT(laidOutDraws, 100); // the table mirrors and turns
}

// A frame SDL draws laid out is kept while it is drawn frame after frame, one for each frame of the
// picture and way of laying it out, and given back the first frame it is not drawn, or with its
// picture.
TEST(RendererOracle, FramesLaidOutForSdlLastWhileTheyAreDrawn) {
    auto r = df::SdlRenderer::createForSurface(kOutW, kOutH);
    SDL_RenderSetScale(r->sdlRenderer(), 2, 2); // where the engine cannot write, SDL draws
    auto t = r->createTexture(picture(17, 11, Alpha::Mixed, 5));
    ASSERT_TRUE(t);
    struct Draw {
        df::Rect src;
        bool flipX, flipY;
        double angle;
    };
    const Draw mirrored{{1, 1, 8, 6}, true, false, 0}, otherFrame{{9, 1, 8, 6}, true, false, 0},
        turned{{1, 1, 8, 6}, false, false, -90}, plain{{1, 1, 8, 6}, false, false, 0};
    auto frame = [&](const std::vector<Draw>& draws) {
        r->beginFrame({0, 0, 0, 255});
        for (const Draw& d : draws)
            r->drawCopy(t.get(), d.src, df::Rect(2, 2, d.src.size.width, d.src.size.height),
                        {255, 255, 255, 255}, d.flipX, d.flipY, d.angle);
        r->endFrame();
    };
    frame({mirrored});
    EXPECT_EQ(r->laidOutFrames(), 1);
    frame({mirrored, mirrored, plain}); // the same frame again, and one SDL draws as it is
    EXPECT_EQ(r->laidOutFrames(), 1);
    frame({mirrored, otherFrame, turned});
    EXPECT_EQ(r->laidOutFrames(), 3);
    frame({turned});
    EXPECT_EQ(r->laidOutFrames(), 1) << "the mirrored frames were not drawn";
    frame({});
    EXPECT_EQ(r->laidOutFrames(), 0);
    frame({mirrored, turned});
    EXPECT_EQ(r->laidOutFrames(), 2);
    t.reset();
    EXPECT_EQ(r->laidOutFrames(), 0) << "given back with the picture";
    EXPECT_EQ(r->laidOutCopies(), 0);
}

// --- The scaled-copy cache's life ---

struct Draw {
    df::RenderTexture* texture;
    df::Rect src, dst;
    df::Color4B modulate{255, 255, 255, 255};
};

void frameOf(df::SdlRenderer& r, const std::vector<Draw>& draws) {
    r.beginFrame({0, 0, 0, 255});
    for (const Draw& d : draws)
        r.drawCopy(d.texture, d.src, d.dst, d.modulate, false, false, 0);
    r.endFrame();
}

// The bytes the cache holds are its made copies' pixels, no more and no less.
std::size_t bytesOf(int w, int h) {
    return std::size_t(w) * std::size_t(h) * 4;
}

// A copy not drawn for two seconds goes at the next ageing (every 60 frames, of what was last
// drawn more than 120 frames before), oldest first; what it held is given back.
TEST(ScaledCopyCache, CopiesLeaveInTheOrderTheyWereLastDrawnAndGiveTheirBytesBack) {
    auto r = df::SdlRenderer::createForSurface(kOutW, kOutH);
    const df::Image img = picture(17, 11, Alpha::Mixed, 3);
    auto t = r->createTexture(img);
    const df::Rect src(0, 0, 17, 11);
    const Draw a{t.get(), src, {2, 1, 34, 22}}, b{t.get(), src, {5, 4, 25.5f, 16.5f}},
        c{t.get(), src, {0, 0, 17, 33}};
    const std::size_t aBytes = bytesOf(34, 22), bBytes = bytesOf(26, 17), cBytes = bytesOf(17, 33);
    // Frame 1 sees each, frame 2 makes each: A is last drawn in frame 2, C in frame 61.
    frameOf(*r, {a, b, c});
    EXPECT_EQ(r->scaledCopies().seen, 3);
    EXPECT_EQ(r->scaledCopies().made, 0);
    frameOf(*r, {a, b, c});
    EXPECT_EQ(r->scaledCopies().made, 3);
    EXPECT_EQ(r->scaledCopies().bytes, aBytes + bBytes + cBytes);
    int frame = 2;
    auto until = [&](int last, const std::vector<Draw>& draws) {
        while (frame < last) {
            frameOf(*r, draws);
            ++frame;
        }
    };
    // C last drawn in frame 61, once 60 frames had ended: exactly 120 frames old at the ageing of
    // frame 180, which keeps it (only what is older goes).
    until(61, {b, c});
    // Ageing at the end of frames 60, 120 and 180: A, last drawn after 1 frame had ended, is more
    // than 120 frames old at 180, not at 120.
    until(179, {b});
    EXPECT_EQ(r->scaledCopies().made, 3) << "frame 179";
    until(180, {b});
    EXPECT_EQ(r->scaledCopies().made, 2) << "frame 180: A is gone";
    EXPECT_EQ(r->scaledCopies().bytes, bBytes + cBytes);
    until(239, {b});
    EXPECT_EQ(r->scaledCopies().made, 2) << "frame 239";
    until(240, {b});
    EXPECT_EQ(r->scaledCopies().made, 1) << "frame 240: C is gone";
    EXPECT_EQ(r->scaledCopies().bytes, bBytes);
    EXPECT_EQ(r->scaledCopies().seen, 0);
    // A copy only seen once ages the same way.
    const Draw d{t.get(), src, {1, 1, 8.5f, 5.5f}};
    frameOf(*r, {b, d});
    ++frame;
    EXPECT_EQ(r->scaledCopies().seen, 1);
    until(420, {b});
    EXPECT_EQ(r->scaledCopies().seen, 0);
    EXPECT_EQ(r->scaledCopies().made, 1);
    // The picture going takes its copies and their bytes with it.
    t.reset();
    EXPECT_EQ(r->scaledCopies().made, 0);
    EXPECT_EQ(r->scaledCopies().bytes, 0u);
}

// Copies are made while the cache holds at most its budget of 24 MiB; past it, a copy is drawn
// the general way (the same pixels as before, only slower) until room is given back.
TEST(ScaledCopyCache, CopiesAreMadeUpToTheBudgetAndTheRestDrawnTheGeneralWay) {
    auto r = df::SdlRenderer::createForSurface(kOutW, kOutH);
    const df::Image img = picture(64, 64, Alpha::Opaque, 9);
    auto t = r->createTexture(img);
    // Eight copies of 1024 x 1024 pixels (4 MiB each), of eight different frames of the picture.
    std::vector<Draw> big;
    for (int i = 0; i < 8; ++i)
        big.push_back({t.get(), df::Rect(float(i), 0, 32, 32), {-500, -500, 1024, 1024}});
    frameOf(*r, big);
    frameOf(*r, big);
    const std::size_t each = bytesOf(1024, 1024);
    // Six fill the budget exactly; the seventh is made as the budget is not yet passed; no more.
    EXPECT_EQ(r->scaledCopies().made, 7);
    EXPECT_EQ(r->scaledCopies().seen, 1);
    EXPECT_EQ(r->scaledCopies().bytes, 7 * each);
    // The copy left out still draws: the cached ones and it against the general path.
    auto general = df::SdlRenderer::createForSurface(kOutW, kOutH);
    general->setFastPaths(false);
    auto gt = general->createTexture(img);
    for (const Draw& d : big) {
        frameOf(*r, {d});
        frameOf(*general, {{gt.get(), d.src, d.dst}});
        EXPECT_LE(gapBetween(pixelsOf(*r), pixelsOf(*general)).maxLevels, 0) << d.src.origin.x;
    }
    // Once the made copies age out, all their bytes are back and the eighth can be made.
    for (int i = 0; i < 200; ++i)
        frameOf(*r, {});
    EXPECT_EQ(r->scaledCopies().made, 0);
    EXPECT_EQ(r->scaledCopies().bytes, 0u);
    frameOf(*r, {big[7]});
    frameOf(*r, {big[7]});
    EXPECT_EQ(r->scaledCopies().made, 1);
    EXPECT_EQ(r->scaledCopies().bytes, each);
}

// The modulation is part of a copy's key: a frame drawn at the same size in another tint is not
// drawn from the copy of the first tint, and the first is still there when the tint comes back.
TEST(ScaledCopyCache, ATintChangeIsANewCopyAndTheOldTintsCopyStaysForItsReturn) {
    Pair pair;
    const df::Image img = picture(17, 11, Alpha::Mixed, 5);
    auto fast = pair.fast->createTexture(img);
    auto general = pair.general->createTexture(img);
    Case c{};
    c.w = 17;
    c.h = 11;
    c.alpha = Alpha::Mixed;
    c.src = df::Rect(0, 0, 17, 11);
    c.dst = df::Rect(3.25f, 2.5f, 25.5f, 22);
    c.clear = {0, 0, 40, 255};
    const df::Color4B first{255, 120, 0, 255}, second{0, 200, 255, 160};
    // (modulation, frames since that modulation was first drawn at this size)
    const std::pair<df::Color4B, int> steps[] = {{first, 1},  {first, 2},  {first, 3}, {second, 1},
                                                 {second, 2}, {second, 3}, {first, 3}, {first, 3}};
    int i = 0;
    for (const auto& [modulate, since] : steps) {
        SCOPED_TRACE(::testing::Message() << "step " << ++i);
        c.modulate = modulate;
        drawFrame(*pair.fast, fast.get(), c);
        const Reference ref = referenceFor(c, since);
        Case g = c;
        g.dst = ref.dst;
        drawFrame(*pair.general, general.get(), g);
        EXPECT_LE(gapBetween(pixelsOf(*pair.fast), pixelsOf(*pair.general)).maxLevels, ref.levels);
    }
    EXPECT_EQ(pair.fast->scaledCopies().made, 2);
}

} // namespace
