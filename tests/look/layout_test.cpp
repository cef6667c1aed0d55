// Where things sit on the screen: level cards, praise pictures, score texts. Rectangles come from
// the running layers and from the pack's own pictures, so a change to either side is caught.
#include "src/menus/level_select_layer.hpp"
#include "src/play/floating_score_text.hpp"
#include "src/state/game_state.hpp"
#include "tests/support/play_fixture.hpp"
#include "tests/support/test_support.hpp"
#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Starts inside out, so the first pixel merged with min and max sets all four edges. A box that
// nothing was merged into keeps x1 below x0, which is what empty() tests.
struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f; // y up, like the design units
    bool empty() const { return x1 < x0; }
    float cx() const { return (x0 + x1) / 2; }
    float cy() const { return (y0 + y1) / 2; }
    // Shared edges count as inside, so a box contains itself.
    bool contains(const Box& o) const { return o.x0 >= x0 && o.x1 <= x1 && o.y0 >= y0 && o.y1 <= y1; }
};

// Half the scaled size goes to each side: centre (400, 240) with size 100 by 60 gives 350..450 by
// 210..270. This only fits nodes whose position is their middle.
Box centredBox(df::Point centre, df::Size size, float scale = 1) {
    const float hw = size.width * scale / 2, hh = size.height * scale / 2;
    return {centre.x - hw, centre.y - hh, centre.x + hw, centre.y + hh};
}

// The pixels of one opaque colour in a pack picture, as a box in the picture's units, y up,
// optionally mirrored the way a flipped sprite draws it.
Box colourBox(const std::string& file, uint32_t rgb, bool mirrored) {
    Box b;
    // A picture that cannot be loaded or converted gives the empty box, so callers must test
    // empty() before they use the edges.
    SDL_Surface* loaded = IMG_Load((dftest::assetsDir() + "/" + file).c_str());
    if (!loaded)
        return b;
    // RGBA32 puts the bytes in the order red, green, blue, alpha on every machine, whatever the
    // file's own format, so the loop can index them directly.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s)
        return b;
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch because a row may be padded beyond its 4 * w bytes.
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const uint8_t* p = row + 4 * x;
            // The match is exact: a pixel blended at an edge or partly transparent does not widen
            // the box.
            if (p[3] != 255 || uint32_t(p[0] << 16 | p[1] << 8 | p[2]) != rgb)
                continue;
            // Picture rows run downwards, so y is turned over; mirroring does the same to x, and
            // in a picture 100 wide column 10 becomes 89. Each pixel covers a whole unit, hence
            // the + 1 on the far edges: columns 10 to 19 give 10..20, with the centre at 15.
            const float px = mirrored ? float(s->w - 1 - x) : float(x), py = float(s->h - 1 - y);
            b.x0 = std::min(b.x0, px);
            b.x1 = std::max(b.x1, px + 1);
            b.y0 = std::min(b.y0, py);
            b.y1 = std::max(b.y1, py + 1);
        }
    }
    SDL_FreeSurface(s);
    return b;
}

// The picture window and the name plaque of the level frame, drawn in these two colours.
constexpr uint32_t kWindowColour = 0x5C3A1A, kPlaqueColour = 0x9C6A36;

class Layout : public dftest::PlayFixture {};

} // namespace

TEST_F(Layout, LevelCardsCentreTheirPictureAndKeepTheirNameOnThePlaque) {
    // Odd slots use the frame as drawn and even slots use it flipped, so the window and plaque are
    // measured once for each facing.
    for (int mirrored = 0; mirrored < 2; ++mirrored) {
        const Box window = colourBox("xuanguan/kuang.png", kWindowColour, mirrored);
        const Box plaque = colourBox("xuanguan/kuang.png", kPlaqueColour, mirrored);
        ASSERT_FALSE(window.empty());
        ASSERT_FALSE(plaque.empty());
        for (int campaign = 0; campaign < 2; ++campaign)
            for (int area = 1; area <= 4; ++area) {
                // Campaign and area must be set before create(), which builds the layer from this
                // state.
                testState().shengHuaCampaign = campaign;
                testState().seaArea = area;
                auto* l = run(LevelSelectLayer::create(testState()));
                ASSERT_NE(l, nullptr);
                // Visits slots 1, 3, 5, 7, 9 on the first pass and 2, 4, 6, 8, 10 on the second.
                // Slots count from 1, but the picture and label arrays count from 0.
                for (int s = 1 + (mirrored ? 1 : 0); s <= 10; s += 2) {
                    SCOPED_TRACE(::testing::Message()
                                 << "campaign " << campaign << " area " << area << " slot " << s);
                    ASSERT_EQ(l->levelFrame(s)->isFlipX(), mirrored == 1);
                    df::Node* picture = l->levelPictures[s - 1];
                    df::Node* label = l->levelLabels[s - 1];
                    ASSERT_GT(picture->contentSize().width, 0);
                    ASSERT_GT(label->contentSize().width, 0);
                    // Compared directly with boxes measured in the frame's picture, so positions
                    // must be in the frame's own units, counted from its lower left corner.
                    const Box p = centredBox(picture->position(), picture->contentSize());
                    EXPECT_NEAR(p.cx(), window.cx(), 1.0f) << "window " << window.x0 << ".." << window.x1;
                    EXPECT_NEAR(p.cy(), window.cy(), 1.0f) << "window " << window.y0 << ".." << window.y1;
                    EXPECT_TRUE(window.contains(p));
                    const Box n = centredBox(label->position(), label->contentSize());
                    EXPECT_TRUE(plaque.contains(n))
                        << "label " << n.x0 << "," << n.y0 << " .. " << n.x1 << "," << n.y1 << " plaque "
                        << plaque.x0 << "," << plaque.y0 << " .. " << plaque.x1 << "," << plaque.y1;
                }
            }
    }
}

