// The rim of a fish that can eat the player reads at a glance, as the game draws it at 800 x 480: a
// warm band at least 3 px beyond the fish of every kind and size class that can be dangerous, at the
// faintest point of its pulse; spikes on it; a soft pulse that grows stronger within reach; and no
// rim at all on a fish the player may eat. Who carries it is canEatPlayer's answer and nothing else.
#include "engine/core/rand48.hpp"
#include "engine/sdl/sdl_renderer.hpp"
#include "src/fish/fish_kinds.hpp"
#include "tests/support/play_fixture.hpp"
#include "tests/support/test_support.hpp"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kW = 800, kH = 480;

// The screen's pixels, row by row.
using Picture = std::vector<df::Color4B>;

int difference(const df::Color4B& a, const df::Color4B& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Where picture a differs from picture b as `differs` says.
struct Changed {
    std::vector<bool> at;
    int x0 = kW, x1 = -1, y0 = kH, y1 = -1; // bounding box, inclusive; x1 < x0 when nothing changed
    int count = 0;
    template <class Differs>
    Changed(const Picture& a, const Picture& b, Differs differs) : at(std::size_t(kW) * kH) {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (differs(a[std::size_t(y) * kW + x], b[std::size_t(y) * kW + x])) {
                    at[std::size_t(y) * kW + x] = true;
                    ++count;
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
    }
    bool operator()(int x, int y) const {
        return x >= 0 && y >= 0 && x < kW && y < kH && at[std::size_t(y) * kW + x];
    }
    // The first and last changed rows of column x (-1, -1 when none).
    std::pair<int, int> rows(int x) const {
        int top = -1, bottom = -1;
        for (int y = 0; y < kH; ++y)
            if ((*this)(x, y)) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        return {top, bottom};
    }
};

// The band's pixels in column x going away from the fish's edge row `from` in direction `dir`:
// the longest unbroken run that starts within `gap` pixels of the edge (the rim's dark line lies
// between, and the fish's soft edge may show a pixel of rim through it first).
int bandRun(const Changed& band, int x, int from, int dir, int gap) {
    int longest = 0;
    for (int d = 1; d <= gap; ++d) {
        const int y = from + d * dir;
        if (!band(x, y) || (d > 1 && band(x, y - dir)))
            continue;
        int run = 0;
        while (band(x, y + run * dir))
            ++run;
        longest = std::max(longest, run);
    }
    return longest;
}

// Narrow peaks in a band's thickness along the body (one count per peak): columns at least 3 px
// thicker than the mean of the columns `width` to either side. A band that only follows the
// body's curve has none.
int spikes(const std::vector<int>& profile, int width) {
    int peaks = 0;
    bool inPeak = false;
    for (int i = width; i + width < int(profile.size()); ++i) {
        const bool peak = 2 * profile[i] - profile[i - width] - profile[i + width] >= 6;
        peaks += peak && !inPeak;
        inPeak = peak;
    }
    return peaks;
}

// How far each pixel is from the nearest changed pixel of `ink`, in pixels (a two-pass chamfer
// distance, within a few percent of the straight-line one).
std::vector<float> distanceTo(const Changed& ink) {
    constexpr float kFar = 1e6f, kSide = 1.0f, kCorner = 1.4142f;
    std::vector<float> d(std::size_t(kW) * kH, kFar);
    auto at = [&](int x, int y) -> float& { return d[std::size_t(y) * kW + x]; };
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (ink(x, y))
                at(x, y) = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            float& v = at(x, y);
            if (x > 0)
                v = std::min(v, at(x - 1, y) + kSide);
            if (y > 0) {
                v = std::min(v, at(x, y - 1) + kSide);
                if (x > 0)
                    v = std::min(v, at(x - 1, y - 1) + kCorner);
                if (x + 1 < kW)
                    v = std::min(v, at(x + 1, y - 1) + kCorner);
            }
        }
    for (int y = kH - 1; y >= 0; --y)
        for (int x = kW - 1; x >= 0; --x) {
            float& v = at(x, y);
            if (x + 1 < kW)
                v = std::min(v, at(x + 1, y) + kSide);
            if (y + 1 < kH) {
                v = std::min(v, at(x, y + 1) + kSide);
                if (x + 1 < kW)
                    v = std::min(v, at(x + 1, y + 1) + kCorner);
                if (x > 0)
                    v = std::min(v, at(x - 1, y + 1) + kCorner);
            }
        }
    return d;
}

class DangerRim : public dftest::PlayFixture {
  protected:
    bool wantsDrawing() const override { return true; }

    void SetUp() override {
        PlayFixture::SetUp();
        // Only the pictures the test asks for are drawn: a frame step draws nothing.
        backend().setDrawEachFrame(false);
    }

    Picture drawn() {
        backend().setDrawEachFrame(true);
        df::engine().drawScene();
        backend().setDrawEachFrame(false);
        Picture out(std::size_t(kW) * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                out[std::size_t(y) * kW + x] = backend().softwareRenderer()->readPixel(x, y);
        return out;
    }

    static df::Sprite* edgeOf(FishSprite* f) {
        for (df::Node* c : f->children())
            if (c->zOrder() < 0 && c->pictureName().rfind("edge_", 0) == 0)
                return static_cast<df::Sprite*>(c);
        return nullptr;
    }

    // Takes every enemy but `keep` out of the sea, so nothing else changes the pictures compared.
    void emptySeaBut(GameLayer* gl, FishSprite* keep) {
        for (int i = gl->enemyList->count() - 1; i >= 0; --i) {
            auto* f = gl->enemyList->atAs<FishSprite>(i);
            if (f != keep) {
                f->removeFromParent();
                gl->enemyList->removeAt(i);
            }
        }
    }

    // A play at stage 1 with nothing moving or eating, the player near the left edge (a fish
    // placed 330 units to its right is in the open sea, clear of the HUD); the cues go on each tick.
    GameLayer* stillSea(int campaign, int level = 12) {
        GameLayer* gl =
            startPlay({.campaign = campaign, .level = level, .scheme = 3, .otherUnlocked = 2, .lives = 3});
        if (!gl)
            return nullptr;
        dropIn();
        setStage(gl, 1);
        gl->leaving = true;
        placePlayer(gl, {100, player()->y()});
        return gl;
    }

    // The rim's opacity over `n` frames, from the next play tick on (the cues follow a change at the
    // next tick, and ticks come every second frame).
    std::vector<int> opacities(df::Sprite* edge, int n) {
        ticks(1);
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            frames(1);
            out.push_back(edge->opacity());
        }
        return out;
    }

    // Steps until the rim is at `opacity` (at most two of its longest pulses).
    void untilOpacity(df::Sprite* edge, int opacity) {
        for (int i = 0; i < 160 && edge->opacity() != opacity; ++i)
            frames(1);
        ASSERT_EQ(edge->opacity(), opacity);
    }
};

} // namespace

