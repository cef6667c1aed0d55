// Who eats whom must be readable from size alone: every kind the schedule sends, in every level of
// both campaigns, measured on the screen against the player's fish at each stage; and the danger
// rim shows under exactly the fish that could eat the player.
#include "engine/core/rand48.hpp"
#include "src/fish/fish_kinds.hpp"
#include "src/state/game_state.hpp"
#include "tests/support/play_fixture.hpp"
#include "tests/support/test_support.hpp"
#include <algorithm>
#include <set>
#include <string>

namespace {

// The common footprint at 1x (length, area) of every kind but the shrimp, and the scale each
// size class is shown at; the shrimp is shown at 1x and drawn at the small class's footprint.
constexpr float kMinLength = 116, kMaxLength = 124, kMinArea = 7200, kMaxArea = 10000;
constexpr float kClassScale[5] = {0, 0.35f, 0.7f, 1.05f, 2.0f};
// "Visibly": a fish that eats you is at least this much longer (and larger) than you, one a class
// below you at most 1/kSmallerBy as long, and one you may eat never longer or larger than you.
constexpr float kLargerBy = 1.2f, kSmallerBy = 1.5f;

struct Seen {
    int kind, sizeClass;
    float length, area;
};

bool quiet(int lv) {
    return lv == 2 || lv == 10 || lv == 18 || lv == 26 || lv == 34;
}

class Footprint : public dftest::PlayFixture {
  protected:
    // Runs the spawn step twelve times at stage 3 (so every class may come) and lets each fish
    // finish growing in; nothing eats meanwhile.
    std::vector<Seen> spawnedFish(GameLayer* gl) {
        setStage(gl, 3);
        gl->leaving = true;
        for (int i = 0; i < 12; ++i)
            gl->spawnTick(1.0f);
        frames(40);
        std::vector<Seen> out;
        for (int i = 0; i < gl->enemyList->count(); ++i) {
            auto* f = gl->enemyList->atAs<FishSprite>(i);
            const float s = f->scale();
            out.push_back({f->kind, f->sizeClass, f->contentSize().width * s,
                           f->contentSize().width * f->contentSize().height * s * s});
        }
        return out;
    }

    // The player's length and area at a stage, once the game has grown it there.
    std::pair<float, float> playerAt(GameLayer* gl, int stage) {
        testState().currentSizeStage() = stage;
        for (int i = 0; i < 40; ++i)
            gl->easeToStageScale();
        const float s = gl->player->scale();
        const df::Size c = gl->player->contentSize();
        return {c.width * s, c.width * c.height * s * s};
    }

    df::Sprite* edgeOf(FishSprite* f) {
        for (df::Node* c : f->children())
            if (c->zOrder() < 0 && c->pictureName().rfind("edge_", 0) == 0)
                return static_cast<df::Sprite*>(c);
        return nullptr;
    }
};

} // namespace

TEST_F(Footprint, EveryKindAgainstThePlayerAtEveryLevelAndStage) {
    for (int campaign = 0; campaign < 2; ++campaign)
        for (int level = 1; level <= 40; ++level)
            for (int fishType = 1; fishType <= 5; ++fishType) {
                SCOPED_TRACE(::testing::Message() << (campaign ? "ShengHua" : "normal") << " level " << level
                                                  << " fish " << fishType);
                GameLayer* gl = startPlay({.campaign = campaign == 1,
                                           .level = level,
                                           .fish = fishType,
                                           .otherUnlocked = 2,
                                           .lives = 3});
                ASSERT_NE(gl, nullptr);
                ASSERT_NE(gl->player, nullptr);
                const std::vector<Seen> fish = spawnedFish(gl);
                std::set<int> classes;
                for (const Seen& f : fish)
                    classes.insert(f.sizeClass);
                EXPECT_TRUE(classes.count(1));
                if (!quiet(level)) {
                    EXPECT_TRUE(classes.count(2));
                    EXPECT_TRUE(classes.count(3));
                }
                if (level >= 11 && !quiet(level)) {
                    EXPECT_TRUE(classes.count(4));
                }

                for (const Seen& f : fish) {
                    SCOPED_TRACE(::testing::Message() << "kind " << f.kind << " class " << f.sizeClass
                                                      << " length " << f.length << " area " << f.area);
                    const float cs = kClassScale[f.sizeClass];
                    EXPECT_GE(f.length, kMinLength * cs - 0.01f);
                    EXPECT_LE(f.length, kMaxLength * cs + 0.01f);
                    EXPECT_GE(f.area, kMinArea * cs * cs - 0.5f);
                    EXPECT_LE(f.area, kMaxArea * cs * cs + 0.5f);
                    for (int stage = 1; stage <= 3; ++stage) {
                        SCOPED_TRACE(::testing::Message() << "stage " << stage);
                        const auto [length, area] = playerAt(gl, stage);
                        if (f.sizeClass > stage) {
                            EXPECT_GE(f.length, kLargerBy * length) << "player " << length;
                            EXPECT_GE(f.area, kLargerBy * area) << "player " << area;
                        } else {
                            EXPECT_LE(f.length, length) << "player " << length;
                            EXPECT_LE(f.area, area) << "player " << area;
                            if (f.sizeClass < stage) {
                                EXPECT_LE(f.length * kSmallerBy, length) << "player " << length;
                            }
                        }
                    }
                }
            }
}

