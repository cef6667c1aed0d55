/*
 * Plays short scenes on a live game layer and checks what bubbles, mines, puffs and the stun do to
 * the player, the enemies and the score. A test starts a play, puts the sprites at chosen points,
 * advances by ticks or frames, then reads the layer's lists, counters and timers and the recorded
 * sounds. Touching is decided in a tick, while a swallow or an explosion needs further frames to
 * end, so many checks come in two stages. Sprites that are read after the layer has dropped them
 * are held in a df::Ref. Starting conditions matter: the fish is placed before its mouth is
 * measured, and old sounds are taken out before new ones are counted.
 */
#include "engine/core/action.hpp"
#include "src/play/floating_score_text.hpp"
#include "tests/support/play_fixture.hpp"
#include <cmath>
#include <functional>

namespace {

using dftest::PlayFixture;
using dftest::PlayOptions;

// Adds to the play fixture what the bubble and mine tests share: a bubble within the player's
// reach, a bounded wait for its swallow, and a start with the fish settled in a known place.
class Bubbles : public PlayFixture {
  protected:
    // A bubble of `kind` just in front of the player's mouth (first play: no spawns to disturb it).
    Bubble* bubbleAtMouth(int kind, float scale = 1.0f) {
        // The mouth is measured at the time of the call, so the player has to be placed, turned
        // and scaled first.
        df::Point m = mouthOf(player());
        return bubbleAt({m.x + 1, m.y}, kind, scale);
    }
    // Frames until the bubble has left the list (its swallow ended), at most `cap`.
    bool untilGone(Bubble* b, int cap = 60) {
        // Looks before each frame and once more after the last, so a bubble that goes on the final
        // frame still counts. The pointer is only handed to contains; a caller that reads the
        // bubble afterwards needs its own df::Ref.
        for (int i = 0; i < cap; ++i) {
            if (!layer->bubbleList->contains(b))
                return true;
            frames(1);
        }
        return !layer->bubbleList->contains(b);
    }
    // The fish drops in and reaches its scale before it is placed, so neither shifts the mouth
    // later. The sounds of the start are taken out last, which leaves only those the test itself
    // causes.
    void startStill(PlayOptions o = {.scheme = 3, .unlocked = 1}) {
        startPlay(o);
        dropIn();
        settleScale();
        placePlayer({600, 400}, true);
        backend().audio().takeEffects();
    }
};

TEST_F(Bubbles, EveryKindIsTakenAtTheMouthAndAppliesItsEffect) {
    struct Case {
        int kind;
        const char* picture;
        const char* sound;
        // Runs after the bubble has gone, when its effect is expected to be in force.
        std::function<void(Bubbles&, GameLayer*)> check;
    };
    // A failed ASSERT leaves only this lambda, which keeps the null sprite from being read while
    // the test itself goes on.
    auto effectShown = [](GameLayer* l, df::Sprite* s, const char* pic) {
        ASSERT_TRUE(s) << pic;
        EXPECT_EQ(s->parent(), l) << pic;
        EXPECT_EQ(s->pictureName(), pic);
    };
    const Case cases[] = {
        {1, "tx/starbubble1.png", "sound/starPickup.mp3",
         [](Bubbles&, GameLayer* l) {
             EXPECT_FLOAT_EQ(l->growthProgress, 0.5f);
             ASSERT_GT(l->scoreTextList->count(), 0);
             EXPECT_EQ(static_cast<SpecialEffects*>(l->scoreTextList->last())->textKind, 3);
             EXPECT_EQ(l->lastPoints, 120);
         }},
        {2, "tx/shandianpao.png", "sound/speedStart.mp3",
         [&](Bubbles&, GameLayer* l) {
             EXPECT_FLOAT_EQ(l->player->speed, 28);
             effectShown(l, l->skills.speedEffect, "tx/shandianpao.png");
             EXPECT_TRUE(l->isScheduled("skill_djs"));
         }},
        {3, "tx/2bei.png", "sound/starPickup.mp3",
         [&](Bubbles&, GameLayer* l) {
             EXPECT_TRUE(l->skills.doubleGrowth);
             effectShown(l, l->skills.doubleEffect, "tx/2bei.png");
         }},
        {4, "tx/shijian.png", "sound/starPickup.mp3",
         [&](Bubbles&, GameLayer* l) {
             EXPECT_TRUE(l->skills.clockFrozen);
             effectShown(l, l->skills.clockEffect, "tx/shijian.png");
         }},
        {5, "tx/yunpao.png", "sound/stunBubble.mp3",
         [](Bubbles&, GameLayer* l) {
             EXPECT_TRUE(l->isScheduled("fishyun_update"));
             EXPECT_GE(l->stunBubbleBatch->childCount(), 1);
         }},
        {6, "tx/fishbubble1.png", "sound/starPickup.mp3",
         [](Bubbles&, GameLayer* l) {
             ASSERT_GT(l->scoreTextList->count(), 0);
             EXPECT_EQ(static_cast<SpecialEffects*>(l->scoreTextList->last())->textKind, 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        // Each kind gets a new play, so growth, skills and timers of the kind before cannot
        // satisfy its checks.
        startStill();
        Bubble* b = bubbleAtMouth(c.kind);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->pictureName(), c.picture);
        EXPECT_EQ(b->textureRect(), df::Rect(0, 0, 40, 40));
        EXPECT_EQ(b->parent(), layer->world.get());
        // Counted before the bubble is taken, so that exactly one new puff can be shown at the
        // end.
        const int puffs = layer->puffList->count();
        ticks(1);
        EXPECT_TRUE(b->taken);
        EXPECT_FALSE(b->isScheduled("update")) << "a taken bubble stops rising";
        // The list lets go of the bubble when the swallow ends, and its parent and flag are still
        // read after that.
        df::Ref<Bubble> keep(b);
        ASSERT_TRUE(untilGone(b));
        EXPECT_EQ(b->parent(), nullptr);
        EXPECT_FALSE(b->taken);
        EXPECT_EQ(layer->puffList->count(), puffs + 1) << "every bubble ends with a mouth puff";
        auto effects = backend().audio().takeEffects();
        EXPECT_EQ(countEffect(effects, c.sound), 1);
        c.check(*this, layer);
    }
}

TEST_F(Bubbles, OnlyOneBubbleIsTakenPerTickAndKindsOutsideTheTableMakeNone) {
    startStill();
    // Valid kinds are 1 to 6, so 0 and 7 are the nearest values outside on either side, and -1
    // stands for negative ones.
    for (int kind : {0, 7, -1}) {
        layer->createBubble({100, 100}, kind, 1);
        EXPECT_EQ(layer->bubbleList->count(), 0) << kind;
    }
    Bubble* a = bubbleAtMouth(1);
    Bubble* b = bubbleAtMouth(1);
    ticks(1);
    // Both bubbles lie on the same spot. Unequal flags mean that exactly one was taken, without
    // fixing which.
    EXPECT_NE(a->taken, b->taken);
    ticks(1);
    // After the second tick a bubble may still be in its swallow or already out of the list;
    // either shows that it was taken.
    EXPECT_TRUE(a->taken || !layer->bubbleList->contains(a));
    EXPECT_TRUE(b->taken || !layer->bubbleList->contains(b));
}

TEST_F(Bubbles, StunFreezesTouchableEnemiesAndReleasesAfter151TicksWithWavesWhereTheyStood) {
    startPlay({.scheme = 3});
    dropIn();
    settleScale();
    placePlayer({600, 400}, true);
    // Wait for the first wave step so the cycle stands somewhere in the middle.
    for (int i = 0; i < 200 && layer->waveTick != 1; ++i)
        frames(1);
    ASSERT_EQ(layer->waveTick, 1);
    FishSprite* fleeing = enemyAt({100, 650}, 1);
    // Two different states before the stun show that it overrides both, and that the release puts
    // these fish into cruise instead of giving back what they had.
    fleeing->state = state_flee;
    FishSprite* chasing = enemyAt({150, 650}, 1);
    chasing->state = state_chase;
    FishSprite* guarded = enemyAt({200, 650}, 1);
    guarded->state = state_cruise;
    guarded->untouchable = true;

    Bubble* b = bubbleAtMouth(5);
    ticks(1);
    ASSERT_TRUE(b->taken);
    ASSERT_EQ(layer->stunBubbleBatch->childCount(), 1);
    EXPECT_EQ(layer->stunWave->position(), df::Point(400, 240));
    ASSERT_TRUE(untilGone(b));
    // Both counters are noted once the swallow has ended, when the stun is in force. One must then
    // stand still and the other go on.
    const int waveAtStun = layer->waveTick;
    const int trickleAtStun = layer->trickleTick;
    for (int i = 0; i < layer->enemyList->count(); ++i) {
        auto* f = layer->enemyList->atAs<FishSprite>(i);
        if (f == guarded) {
            EXPECT_EQ(f->state, state_cruise) << "an untouchable fish is not stunned";
        } else {
            EXPECT_EQ(f->state, state_stunned);
        }
    }

    // Counts changes of the stun counter, not frames. Starting from 0, the steps up to 150 make
    // 150 changes and the return to 0 makes the 151st.
    int runs = 0, last = layer->stunTick;
    bool released = false;
    for (int i = 0; i < 400 && !released; ++i) {
        frames(1);
        if (layer->stunTick != last) {
            ++runs;
            if (layer->stunTick == 0) {
                released = true;
            } else {
                EXPECT_EQ(layer->stunTick, last + 1);
            }
            last = layer->stunTick;
        }
        // The frame of the release is left out, since the fish have already changed state by then.
        if (!released) {
            EXPECT_EQ(layer->waveTick, waveAtStun) << "waves pause during the stun";
            EXPECT_EQ(fleeing->state, state_stunned);
        }
    }
    ASSERT_TRUE(released);
    EXPECT_EQ(runs, 151);
    EXPECT_FALSE(layer->isScheduled("fishyun_update"));
    for (int i = 0; i < layer->enemyList->count(); ++i)
        EXPECT_EQ(layer->enemyList->atAs<FishSprite>(i)->state, state_cruise);
    EXPECT_GT(layer->trickleTick, trickleAtStun) << "the trickle goes on during the stun";
    // Stops at the first wave step, so the check below tells a cycle that goes on by one from a
    // cycle that started over.
    for (int i = 0; i < 61 && layer->waveTick == waveAtStun; ++i)
        frames(1);
    EXPECT_EQ(layer->waveTick, waveAtStun + 1) << "the cycle resumes where it stood";
}

TEST_F(Bubbles, StunFlashGrowsEveryFrameAndGoesAfter51Runs) {
    startStill();
    layer->createFlash({400, 240}, 2);
    // The 51st run takes the flash out of its batch, and its parent is read after that.
    df::Ref<df::Sprite> flash(layer->stunWave.get());
    ASSERT_TRUE(flash);
    EXPECT_FLOAT_EQ(flash->scale(), 0.01f);
    for (int i = 1; i <= 50; ++i) {
        frames(1);
        // The scale equals the number of runs so far: 1 after the first frame, 50 after the
        // fiftieth.
        EXPECT_FLOAT_EQ(flash->scale(), float(i));
    }
    EXPECT_EQ(flash->parent(), layer->stunBubbleBatch.get());
    // This is run 51, which only clears up: the sprite leaves the batch, the counter returns to 0
    // and the timer stops.
    frames(1);
    EXPECT_EQ(flash->parent(), nullptr);
    EXPECT_EQ(layer->stunBubbleBatch->childCount(), 0);
    EXPECT_EQ(layer->stunWaveTicks, 0);
    EXPECT_FALSE(layer->isScheduled("yun_tx"));
}

TEST_F(Bubbles, StarBubbleRaisesTheBarOnlyBelow10Point1ButAlwaysGives120) {
    struct Case {
        float before, after;
    };
    // The limit is tested before the half step is added: 10.0 is still below 10.1 and ends at
    // 10.5, past the limit, while 10.1 itself is no longer raised.
    for (const Case& c : {Case{0, 0.5f}, Case{10.0f, 10.5f}, Case{10.1f, 10.1f}, Case{10.6f, 10.6f}}) {
        SCOPED_TRACE(c.before);
        startStill();
        layer->growthProgress = c.before;
        const int score = testState().score;
        Bubble* b = bubbleAtMouth(1);
        ticks(1);
        ASSERT_TRUE(untilGone(b));
        EXPECT_FLOAT_EQ(layer->growthProgress, c.after);
        // The bar is compared only where growth moved. At 10.3 units of width per point, 0.5 gives
        // 5.15 and 10.5 gives 108.15.
        if (c.after != c.before) {
            EXPECT_FLOAT_EQ(layer->hud.progressBar->textureRect().size.width, c.after * 10.3f);
        }
        ASSERT_GT(layer->scoreTextList->count(), 0);
        EXPECT_EQ(static_cast<SpecialEffects*>(layer->scoreTextList->last())->textKind, 3);
        // The points arrive some time after the bubble has gone. The wait ends at the first
        // change, so all 120 have to come in one step.
        for (int i = 0; i < 200 && testState().score == score; ++i)
            frames(1);
        EXPECT_EQ(testState().score, score + 120);
    }
}

TEST_F(Bubbles, RiseAndSinkStepsFollowTheNormalCampaignLevel) {
    struct Case {
        // `level` is the normal campaign's level and `level1` the other campaign's; `shengHua`
        // picks the one being played. Rise and sink are units per tick, and sink is one more than
        // rise in each row.
        int shengHua, level, level1;
        float rise, sink;
    };
    // The steps change at levels 10, 18, 26, 30, 34 and 38. The rows with the other campaign
    // running prove which level counts: 12 with 30 gives 2 and 3 as level 12 does, and 1 with 12
    // gives 1 and 2.
    const Case cases[] = {
        {0, 1, 1, 1, 2},
        {0, 9, 1, 1, 2},
        {0, 10, 1, 2, 3},
        {0, 12, 1, 2, 3},
        {0, 18, 1, 3, 4},
        {0, 29, 1, 4, 5},
        {0, 33, 1, 5, 6},
        {0, 37, 1, 6, 7},
        {0, 38, 1, 7, 8},
        {1, 12, 30, 2, 3},
        {1, 1, 12, 1, 2},
        // Each band's last level and the next band's first.
        {0, 17, 1, 2, 3},
        {0, 25, 1, 3, 4},
        {0, 26, 1, 4, 5},
        {0, 30, 1, 5, 6},
        {0, 34, 1, 6, 7},
        {0, 40, 1, 7, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "ShengHua " << c.shengHua << " level " << c.level << " level1 " << c.level1);
        // The options want the level of the campaign being played first and the idle one as
        // otherLevel, so the two swap places: row {1, 12, 30} starts campaign 1 at level 30 with
        // 12 as the other level.
        startPlay({.campaign = c.shengHua,
                   .level = c.shengHua ? c.level1 : c.level,
                   .scheme = 3,
                   .unlocked = 1,
                   .otherLevel = c.shengHua ? c.level : c.level1});
        Bubble* b = bubbleAt({100, -40}, 2);
        Mine* m = mineAt({1000, layer->worldSize.height});
        ASSERT_TRUE(b);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->pictureName(), "mine.png");
        // At level 12, for example, the bubble goes from -40 to -38, -36 and -34, while the mine
        // drops 3 units a tick from the top of the world. Phase 0 means the mine is still sinking.
        for (int t = 1; t <= 3; ++t) {
            ticks(1);
            EXPECT_FLOAT_EQ(b->y(), -40 + t * c.rise);
            EXPECT_FLOAT_EQ(m->y(), layer->worldSize.height - t * c.sink);
            EXPECT_EQ(m->phase, 0);
        }
    }
}

TEST_F(Bubbles, MineSinksToItsDepthThenBobsBetweenTwoBounds) {
    startPlay({.level = 12, .scheme = 3, .unlocked = 1});
    Mine* m = mineAt({1000, layer->worldSize.height});
    // Half the world's height; the mine's resting depth lies 250 below it. The limits allow a
    // swing of at most 22 units around that depth and ask for more than 16, so a mine that merely
    // stops there fails.
    const float h = layer->worldSize.height / 2;
    // Once set, this stays set. Heights from the first descent are left out, as they would push
    // the upper bound up to the mine's starting point.
    bool reachedRising = false;
    float low = 1e9f, high = -1e9f;
    for (int t = 0; t < 400; ++t) {
        ticks(1);
        if (m->phase != 0)
            reachedRising = true;
        if (reachedRising) {
            low = std::min(low, m->y());
            high = std::max(high, m->y());
        }
    }
    ASSERT_TRUE(reachedRising);
    EXPECT_GE(low, h - 261);
    EXPECT_LE(high, h - 239);
    EXPECT_LT(low, h - 258) << "it bobs down";
    EXPECT_GT(high, h - 242) << "and up";
}

TEST_F(Bubbles, MinesAgainstThePlayerAndEnemiesOfEverySize) {
    struct Case {
        const char* name;
        int playerStage; // 0: the player is away from the mine
        bool invincible;
        int enemySize; // 0: no enemy on the mine
        bool explodes;
    };
    const Case cases[] = {
        {"player stage 1", 1, false, 0, true}, {"player stage 2", 2, false, 0, true},
        {"player stage 3", 3, false, 0, true}, {"invincible player", 1, true, 0, false},
        {"small enemy", 0, false, 1, false},   {"medium enemy", 0, false, 2, true},
        {"large enemy", 0, false, 3, true},    {"huge enemy", 0, false, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set on both sides of startPlay, so the stage is the wanted one while the play starts and
        // also afterwards. Rows without a player on the mine use stage 1.
        testState().normalSizeStage = c.playerStage ? c.playerStage : 1;
        startPlay({.scheme = 3, .unlocked = 1});
        testState().normalSizeStage = c.playerStage ? c.playerStage : 1;
        dropIn();
        settleScale();
        const int lives = testState().lives;
        // Any value but 0 would do: a hit must bring it to 0, and an invincible player must keep
        // it at 4.
        layer->growthProgress = 4;
        Mine* m = nullptr;
        FishSprite* enemy = nullptr;
        if (c.playerStage) {
            placePlayer({600, 400}, true);
            layer->invincible = c.invincible;
            df::Point mouth = mouthOf(player());
            m = mineAt({mouth.x + 1, mouth.y});
        } else {
            // The player waits far from the mine, so that only the enemy can set it off.
            placePlayer({150, 600}, true);
            enemy = enemyAt({700, 400}, c.enemySize);
            df::Point mouth = mouthOf(enemy);
            m = mineAt({mouth.x + 1, mouth.y});
        }
        ASSERT_TRUE(m);
        // An explosion drops the mine and the enemy from their lists, and the mine's parent is
        // read after that.
        df::Ref<Mine> keepMine(m);
        df::Ref<FishSprite> keepEnemy(enemy);
        const int chengjiu = layer->praiseList->count();
        const int mediumCount = layer->enemyCountBySize[1], largeCount = layer->enemyCountBySize[2],
                  hugeCount = layer->enemyCountBySize[3];
        backend().audio().takeEffects();
        // The sound and the explosion are due in the tick itself; the mine's removal is checked
        // one frame later.
        ticks(1);
        auto effects = backend().audio().takeEffects();
        EXPECT_EQ(countEffect(effects, "sound/mineExplode.mp3"), c.explodes ? 1 : 0);
        EXPECT_EQ(layer->particleList->count(), c.explodes ? 1 : 0);
        frames(1);
        EXPECT_EQ(layer->mineList->contains(m), !c.explodes);
        EXPECT_EQ(m->parent() == layer->mainBatch.get(), !c.explodes);
        // A hit costs one life, in memory and in the store file alike, and the player is
        // invincible while dying.
        if (c.playerStage && !c.invincible) {
            EXPECT_EQ(layer->growthProgress, 0);
            EXPECT_TRUE(layer->playerDying);
            EXPECT_TRUE(layer->invincible);
            EXPECT_EQ(testState().lives, lives - 1);
            EXPECT_EQ(storeFile()["fishLife"], lives - 1);
            EXPECT_GT(player()->y(), layer->worldSize.height) << "placed above the world";
            EXPECT_EQ(layer->praiseList->count(), chengjiu + 1);
        }
        if (c.playerStage && c.invincible) {
            EXPECT_EQ(testState().lives, lives);
            EXPECT_EQ(layer->growthProgress, 4);
        }
        if (enemy) {
            EXPECT_EQ(layer->enemyList->contains(enemy), !c.explodes);
            EXPECT_EQ(testState().lives, lives);
            // Index 0 belongs to size 1, so sizes 2 to 4 sit at 1 to 3. Only the exploded enemy's
            // own size may fall, by exactly one: a medium enemy gives -1, 0, 0.
            const int counts[3] = {layer->enemyCountBySize[1] - mediumCount,
                                   layer->enemyCountBySize[2] - largeCount,
                                   layer->enemyCountBySize[3] - hugeCount};
            for (int s = 2; s <= 4; ++s)
                EXPECT_EQ(counts[s - 2], (c.explodes && s == c.enemySize) ? -1 : 0) << "size " << s;
        }
        if (c.explodes) {
            for (int i = 0; i < 60 && layer->particleList->count() > 0; ++i)
                frames(1);
            EXPECT_EQ(layer->particleList->count(), 0) << "the explosion goes after its seven frames";
            EXPECT_EQ(layer->explosionBatch->childCount(), 0);
        }
    }
}

TEST_F(Bubbles, SeveralEnemiesOnOneMineEachExplodeAndTheMineGoesOnce) {
    startPlay({.scheme = 3, .unlocked = 1});
    dropIn();
    placePlayer({150, 650}, true);
    // Made first and out of reach, so the two mines that go stand in the middle of the list,
    // between this one and `untouched`.
    Mine* spare = mineAt({1100, 300});
    std::vector<FishSprite*> fish;
    Mine* target = nullptr;
    for (int i = 0; i < 3; ++i) {
        // The fish stand 4 units apart, at 300, 304 and 308. The mine is set 4 above the first
        // one's mouth, level with the middle fish, so it lies within reach of all three.
        FishSprite* f = enemyAt({600, 300.f + 4 * i}, 2);
        fish.push_back(f);
        if (!target) {
            df::Point mouth = mouthOf(f);
            target = mineAt({mouth.x + 1, mouth.y + 4});
        }
    }
    // A second mine right after the first in the list, also hit, so the walk must not skip it.
    FishSprite* other = enemyAt({300, 300}, 3);
    df::Point om = mouthOf(other);
    Mine* second = mineAt({om.x + 1, om.y});
    Mine* untouched = mineAt({900, 500});
    ASSERT_TRUE(spare && target && second && untouched);
    const int mediumCount = layer->enemyCountBySize[1];
    const int batchBefore = layer->mainBatch->childCount();
    backend().audio().takeEffects();
    ticks(1);
    // Three fish on the first mine and one on the second make four explosions, although only two
    // mines go.
    EXPECT_EQ(countEffect(backend().audio().takeEffects(), "sound/mineExplode.mp3"), 4);
    EXPECT_EQ(layer->particleList->count(), 4) << "one explosion per fish";
    frames(1);
    ASSERT_EQ(layer->mineList->count(), 2);
    EXPECT_EQ(layer->mineList->at(0), spare);
    EXPECT_EQ(layer->mineList->at(1), untouched);
    // Only the two mines leave this batch; a mine removed once for each fish would upset the
    // count.
    EXPECT_EQ(layer->mainBatch->childCount(), batchBefore - 2);
    for (FishSprite* f : fish)
        EXPECT_FALSE(layer->enemyList->contains(f));
    EXPECT_FALSE(layer->enemyList->contains(other));
    EXPECT_EQ(layer->enemyCountBySize[1], mediumCount - 3);
    // Removing a mine that has already gone is harmless.
    layer->removeMine(target);
    EXPECT_EQ(layer->mineList->count(), 2);
}

TEST_F(Bubbles, PuffMovesToTheSideThePlayerFacesAndScalesBySize) {
    // The scale is 0.3 for each step of size, while the distance is 88 whatever the size; only its
    // sign follows the way the fish faces.
    struct Case {
        bool facingRight;
        int size;
        float dx, scale;
    };
    for (const Case& c : {Case{true, 1, 88, 0.3f}, Case{false, 1, -88, 0.3f}, Case{false, 2, -88, 0.6f},
                          Case{true, 3, 88, 0.9f}}) {
        SCOPED_TRACE(testing::Message() << "right " << c.facingRight << " size " << c.size);
        startStill();
        placePlayer({600, 400}, c.facingRight);
        layer->createPuffs(c.size);
        // The newest puff is at the end of the list.
        auto* puff = static_cast<df::Sprite*>(layer->puffList->last());
        ASSERT_TRUE(puff);
        EXPECT_EQ(puff->parent(), layer->puffBatch.get());
        EXPECT_FLOAT_EQ(puff->scale(), 0.001f);
        frames(17); // 0.26 s
        // From the player at 600 the puff ends at 688 facing right and at 512 facing left.
        EXPECT_FLOAT_EQ(puff->x(), 600 + c.dx);
        EXPECT_FLOAT_EQ(puff->scale(), c.scale);
    }
}

TEST_F(Bubbles, PuffFromABubbleTakenFacingLeftGoesLeft) {
    startStill();
    placePlayer({600, 400}, false);
    Bubble* b = bubbleAtMouth(6);
    ticks(1);
    ASSERT_TRUE(untilGone(b));
    auto* puff = static_cast<df::Sprite*>(layer->puffList->last());
    // Noted as soon as the bubble has gone, before more frames carry the puff away from its start.
    const df::Point from = puff->position();
    frames(17);
    EXPECT_FLOAT_EQ(puff->x(), from.x - 88);
}

TEST_F(Bubbles, ABubbleTakenAboveTheTopStillRunsItsEffect) {
    startStill();
    const float top = layer->worldSize.height;
    placePlayer({600, top}, true);
    ticks(1); // the move clamps the fish inside the world
    const df::Point mouth = mouthOf(player());
    // A quarter of the fish's scaled height, taken as its share of the reach. The bubble's picture
    // is 40 high, so each unit of scale adds 20. With the mouth 60 below the top and a share of
    // 15, the scale is (60 + 1 + 2 - 15) / 20 + 0.5 = 2.9, a reach of 58.
    const float hh = player()->contentSize().height * player()->scale() / 4;
    // Big enough to reach the mouth from above the top.
    const float scale = (top + 1 - mouth.y + 2 - hh) / 20 + 0.5f;
    Bubble* b = bubbleAt({mouth.x + 1, top + 1}, 1, std::max(1.0f, scale));
    ASSERT_TRUE(b);
    // Without this the bubble would not be due for removal, and the test would no longer show that
    // being taken comes before that.
    ASSERT_GT(b->y(), top);
    ticks(1);
    ASSERT_TRUE(b->taken) << "taken in the same tick that finds it above the top";
    ASSERT_TRUE(untilGone(b));
    EXPECT_FLOAT_EQ(layer->growthProgress, 0.5f);
}

TEST_F(Bubbles, CleanUpWalksRemoveNeighboursWithoutSkipping) {
    startStill();
    const float top = layer->worldSize.height;
    // Power-up bubbles: three in a row above the top, one still inside.
    for (int i = 0; i < 3; ++i)
        bubbleAt({100.f + 50 * i, top + 5}, 1);
    // This one stands at index 3, between two runs of three that must go. When index 0 is removed
    // its neighbour slides into its place, so a walk that moved on to 1 would miss it.
    Bubble* inside = bubbleAt({400, 100}, 1);
    for (int i = 0; i < 3; ++i)
        bubbleAt({100.f + 50 * i, top + 5}, 2);
    // Decorative bubbles and puffs likewise.
    for (int i = 0; i < 4; ++i)
        layer->createDecorBubble();
    for (int i = 0; i < 4; ++i)
        layer->createPuffs(1);
    frames(1);
    // The kept sprites sit at index 2 of the bubbles and 1 of the puffs, so each list has two
    // neighbours to remove on one side of the kept one and a single one on the other.
    auto* keptPao = layer->decorBubbleList->atAs<df::Sprite>(2);
    auto* keptPuff = layer->puffList->atAs<df::Sprite>(1);
    for (int i = 0; i < 4; ++i) {
        auto* pao = layer->decorBubbleList->atAs<df::Sprite>(i);
        pao->setPosition(pao->x(), pao == keptPao ? 10 : top + pao->contentSize().height);
        auto* puff = layer->puffList->atAs<df::Sprite>(i);
        // Without this the puff's own movement would go on and carry it away from where the test
        // puts it.
        puff->stopAllActions();
        puff->setPosition(puff->x(), puff == keptPuff ? 10 : puff->contentSize().height + 700);
    }
    ticks(1);
    ASSERT_EQ(layer->bubbleList->count(), 1);
    EXPECT_EQ(layer->bubbleList->at(0), inside);
    ASSERT_EQ(layer->decorBubbleList->count(), 1);
    EXPECT_EQ(layer->decorBubbleList->at(0), keptPao);
    // The batch must agree with the list, or a removed bubble would still be drawn.
    EXPECT_EQ(layer->decorBubbleBatch->childCount(), 1);
    ASSERT_EQ(layer->puffList->count(), 1);
    EXPECT_EQ(layer->puffList->at(0), keptPuff);
    EXPECT_EQ(layer->puffBatch->childCount(), 1);
}

TEST_F(Bubbles, DecorativeBubblesStartBelowTheWorldFadedAndRise) {
    startStill();
    layer->createDecorBubble();
    auto* pao = static_cast<df::Sprite*>(layer->decorBubbleList->last());
    ASSERT_TRUE(pao);
    EXPECT_EQ(pao->parent(), layer->decorBubbleBatch.get());
    // It starts its own height below the world's lower edge and comes into view by rising.
    EXPECT_FLOAT_EQ(pao->y(), -pao->contentSize().height);
    EXPECT_GE(pao->scale(), 0.1f);
    EXPECT_LT(pao->scale(), 1.1f);
    EXPECT_GE(pao->x(), 0);
    EXPECT_LT(pao->x(), layer->worldSize.width);
    const float y0 = pao->y();
    ticks(5);
    EXPECT_EQ(pao->opacity(), 120);
    // Five steps of 2.2 make 11. The tolerance takes up the rounding of repeated float additions.
    EXPECT_NEAR(pao->y(), y0 + 5 * 2.2f, 1e-3);
}

// Off the running scene their timers are still; a late tick reads nothing of the gone layer (the
// mine was handed the world's height and the state when made), so it steps by its own rule alone.
TEST_F(Bubbles, SpriteTicksStopWithTheSceneAndNeedNoLayer) {
    startPlay({.scheme = 3, .unlocked = 1});
    // Held here because the layer that owns the lists is about to be replaced, and both sprites
    // are still stepped by hand afterwards.
    df::Ref<Mine> mine(mineAt({500, 700}));
    df::Ref<Bubble> bubble(bubbleAt({500, 10}, 1));
    // An empty layer takes the play layer's place, and the frames after it let the change go
    // through.
    run(df::Layer::create());
    frames(2);
    EXPECT_EQ(runningPlayLayer(), nullptr);
    const float y = mine->y();
    frames(4);
    EXPECT_EQ(mine->y(), y);
    ASSERT_EQ(mine->phase, Mine::phase_sinking);
    // At or below this depth the mine would be done sinking, and the single step below would not
    // be a plain sinkStep.
    ASSERT_GT(y, mine->worldHeight / 2 - 250) << "still above its resting depth";
    mine->update(1 / 30.f); // as a late tick would
    EXPECT_EQ(mine->y(), y - Mine::sinkStep(testState().normalLevel));
    const float by = bubble->y();
    bubble->update(1 / 30.f); // needs no layer
    // One unit is the rise of the lowest band, levels 1 to 9.
    EXPECT_EQ(bubble->y(), by + 1);
}

} // namespace

namespace {

TEST_F(Bubbles, WithoutAPlayerFishBubblesMinesAndSkillsGoOnQuietly) {
    startPlay({.fish = 0, .scheme = 3, .unlocked = 1, .quiet = true});
    // Everything below depends on there being no fish, so the test stops here if one was made.
    ASSERT_EQ(layer->player.get(), nullptr);
    ticks(40);
    // There is no mouth to measure, so the bubble goes to the layer's own player position, where a
    // fish would have taken it.
    Bubble* b = bubbleAt(layer->playerPos, 5);
    FishSprite* f = enemyAt({600, 300}, 2);
    df::Point fm = mouthOf(f);
    Mine* m = mineAt({fm.x + 1, fm.y});
    // All three skills are pressed without a fish to act on, and none of them may crash the play.
    layer->onSpeedButton(nullptr);
    layer->onGrowthButton(nullptr);
    layer->onInvincibleButton(nullptr);
    layer->createPuffs(2);
    ticks(2);
    EXPECT_FALSE(b->taken) << "nobody to take it";
    EXPECT_FALSE(layer->mineList->contains(m)) << "enemies still set mines off";
    EXPECT_FALSE(layer->enemyList->contains(f));
    // Long enough for the growth skill to run out, so that its end is tried without a fish as
    // well.
    ticks(300);
    EXPECT_EQ(layer->skills.growthSkillActive, 0) << "the growth skill still restores";
    EXPECT_FALSE(layer->invincible);
}

} // namespace