// The band measured in the game's own pictures, at the rim's faintest and far from the player: the
// fish alone against the empty sea gives its ink, the rim shown against the rim hidden gives the
// band; the 3 px beyond the rim's dark line must be band nearly all the way round (see-through fin
// tips and whiskers may go without), and spikes must stand out of it on the back and the belly.
// Long on purpose: the band is measured round each fish in one pass over its pixels.
TEST_F(DangerRim, TheBandIsAtLeastThreePixelsBeyondEveryKindAndSizeThatCanEatThePlayer) {
    for (int campaign = 0; campaign < 2; ++campaign) {
        GameLayer* gl = stillSea(campaign);
        ASSERT_NE(gl, nullptr);
        int faintest = -1;
        // The shrimp only ever comes at size class 1: it never eats the player.
        for (int kind = enemy_brineShrimp + 1; kind < kFishKindCount; ++kind)
            for (int size = 2; size <= 4; ++size) {
                SCOPED_TRACE(::testing::Message() << (campaign ? "second campaign " : "first campaign ")
                                                  << kFishKinds[kind].art << " size class " << size);
                const df::Point p = player()->position();
                FishSprite* fish = placeEnemy(gl, kind, size, {p.x + 330, p.y});
                ASSERT_NE(edgeOf(fish), nullptr);
                df::Sprite* edge = edgeOf(fish);
                if (faintest < 0) {
                    const std::vector<int> seenOpacity = opacities(edge, 150);
                    faintest = *std::min_element(seenOpacity.begin(), seenOpacity.end());
                }
                untilOpacity(edge, faintest);
                emptySeaBut(gl, fish);
                ASSERT_TRUE(gl->canEatPlayer(fish));
                ASSERT_TRUE(edge->isVisible());

                const Picture withRim = drawn();
                edge->setVisible(false);
                const Picture fishOnly = drawn();
                const std::uint8_t fishOpacity = fish->opacity();
                fish->setOpacity(0);
                const Picture sea = drawn();
                fish->setOpacity(fishOpacity);
                edge->setVisible(true);

                const Changed ink(fishOnly, sea,
                                  [](df::Color4B a, df::Color4B b) { return difference(a, b) > 30; });
                // The band: where the rim makes the picture clearly redder (its dark inner line
                // next to the fish does not count).
                const Changed band(withRim, fishOnly,
                                   [](df::Color4B a, df::Color4B b) { return a.r - b.r > 60; });
                ASSERT_LT(ink.x0, ink.x1) << "the fish is on the screen";
                ASSERT_GT(ink.x0, 0);
                ASSERT_LT(ink.x1, kW - 1);
                ASSERT_GT(ink.y0, 0);
                ASSERT_LT(ink.y1, kH - 1);
                // The band reaches beyond the fish on every side.
                EXPECT_LT(band.x0, ink.x0);
                EXPECT_GT(band.x1, ink.x1);
                EXPECT_LT(band.y0, ink.y0);
                EXPECT_GT(band.y1, ink.y1);
                // All the way round: nearly every pixel of the 3 px ring just beyond the rim's dark
                // line (1.5 units at the fish's scale, and the fish's soft edge) is band.
                const float darkLine = 1.5f * fish->scale() + 2;
                const std::vector<float> away = distanceTo(ink);
                int ring = 0, inBand = 0;
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x) {
                        const float d = away[std::size_t(y) * kW + x];
                        if (d > darkLine && d <= darkLine + 3) {
                            ++ring;
                            inBand += band(x, y);
                        }
                    }
                ASSERT_GT(ring, 0);
                const double share = double(inBand) / ring;
                EXPECT_GE(share, 0.85) << "of the ring beyond the dark line is band";
                // Spikes stand out of the band on the back and the belly: a shape, not only a colour.
                // The band's thickness column by column over the middle half of the body.
                const int quarter = (ink.x1 - ink.x0) / 4, gap = int(std::ceil(4 * fish->scale())) + 3;
                std::vector<int> backProfile, bellyProfile;
                for (int x = ink.x0 + quarter; x <= ink.x1 - quarter; ++x) {
                    const auto [fishTop, fishBottom] = ink.rows(x);
                    if (fishTop < 0)
                        continue;
                    backProfile.push_back(bandRun(band, x, fishTop, -1, gap));
                    bellyProfile.push_back(bandRun(band, x, fishBottom, +1, gap));
                }
                EXPECT_GT(backProfile.size(), 4u);
                const int spikeWidth = std::max(3, int(std::lround(5 * fish->scale())));
                EXPECT_GE(spikes(backProfile, spikeWidth), 1) << "spikes on the back";
                EXPECT_GE(spikes(bellyProfile, spikeWidth), 1) << "spikes on the belly";
                // Warm as the player sees it: the band's pixels, on average, far redder than blue
                // (a white or cool rim over this sea would be bluer than red).
                long red = 0, blue = 0, n = 0;
                for (int y = band.y0; y <= band.y1; ++y)
                    for (int x = band.x0; x <= band.x1; ++x)
                        if (band(x, y) && !ink(x, y)) {
                            const df::Color4B c = withRim[std::size_t(y) * kW + x];
                            red += c.r;
                            blue += c.b;
                            ++n;
                        }
                ASSERT_GT(n, 0);
                EXPECT_GT(red / n, blue / n + 40) << "mean red " << red / n << " blue " << blue / n;
                emptySeaBut(gl, nullptr);
            }
    }
}