TEST_F(Footprint, DangerRimShowsUnderExactlyTheFishThatCouldEatThePlayer) {
    for (int campaign = 0; campaign < 2; ++campaign) {
        SCOPED_TRACE(campaign ? "ShengHua" : "normal");
        GameLayer* gl =
            startPlay({.campaign = campaign == 1, .level = 21, .fish = 2, .otherUnlocked = 2, .lives = 3});
        ASSERT_NE(gl, nullptr);
        spawnedFish(gl);
        ASSERT_GT(gl->enemyList->count(), 20);
        int shown = 0, hidden = 0;
        for (int stage = 1; stage <= 3; ++stage)
            for (bool invincible : {false, true})
                for (int guarded = 0; guarded < 2; ++guarded) {
                    SCOPED_TRACE(::testing::Message() << "stage " << stage << " invincible " << invincible
                                                      << " every other fish guarded " << guarded);
                    testState().currentSizeStage() = stage;
                    gl->invincible = invincible;
                    for (int i = 0; i < gl->enemyList->count(); ++i)
                        gl->enemyList->atAs<FishSprite>(i)->untouchable = guarded && i % 2 == 0;
                    frames(2); // one play tick
                    for (int i = 0; i < gl->enemyList->count(); ++i) {
                        auto* f = gl->enemyList->atAs<FishSprite>(i);
                        df::Sprite* edge = edgeOf(f);
                        ASSERT_NE(edge, nullptr) << "fish " << i;
                        const bool couldEat = f->sizeClass > stage && !invincible && !f->untouchable;
                        EXPECT_EQ(edge->isVisible(), couldEat) << "fish " << i << " class " << f->sizeClass;
                        if (couldEat) {
                            ++shown;
                            // The rim follows the fish's own frame and facing.
                            EXPECT_EQ(edge->pictureName(), "edge_" + f->pictureName());
                            EXPECT_EQ(edge->isFlipX(), f->isFlipX());
                        } else {
                            ++hidden;
                        }
                    }
                }
        EXPECT_GT(shown, 10);
        EXPECT_GT(hidden, 10);
    }
}

