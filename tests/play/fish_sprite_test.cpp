/*
 * Checks a fish sprite's starting fields, how its animations are assembled from numbered frames,
 * and how they run over time. The fixture first fills the shared frame cache with the sheets of
 * both campaigns, so tests can build fish and animations by frame name alone. Timing tests also
 * start a game layer, play an animation through it, step whole frames and read the name of the
 * picture on show.
 */
#include "engine/core/rand48.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/play/game_layer.hpp"
#include "tests/support/play_fixture.hpp"
#include <cstdlib>
#include <string>

namespace {

class FishSpriteTest : public dftest::PlayFixture {
  protected:
    void SetUp() override {
        PlayFixture::SetUp();
        for (const char* prefix : {"fish/fish", "fish/shfish"})
            for (int i = 1; i <= 13; ++i)
                sm().frameCache().addFramesFromFile(prefix + std::to_string(i) + ".plist");
    }
    // Gives an empty string when no frame is shown, so a comparison fails with a message instead
    // of dereferencing null.
    std::string frameName(const FishSprite* f) { return f->displayFrame() ? f->displayFrame()->name() : ""; }
};

TEST_F(FishSpriteTest, FishInitSetsEveryField) {
    for (flag_t campaign : {flag_t(0), flag_t(1)}) {
        SCOPED_TRACE("campaign " + std::to_string(campaign));
        testState().shengHuaCampaign = campaign;
        // Seeding twice with the same value replays the sequence: the first draw predicts the
        // direction, 0 to 5, and createFish must then make the same draw. Another draw placed
        // ahead of it in createFish would shift the sequence and could break this check.
        df::seedRand48(77);
        const long direction = df::rand48() % 6;
        df::seedRand48(77);
        FishSprite* f =
            FishSprite::createFish(sm().frameCache().frame("tuna1.png"), testState().shengHuaCampaign != 0);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(frameName(f), "tuna1.png");
        EXPECT_EQ(f->sizeClass, 1);
        EXPECT_FALSE(f->facingRight);
        EXPECT_EQ(f->speed, 2.0f);
        EXPECT_EQ(f->state, state_pick);
        EXPECT_EQ(f->stateTicks, 0);
        EXPECT_EQ(f->direction, direction);
        EXPECT_EQ(f->kind, 0);
        // The one field here that depends on the campaign flag passed to createFish; the others
        // start alike in both campaigns.
        EXPECT_EQ(f->untouchable, campaign != 0);
        EXPECT_EQ(f->guardTicks, 0);
        EXPECT_GT(f->contentSize().width, 0);
    }
}

TEST_F(FishSpriteTest, CreateFishFromAMissingFrameGivesNothing) {
    EXPECT_EQ(
        FishSprite::createFish(sm().frameCache().frame("noSuchFish1.png"), testState().shengHuaCampaign != 0),
        nullptr);
    EXPECT_EQ(FishSprite::createFish(nullptr, testState().shengHuaCampaign != 0), nullptr);
}

// The end number is exclusive: 3 to 6 collects frames 3, 4 and 5.
TEST_F(FishSpriteTest, AnimationCollectsFramesFromFirstUpToEnd) {
    df::Animation* a = FishSprite::animationWithSingleFrames("orca_sh", 3, 6, 0.2f, false);
    ASSERT_EQ(a->frames().size(), 3u);
    EXPECT_EQ(a->frames()[0]->name(), "orca_sh3.png");
    EXPECT_EQ(a->frames()[2]->name(), "orca_sh5.png");
    EXPECT_FLOAT_EQ(a->delayPerFrame(), 0.2f);
    // Has to come before the jpg request below, which adds a name to the missing set.
    EXPECT_TRUE(missing().empty());
    // The last argument switches the extension to .jpg. No such frame is loaded, so the animation
    // still comes back, but empty, and the name looked up is recorded.
    df::Animation* jpg = FishSprite::animationWithSingleFrames("orca", 1, 2, 0.1f, true);
    EXPECT_TRUE(jpg->frames().empty());
    EXPECT_EQ(missing().count("orca1.jpg"), 1u);
}

TEST_F(FishSpriteTest, SwimCyclesSevenFramesForeverAndBiteRunsFiveOnce) {
    GameLayer* layer = startPlay({.level = 12, .unlocked = 12});
    struct Case {
        int animation;
        const char* name;
        int first, last, framesPerPicture;
        bool forever;
    };
    // Swim holds each picture for 9 frames and bite for 3. The art name is passed separately from
    // the sprite, so a fish created from a tuna frame can play the lion pictures.
    const Case cases[] = {{anim_swim, "lion_sh", 1, 7, 9, true}, {anim_bite, "tuna", 8, 12, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FishSprite* f =
            FishSprite::createFish(sm().frameCache().frame("tuna1.png"), testState().shengHuaCampaign != 0);
        layer->fishBatch13->addChild(f);
        layer->playAnimation(f, c.animation, c.name);
        EXPECT_EQ(f->numberOfRunningActions(), 1);
        // One frame puts the first picture up; from then on each picture lasts framesPerPicture.
        // Swim therefore reaches picture 7 after 1 + 6 * 9 = 55 frames, and bite reaches picture
        // 12 after 1 + 4 * 3 = 13.
        frames(1);
        EXPECT_EQ(frameName(f), std::string(c.name) + std::to_string(c.first) + ".png");
        for (int i = c.first + 1; i <= c.last; ++i) {
            frames(c.framesPerPicture);
            EXPECT_EQ(frameName(f), std::string(c.name) + std::to_string(i) + ".png");
        }
        // Lets the last picture run out. Swim wraps to picture 1 with its action still running,
        // while bite ends its action and stays on picture 12.
        frames(c.framesPerPicture);
        if (c.forever) {
            EXPECT_EQ(frameName(f), std::string(c.name) + std::to_string(c.first) + ".png");
            EXPECT_EQ(f->numberOfRunningActions(), 1);
        } else {
            EXPECT_EQ(f->numberOfRunningActions(), 0);
            EXPECT_EQ(frameName(f), std::string(c.name) + std::to_string(c.last) + ".png");
        }
    }
    EXPECT_TRUE(missing().empty());
}

TEST_F(FishSpriteTest, UnknownAnimationOrMissingArtRunsNothing) {
    GameLayer* layer = startPlay({.level = 12, .unlocked = 12});
    FishSprite* f =
        FishSprite::createFish(sm().frameCache().frame("tuna1.png"), testState().shengHuaCampaign != 0);
    layer->playAnimation(f, 2, "tuna");
    layer->playAnimation(f, -1, "tuna");
    layer->playAnimation(f, anim_swim, "noSuchFish");
    EXPECT_EQ(f->numberOfRunningActions(), 0);
    // Passes if the call simply returns, as there is no sprite to inspect.
    layer->playAnimation(nullptr, anim_swim, "tuna");
}

TEST_F(FishSpriteTest, DescribeFieldsGivesEveryFieldByName) {
    // Keeps names and drops values, with one override per value type so that a field of any type
    // lands in the same string. Each name is followed by a space, hence the trailing space in the
    // expected text.
    struct Names : df::FieldSink {
        std::string all;
        void add(const char* n) { all += std::string(n) + " "; }
        void field(const char* n, int) override { add(n); }
        void field(const char* n, float) override { add(n); }
        void field(const char* n, double) override { add(n); }
        void field(const char* n, bool) override { add(n); }
        void field(const char* n, df::Point) override { add(n); }
        void field(const char* n, df::Size) override { add(n); }
        void field(const char* n, const std::string&) override { add(n); }
        void field(const char* n, const int*, int) override { add(n); }
        void field(const char* n, const float*, int) override { add(n); }
    } sink;
    FishSprite* f =
        FishSprite::createFish(sm().frameCache().frame("tuna1.png"), testState().shengHuaCampaign != 0);
    f->describeFields(sink);
    // Compares order as well as names, so adding, renaming or moving a described field means
    // updating this string.
    EXPECT_EQ(sink.all,
              "sizeClass facingRight speed state stateTicks direction kind untouchable guardTicks ");
}

} // namespace