TEST_F(DangerRim, AWarmRimPulsesSoftlyAndGrowsStrongerWithinReach) {
    for (int campaign = 0; campaign < 2; ++campaign) {
        SCOPED_TRACE(campaign ? "second campaign" : "first campaign");
        GameLayer* gl = stillSea(campaign);
        ASSERT_NE(gl, nullptr);
        const df::Point p = player()->position();
        FishSprite* hunter = placeEnemy(gl, enemy_surgeonFish, 3, {p.x + 330, p.y});
        FishSprite* food = placeEnemy(gl, enemy_surgeonFish, 1, {p.x - 330, p.y});
        ASSERT_TRUE(edgeOf(hunter) && edgeOf(food));
        const std::vector<int> farSeen = opacities(edgeOf(hunter), 150);
        EXPECT_TRUE(edgeOf(hunter)->isVisible());
        EXPECT_FALSE(edgeOf(food)->isVisible()) << "a fish the player may eat carries no rim";
        const auto [farLow, farHigh] = std::minmax_element(farSeen.begin(), farSeen.end());
        EXPECT_GE(*farHigh - *farLow, 40) << "it pulses";
        EXPECT_GE(*farLow, 120) << "and never fades away";
        for (std::size_t i = 1; i < farSeen.size(); ++i)
            EXPECT_LE(std::abs(farSeen[i] - farSeen[i - 1]), 12) << "softly: frame " << i;
        const df::Color3B farColour = edgeOf(hunter)->color();
        EXPECT_EQ(farColour.r, 255);
        EXPECT_GT(int(farColour.r) - int(farColour.b), 150) << "warm, far from blue";
        EXPECT_GT(farColour.g, farColour.b);

        // Within reach: its faintest brighter than the far rim's faintest, and redder.
        hunter->setPosition(p.x + 60, p.y);
        const std::vector<int> nearSeen = opacities(edgeOf(hunter), 150);
        const auto [nearLow, nearHigh] = std::minmax_element(nearSeen.begin(), nearSeen.end());
        EXPECT_GT(*nearLow, *farLow + 40);
        EXPECT_GE(*nearHigh, *farHigh);
        EXPECT_GE(*nearHigh - *nearLow, 20) << "still pulsing";
        const df::Color3B nearColour = edgeOf(hunter)->color();
        EXPECT_LT(nearColour.g, farColour.g) << "redder within reach";
        EXPECT_GT(int(nearColour.r) - int(nearColour.b), 150);

        // Out of reach again: back to the far pulse.
        hunter->setPosition(p.x + 330, p.y);
        const std::vector<int> backSeen = opacities(edgeOf(hunter), 150);
        EXPECT_EQ(*std::min_element(backSeen.begin(), backSeen.end()), *farLow);
        EXPECT_EQ(edgeOf(hunter)->color(), farColour);
    }
}