// The collision box is the frame, so each frame must be filled by the fish it shows.
TEST_F(Footprint, EveryFishFrameIsFilledByItsFish) {
    df::SpriteFrameCache& cache = df::engine().frameCache();
    for (const FishKind& k : kFishKinds)
        for (const char* stem : {"fish/fish", "fish/shfish"})
            cache.addFramesFromFile(stem + std::to_string(k.atlas) + ".plist");
    for (const FishKind& k : kFishKinds)
        for (const char* suffix : {"", "_sh"}) {
            const char* base = k.art;
            // The ink of all twelve frames together, in the untrimmed box's units (y up).
            float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
            df::Size box;
            for (int f = 1; f <= 12; ++f) {
                const std::string name = std::string(base) + suffix + std::to_string(f) + ".png";
                SCOPED_TRACE(name);
                df::SpriteFrame* frame = cache.frame(name);
                ASSERT_NE(frame, nullptr);
                box = frame->originalSize();
                const df::Size ink = frame->rect().size;
                EXPECT_GE(ink.width, 0.8f * box.width);
                EXPECT_GE(ink.height, 0.8f * box.height);
                const float cx = box.width / 2 + frame->offset().x, cy = box.height / 2 + frame->offset().y;
                x0 = std::min(x0, cx - ink.width / 2);
                x1 = std::max(x1, cx + ink.width / 2);
                y0 = std::min(y0, cy - ink.height / 2);
                y1 = std::max(y1, cy + ink.height / 2);
                EXPECT_NE(cache.frame("edge_" + name), nullptr);
            }
            // A one-pixel margin on each side, one more where the trim keeps whole-pixel offsets.
            EXPECT_GE(x1 - x0, box.width - 4) << base << suffix;
            EXPECT_GE(y1 - y0, box.height - 4) << base << suffix;
        }
}

TEST_F(Footprint, PlayerFishIsMarkedAndKeepsItsColoursUnderATint) {
    for (int campaign = 0; campaign < 2; ++campaign)
        for (int scheme = 1; scheme <= 3; ++scheme) {
            SCOPED_TRACE(::testing::Message() << (campaign ? "ShengHua" : "normal") << " scheme " << scheme);
            GameLayer* gl = startPlay({.campaign = campaign == 1,
                                       .level = 12,
                                       .fish = scheme + 1,
                                       .scheme = scheme,
                                       .otherUnlocked = 2,
                                       .lives = 3});
            ASSERT_NE(gl, nullptr);
            ASSERT_NE(gl->player, nullptr);
            df::Sprite* halo = nullptr;
            df::Sprite* own = nullptr;
            for (df::Node* c : gl->player->children()) {
                if (c->pictureName() == "tx/halo.png")
                    halo = static_cast<df::Sprite*>(c);
                else if (c->zOrder() > 0)
                    own = static_cast<df::Sprite*>(c);
            }
            ASSERT_NE(halo, nullptr);
            ASSERT_NE(own, nullptr);
            EXPECT_LT(halo->zOrder(), 0) << "drawn under the fish";
            frames(4);
            EXPECT_TRUE(halo->isVisible());
            EXPECT_FALSE(own->isVisible()) << "nothing laid over an untinted fish";
            // The green shrimp's tint: the untinted picture shows through, on the fish's own frame.
            gl->player->setColor({0, 255, 0});
            frames(2);
            EXPECT_TRUE(own->isVisible());
            EXPECT_EQ(own->color(), (df::Color3B{255, 255, 255}));
            EXPECT_GT(own->opacity(), 60);
            EXPECT_LT(own->opacity(), 200);
            EXPECT_EQ(own->pictureName(), gl->player->pictureName());
            EXPECT_EQ(own->isFlipX(), gl->player->isFlipX());
            // A fading fish takes its marks along.
            gl->player->setOpacity(80);
            frames(2);
            EXPECT_EQ(halo->opacity(), 80);
            EXPECT_LT(own->opacity(), 80);
            gl->player->setColor({255, 255, 255});
            frames(2);
            EXPECT_FALSE(own->isVisible());
        }
}

TEST_F(Footprint, SchoolFishSwimOutOfStepWithoutTouchingTheRandomSequence) {
    GameLayer* gl = startPlay({.level = 5, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    gl->leaving = true;
    // A new fish draws its direction and its four place coordinates, and nothing else.
    df::seedRand48(5);
    for (int i = 0; i < 8 * 5; ++i)
        df::rand48();
    const long next = df::rand48();
    df::seedRand48(5);
    const int before = gl->enemyList->count();
    gl->spawnEnemies(enemy_surgeonFish, 8, 3, 1, color_none, false);
    EXPECT_EQ(df::rand48(), next);
    ASSERT_EQ(gl->enemyList->count(), before + 8);
    frames(3);
    std::set<std::string> shown;
    for (int i = before; i < gl->enemyList->count(); ++i)
        shown.insert(gl->enemyList->atAs<FishSprite>(i)->pictureName());
    EXPECT_GE(shown.size(), 4u) << "the school's fish show " << shown.size() << " different frames";
}
