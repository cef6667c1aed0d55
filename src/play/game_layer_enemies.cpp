// Enemy fish: spawning from the world's edges and taking dead fish out of play.
#include "engine/core/rand48.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/play/game_layer.hpp"
#include "src/state/game_state.hpp"
#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Speeds by size class 1..3 and level band (..10, 11..18, 19..26, 27..34, 35..).
const float kSpeeds[3][5] = {{4, 5, 5, 6, 7}, {2, 3, 4, 5, 6}, {2, 3, 4, 5, 6}};
// spawnEnemies indexes this with its color argument and tints only for 0 to 5; another value, such
// as -1, leaves the fish untinted.
const df::Color3B kTints[6] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                               {255, 255, 0}, {255, 0, 255}, {0, 255, 255}};

// The level picks a band and the size class a row, so class 2 at level 20 falls in band 2 and gets
// 4. spawnEnemies applies only a result above zero.
float speedFor(int type, int lv) {
    if (type >= 1 && type <= 3) {
        int band = lv <= 10 ? 0 : lv <= 18 ? 1 : lv <= 26 ? 2 : lv <= 34 ? 3 : 4;
        return kSpeeds[type - 1][band];
    }
    if (type == 4) {
        if (lv >= 11 && lv <= 17)
            return 12;
        if (lv >= 19 && lv <= 25)
            return 14;
        if (lv >= 27 && lv <= 33)
            return 16;
        if (lv >= 35 && lv <= 40)
            return 18;
    }
    return -1; // keep the fish's own start speed
}

} // namespace

// The node may lose its last owner here, so retain() paired with autorelease() puts off its
// release until the caller is done with the pointer. One without a parent is cleaned up directly.
void GameLayer::takeOutOfPlay(df::Node* node) {
    if (!node)
        return;
    node->retain();
    node->autorelease();
    if (node->parent())
        node->removeFromParent(true);
    else
        node->cleanup();
}

// Maps a 1-based atlas number to its batch member, so 3 gives fishBatch3. The index isn't checked:
// callers must pass 1 to kFishKindCount.
df::Ref<df::SpriteBatch>& GameLayer::fishBatchOfAtlas(int atlas) {
    static df::Ref<df::SpriteBatch> GameLayer::*const kByAtlas[kFishKindCount] = {
        &GameLayer::fishBatch1,  &GameLayer::fishBatch2,  &GameLayer::fishBatch3,  &GameLayer::fishBatch4,
        &GameLayer::fishBatch5,  &GameLayer::fishBatch6,  &GameLayer::fishBatch7,  &GameLayer::fishBatch8,
        &GameLayer::fishBatch9,  &GameLayer::fishBatch10, &GameLayer::fishBatch11, &GameLayer::fishBatch12,
        &GameLayer::fishBatch13,
    };
    return this->*kByAtlas[atlas - 1];
}

// The kind's table row names the atlas, and the atlas picks the batch. An unknown kind gives null;
// the const_cast only reaches the non-const lookup, and nothing is changed through it.
df::SpriteBatch* GameLayer::batchForKind(int kind) const {
    const FishKind* k = fishKind(kind);
    return k ? const_cast<GameLayer*>(this)->fishBatchOfAtlas(k->atlas).get() : nullptr;
}

void GameLayer::spawnEnemies(int kind, int count, int side, int type, int color, bool usePoint,
                             df::Point point) {
    const FishKind* row = fishKind(kind);
    if (!row)
        return;
    df::SpriteFrameCache& cache = frameCache ? *frameCache : df::engine().frameCache();
    const std::string art = fishArt(*row, m_state.shengHuaCampaign);
    for (int i = 0; i < count; ++i) {
        FishSprite* fish = FishSprite::createFish(cache.frame(art + "1.png"), m_state.shengHuaCampaign != 0);
        if (!fish)
            continue;
        // The school's fish start their swim at different frames; the phase comes from the count
        // of fish in the sea, not from the random sequence.
        playAnimation(fish, anim_swim, art.c_str(), enemyList->count() + 3 * i);
        if (df::SpriteBatch* batch = batchForKind(kind))
            batch->addChild(fish);
        attachDangerEdge(fish);

        float speed = speedFor(type, m_state.currentLevel());
        if (speed > 0)
            fish->speed = speed;

        const float target = fishTargetScale(kind, type);
        fish->setScale(0);
        fish->runAction(df::ScaleTo::create(0.6f, target));

        if (!usePoint) {
            // All four numbers are drawn whichever side uses them, so each fish placed at an edge
            // advances the random sequence equally; dropping or reordering a draw would shift
            // later results. A draw of 130 gives 30 - 100 = -70 here.
            float offX = float(df::rand48() % 50 - 100);
            float rowY = float(df::rand48() % std::max(1, winHeight));
            float offY = float(df::rand48() % 50 - 100);
            float colX = float(df::rand48() % std::max(1, winWidth));
            switch (side) {
            case 1:
                // The offset is negative, so subtracting it goes outward: -70 puts the fish 70
                // units above the world's top. Sides 2 and 3 use it unchanged to start below the
                // bottom or left of the left edge.
                fish->setPosition(colX, worldSize.height - offY);
                break;
            case 2:
                fish->setPosition(colX, offY);
                break;
            case 3:
                fish->setPosition(offX, rowY);
                break;
            case 4:
                fish->setPosition(worldSize.width - offX, rowY);
                break;
            default:
                break;
            }
        } else {
            fish->setPosition(point);
        }

        if (type >= 1 && type <= 4)
            enemyCountBySize[type - 1] += 1;
        fish->kind = kind;
        fish->sizeClass = type;
        if (color >= 0 && color < 6) {
            const df::Color3B c = kTints[color];
            fish->runAction(df::TintTo::create(0.01f, c.r, c.g, c.b));
        }
        fish->sea = this;
        fish->activate();
        // Each add also raises the count used for the swim phase, so with 10 fish in the sea a
        // school starts at 10, 14, 18.
        enemyList->add(fish);
    }
}

void GameLayer::forgetEnemy(FishSprite* fish) {
    fish->sea = nullptr;
    enemyList->remove(fish);
}

void GameLayer::removeMinedEnemy(df::Node* node) {
    auto* fish = static_cast<FishSprite*>(node);
    if (!fish || !enemyList->contains(fish))
        return;
    // The list and the parent may hold the only other references; keep holds the fish until
    // takeOutOfPlay has run.
    df::Ref<FishSprite> keep(fish);
    if (fish->sizeClass >= 2 && fish->sizeClass <= 4)
        enemyCountBySize[fish->sizeClass - 1] -= 1;
    fish->untouchable = false;
    forgetEnemy(fish);
    takeOutOfPlay(fish);
}

void GameLayer::removeEatenByEnemy(df::Node* node) {
    auto* fish = static_cast<FishSprite*>(node);
    // Checking the list before reading the fish makes a second call for the same one do nothing,
    // so its size count can't drop twice.
    if (!fish || !enemyList->contains(fish))
        return;
    df::Ref<FishSprite> keep(fish);
    if (fish->sizeClass >= 1 && fish->sizeClass <= 3)
        enemyCountBySize[fish->sizeClass - 1] -= 1;
    fish->untouchable = false;
    forgetEnemy(fish);
    takeOutOfPlay(fish);
}