// Reach is measured between the two fish's boxes: a fish just inside it pulses as near, one just
// outside as far, whichever side of the player it is on.
TEST_F(DangerRim, ReachIsTheGapBetweenTheTwoFish) {
    GameLayer* gl = stillSea(0);
    ASSERT_NE(gl, nullptr);
    const df::Point p = player()->position();
    FishSprite* hunter = placeEnemy(gl, enemy_surgeonFish, 3, {p.x + 330, p.y});
    frames(2);
    const df::Color3B farColour = edgeOf(hunter)->color();
    const df::Rect me = player()->boundingBox();
    const float halfWidth = hunter->boundingBox().size.width / 2,
                halfHeight = hunter->boundingBox().size.height / 2;
    struct Row {
        const char* where;
        float dx, dy; // the hunter's centre from the player's box edge on that side, beyond its half size
        bool near;
    };
    for (const Row& r : {Row{"right, touching", 0, 0, true}, Row{"right, 80 off", 80, 0, true},
                         Row{"right, 100 off", 100, 0, false}, Row{"left, 80 off", -80, 0, true},
                         Row{"left, 100 off", -100, 0, false}, Row{"above, 80 off", 0, 80, true},
                         Row{"below, 100 off", 0, -100, false}}) {
        SCOPED_TRACE(r.where);
        float x = p.x, y = p.y;
        if (r.dx > 0 || (r.dx == 0 && r.dy == 0))
            x = me.origin.x + me.size.width + halfWidth + r.dx;
        else if (r.dx < 0)
            x = me.origin.x - halfWidth + r.dx;
        if (r.dy > 0)
            y = me.origin.y + me.size.height + halfHeight + r.dy;
        else if (r.dy < 0)
            y = me.origin.y - halfHeight + r.dy;
        hunter->setPosition(x, y);
        frames(2);
        EXPECT_EQ(edgeOf(hunter)->color() != farColour, r.near);
    }
}