TEST_F(Layout, PraiseStaysOnTheScreenAndTheNextOneReplacesIt) {
    GameLayer* gl = startPlay({.level = 3, .scheme = 2, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    // Steps one frame at a time and stops as soon as the intro ends. The assertion below turns 600
    // frames without an end into a failure.
    for (int i = 0; i < 600 && !gl->introDone; ++i)
        frames(1);
    ASSERT_TRUE(gl->introDone);
    struct Case {
        df::Point player; // world units; the world scrolls to follow
    };
    // The screen is 800 by 480, so x 1180 and y 700 come into view only after the world has
    // scrolled.
    const Case cases[] = {{{30, 300}}, {{1180, 40}}, {{600, 700}}, {{20, 20}}, {{600, 360}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "player at " << c.player.x << "," << c.player.y);
        gl->player->setPosition(c.player);
        frames(2); // one play tick: the world scrolls to the fish
        // Pictures from earlier cases may still be in the list, so the check is for one more, not
        // for a fixed count.
        const int before = gl->praiseList->count();
        gl->createPraise(3, gl->player->position()); // "Excellent!", the widest word
        ASSERT_EQ(gl->praiseList->count(), before + 1);
        auto* pic = static_cast<df::Node*>(gl->praiseList->last());
        // The picture's position is in world units; adding the world's own position gives the
        // screen. With the world at (-400, -100), a picture at (600, 300) shows at (200, 200).
        const df::Point onScreen = pic->position() + gl->world->position();
        const Box b = centredBox(onScreen, pic->contentSize());
        EXPECT_TRUE((Box{0, 0, 800, 480}.contains(b)))
            << "picture " << b.x0 << "," << b.y0 << " .. " << b.x1 << "," << b.y1;
        frames(10);
        // Older pictures may stay in the list, but must be fully transparent by now, while the
        // newest is still fully opaque.
        for (int i = 0; i < gl->praiseList->count(); ++i) {
            auto* shown = gl->praiseList->atAs<df::Node>(i);
            EXPECT_EQ(shown->opacity(), shown == pic ? 255 : 0) << "picture " << i;
        }
    }
}

TEST_F(Layout, ScoreTextsStartWhereThePlayerIsOnTheScreenInEveryScheme) {
    for (int scheme = 1; scheme <= 3; ++scheme) {
        SCOPED_TRACE(::testing::Message() << "scheme " << scheme);
        GameLayer* gl = startPlay({.level = 3, .scheme = scheme, .otherUnlocked = 2, .lives = 3});
        ASSERT_NE(gl, nullptr);
        for (int i = 0; i < 600 && !gl->introDone; ++i)
            frames(1);
        ASSERT_TRUE(gl->introDone);
        for (df::Point at : {df::Point{900, 600}, df::Point{200, 100}, df::Point{640, 380}}) {
            gl->player->setPosition(at);
            frames(2); // one play tick
            // No frame runs between creating the text and reading it, so the checks see its
            // starting place before any movement.
            gl->createScoreText(nullptr, 2);
            auto* text = gl->scoreTextList->atAs<SpecialEffects>(gl->scoreTextList->count() - 1);
            ASSERT_NE(text, nullptr);
            // playerPos is where the fish was when the tick scrolled the world to it.
            const df::Point expected = gl->playerPos + gl->world->position();
            EXPECT_FLOAT_EQ(text->x(), expected.x);
            EXPECT_FLOAT_EQ(text->y(), expected.y);
        }
    }
}