// Who carries the rim is what canEatPlayer answers, over every size class against every stage,
// with and without the invincibility skill and the guard a fresh fish has. The cues take nothing
// from the game's random sequence.
TEST_F(DangerRim, TheRuleDecidesWhoCarriesIt) {
    GameLayer* gl = stillSea(0);
    ASSERT_NE(gl, nullptr);
    const df::Point p = player()->position();
    emptySeaBut(gl, nullptr);
    for (int stage = 1; stage <= 3; ++stage)
        for (int size = 1; size <= 4; ++size)
            for (bool invincible : {false, true})
                for (bool guarded : {false, true}) {
                    SCOPED_TRACE(::testing::Message()
                                 << "stage " << stage << " size class " << size
                                 << (invincible ? " invincible" : "") << (guarded ? " guarded" : ""));
                    setStage(gl, stage);
                    gl->invincible = invincible;
                    FishSprite* fish = placeEnemy(gl, enemy_lion, size, {p.x + 330, p.y});
                    fish->untouchable = guarded;
                    frames(2);
                    emptySeaBut(gl, fish);
                    const bool rule = gl->canEatPlayer(fish);
                    EXPECT_EQ(rule, size > stage && !invincible && !guarded);
                    ASSERT_NE(edgeOf(fish), nullptr);
                    EXPECT_EQ(edgeOf(fish)->isVisible(), rule);
                    // The cues again at once, from a known random state: nothing drawn from it.
                    const std::uint64_t before = df::rand48State();
                    gl->updateCues();
                    EXPECT_EQ(df::rand48State(), before);
                    emptySeaBut(gl, nullptr);
                }
    gl->invincible = false;
}

// The rim is on its fish's frame and facing in every drawn frame, not only on the play's ticks
// (every second frame): the swim animation and the turns change them in between.
TEST_F(DangerRim, TheRimFollowsItsFishsFrameAndFacingEveryFrame) {
    GameLayer* gl = stillSea(0);
    ASSERT_NE(gl, nullptr);
    const df::Point p = player()->position();
    FishSprite* hunter = placeEnemy(gl, enemy_surgeonFish, 3, {p.x + 330, p.y});
    ticks(1);
    ASSERT_TRUE(edgeOf(hunter)->isVisible());
    df::SpriteFrameCache& cache = df::engine().frameCache();
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(::testing::Message() << "frame " << i);
        const std::string name = "surgeonFish" + std::to_string(i % 12 + 1) + ".png";
        df::SpriteFrame* f = cache.frame(name);
        ASSERT_NE(f, nullptr) << name;
        hunter->setDisplayFrame(f);
        hunter->setFlipX(i % 3 == 0);
        frames(1);
        EXPECT_EQ(edgeOf(hunter)->pictureName(), "edge_" + name);
        EXPECT_EQ(edgeOf(hunter)->isFlipX(), hunter->isFlipX());
    }
}
