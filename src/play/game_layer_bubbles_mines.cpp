// Power-up bubbles, decorative bubbles, mouth puffs, mines and their explosions.
#include "engine/core/action.hpp"
#include "engine/core/rand48.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/audio/game_sound.hpp"
#include "src/play/bubble.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/mine.hpp"
#include "src/state/game_state.hpp"
#include <cstdlib>
#include <string>

namespace {

// Indexed by bubble kind. Kinds start at 1, so slot 0 stays null, and createBubble turns away
// anything outside 1 to 6 before reading the table.
const char* const kBubblePictures[7] = {
    nullptr,          "tx/starbubble1.png", "tx/shandianpao.png", "tx/2bei.png",
    "tx/shijian.png", "tx/yunpao.png",      "tx/fishbubble1.png",
};

// The art name of the player's fish, "" when fish_type names none.
std::string playerArtName(const GameState& state) {
    const FishKind* kind = playerFishKind(state.playerFish);
    return kind ? fishArt(*kind, state.shengHuaCampaign) : std::string();
}

// A node leaving play from inside its own callback stays alive until the frame ends.
void keepUntilFrameEnd(df::Object* o) {
    // The added reference is given back when the autorelease pool drains, so the count ends up
    // unchanged.
    o->retain();
    o->autorelease();
}

// df::rand48() % n that stays defined for a world of width 0 (missing picture); draws either way.
long randomBelow(int n) {
    long r = df::rand48();
    return n > 0 ? r % n : 0;
}

} // namespace

// --- Power-up bubbles ---

void GameLayer::createBubble(df::Point position, int kind, float scale) {
    if (kind < 1 || kind > 6 || !world || !bubbleList)
        return;
    Bubble* bubble = Bubble::create(kBubblePictures[kind], 40, 40);
    if (!bubble)
        return;
    bubble->start(m_state);
    bubble->setScale(scale);
    bubble->setPosition(position);
    bubble->bubbleKind = kind;
    // The world draws the bubble and bubbleList is what the touch and top checks walk, so whatever
    // removes a bubble must take it out of both.
    world->addChild(bubble);
    bubbleList->add(bubble);
}

void GameLayer::takeTouchedBubbles() {
    if (!player || !bubbleList)
        return;
    for (int i = 0; i < bubbleList->count(); ++i) {
        auto* bubble = bubbleList->atAs<Bubble>(i);
        // A taken bubble stays in the list while it is being swallowed; the flag keeps it from
        // being eaten again on the following ticks.
        if (bubble->taken || !FishSprite::mouthNear(player, bubble, 0))
            continue;
        // The stun flash opens at once from the middle of the window, ahead of the stun itself,
        // which waits for removeBubble.
        if (bubble->bubbleKind == 5)
            createFlash(df::Point(winWidth / 2, winHeight / 2), 2);
        std::string art = playerArtName(m_state);
        if (!art.empty())
            playAnimation(player, anim_bite, art.c_str());
        bubble->kill();
        bubble->taken = true;
        bubble->runAction(swallowInto(playerPos, 0.15f, [this](df::Node* n) { removeBubble(n); }));
        return; // at most one bubble per tick
    }
}

// Gives the reward for the bubble's kind, then removes it from the list and the world. A bubble no
// longer in the list is ignored, so a repeated call cannot reward twice.
void GameLayer::removeBubble(df::Node* node) {
    auto* bubble = static_cast<Bubble*>(node);
    if (!bubble || !bubbleList || !bubbleList->contains(bubble))
        return;
    keepUntilFrameEnd(bubble); // the list may hold the last reference
    switch (bubble->bubbleKind) {
    case 1:
        GameSound::playEffect(m_state, Effect::StarPickup);
        // The limit is tested before the addition, so progress can end above it: 10.0 becomes
        // 10.5, and the next star adds no growth but still shows its score text.
        if (growthProgress < 10.1f) {
            growthProgress += 0.5f;
            hud.showGrowth(growthProgress);
        }
        createScoreText(player, 3);
        break;
    case 2:
        GameSound::playEffect(m_state, Effect::SpeedStart);
        // Clearing the count first makes a bubble taken during a running effect start the count
        // over; the double growth and clock bubbles do the same.
        skills.speedTicks = 0;
        startSpeed();
        break;
    case 3:
        GameSound::playEffect(m_state, Effect::StarPickup);
        skills.doubleTicks = 0;
        startDoubleGrowth();
        break;
    case 4:
        GameSound::playEffect(m_state, Effect::StarPickup);
        skills.clockTicks = 0;
        startClockHold();
        break;
    case 5:
        GameSound::playEffect(m_state, Effect::StunBubble);
        stunTick = 0;
        if (enemyList) {
            for (int i = 0; i < enemyList->count(); ++i) {
                auto* fish = enemyList->atAs<FishSprite>(i);
                // An untouchable fish, such as one a mine has just hit, is already on its way out
                // and keeps its state.
                if (!fish->untouchable)
                    fish->state = state_stunned;
            }
        }
        runTimer(playtimer::kStun, &GameLayer::stunHoldTick, 1 / 30.f);
        break;
    case 6:
        GameSound::playEffect(m_state, Effect::StarPickup);
        createScoreText(player, 2);
        break;
    default:
        break;
    }
    createPuffs(m_state.currentSizeStage());
    bubbleList->remove(bubble);
    if (world)
        world->removeChild(bubble, true);
    // The bubble is out of the list and the world by now; the reference from keepUntilFrameEnd is
    // what keeps this write valid.
    bubble->taken = false;
}

void GameLayer::removeBubblesAboveWorld() {
    if (!bubbleList)
        return;
    // The index advances only when nothing was removed, because a removal moves the next bubble
    // into place i. The two loops below that remove sprites work the same way.
    for (int i = 0; i < bubbleList->count();) {
        auto* bubble = bubbleList->atAs<Bubble>(i);
        // A taken bubble finishes its swallow and its effect even above the top.
        if (!bubble->taken && bubble->y() > worldSize.height) {
            bubble->kill();
            keepUntilFrameEnd(bubble);
            bubbleList->removeAt(i);
            if (world)
                world->removeChild(bubble, true);
            continue;
        }
        ++i;
    }
}

// --- Decorative bubbles ---

void GameLayer::createDecorBubble() {
    if (!decorBubbleBatch || !decorBubbleList)
        return;
    df::Sprite* pao = df::Sprite::create("tx/paopao2.png");
    if (!pao)
        return;
    const float x = float(randomBelow(int(worldSize.width)));
    // Dividing a 31-bit draw by 2^31 gives 0 up to 1, so the scale runs from 0.1 to about 1.1; a
    // draw of 1073741824 gives 0.6.
    const float scale = float(df::rand48()) / 2147483648.0f + 0.1f;
    // Starts a full picture height below the world's bottom edge, so the bubble rises into view
    // instead of appearing there.
    pao->setPosition(x, -pao->contentSize().height);
    pao->setScale(scale);
    pao->runAction(df::FadeTo::create(0.01f, 120));
    decorBubbleBatch->addChild(pao);
    decorBubbleList->add(pao);
    runTimer(playtimer::kDecorBubbles, &GameLayer::decorBubblesTick, 1 / 30.f);
}

void GameLayer::decorBubblesTick(float) {
    if (!decorBubbleList)
        return;
    for (int i = 0; i < decorBubbleList->count(); ++i) {
        auto* pao = decorBubbleList->atAs<df::Sprite>(i);
        // A fixed step that ignores the elapsed time: 2.2 at 30 ticks a second is about 66 units a
        // second.
        pao->setPosition(pao->x(), pao->y() + 2.2f);
    }
}

void GameLayer::removeDecorBubblesAboveWorld() {
    if (!decorBubbleList)
        return;
    for (int i = 0; i < decorBubbleList->count();) {
        auto* pao = decorBubbleList->atAs<df::Sprite>(i);
        // Half the picture height is added so that the sprite has left the world, not just its
        // centre, before it goes.
        if (pao->y() > worldSize.height + pao->contentSize().height / 2) {
            keepUntilFrameEnd(pao);
            decorBubbleList->removeAt(i);
            if (decorBubbleBatch)
                decorBubbleBatch->removeChild(pao, true);
            continue;
        }
        ++i;
    }
}

// --- Mouth puffs ---

void GameLayer::createPuffs(int size) {
    if (!puffBatch || !puffList)
        return;
    df::Sprite* puff = df::Sprite::create("tx/paopao2.png");
    if (!puff)
        return;
    puff->setPosition(playerPos);
    puff->setScale(0.001f);
    // The range check also guards the index into scales. For any other size the puff gets no
    // action and keeps its tiny starting scale.
    if (size >= 1 && size <= 3) {
        // Without a player the puff drifts left, as for a fish facing left.
        const bool right = player && player->facingRight;
        const df::Point to(playerPos.x + (right ? 88.f : -88.f), playerPos.y);
        const float scales[4] = {0, 0.3f, 0.6f, 0.9f};
        puff->runAction(
            df::Spawn::create(df::MoveTo::create(0.26f, to), df::ScaleTo::create(0.26f, scales[size])));
    }
    runTimer(playtimer::kPuffs, &GameLayer::puffsTick, 1 / 30.f);
    puffBatch->addChild(puff);
    puffList->add(puff);
}

void GameLayer::puffsTick(float) {
    if (!puffList)
        return;
    for (int i = 0; i < puffList->count();) {
        auto* puff = puffList->atAs<df::Sprite>(i);
        // Lifts the puff by about 186 units a second, on top of the sideways action from
        // createPuffs.
        puff->setPosition(puff->x(), puff->y() + 6.2f);
        if (puff->y() > puff->contentSize().height + 640) {
            keepUntilFrameEnd(puff);
            puffList->removeAt(i);
            if (puffBatch)
                puffBatch->removeChild(puff, true);
            continue;
        }
        ++i;
    }
}

// --- Mines ---

void GameLayer::createMine() {
    if (!mainBatch || !mineList || !frameCache)
        return;
    Mine* mine = Mine::create(frameCache->frame("mine.png"));
    if (!mine)
        return;
    mine->start(worldSize.height, m_state);
    // Mines enter at the top edge of the world at a random x, or at x 0 when the world has no
    // width.
    mine->setPosition(float(randomBelow(int(worldSize.width))), worldSize.height);
    mainBatch->addChild(mine);
    mineList->add(mine);
}

// Tests each mine against the player first, then against the enemies, so one mine can hit both in
// the same tick.
void GameLayer::explodeTouchedMines() {
    if (!mineList)
        return;
    for (int i = 0; i < mineList->count(); ++i) {
        auto* mine = mineList->atAs<Mine>(i);
        const df::Point at = mine->position();
        bool exploded = false;
        if (player && !invincible && FishSprite::mouthNear(player, mine, 0)) {
            GameSound::playEffect(m_state, Effect::MineExplode);
            createFlash(at, 3);
            growthProgress = 0;
            hud.showGrowth(growthProgress);
            createPraise(6, at);
            playerDying = true;
            invincibleTicks = 0;
            // While this is set, the test above passes over the player, so another mine touched in
            // the same loop does not hit again.
            invincible = true;
            losePlayer();
            exploded = true;
        }
        if (enemyList) {
            for (int j = 0; j < enemyList->count(); ++j) {
                auto* fish = enemyList->atAs<FishSprite>(j);
                // Enemies of size class 1 or less swim through mines without setting them off.
                if (fish->sizeClass <= 1 || !FishSprite::mouthNear(fish, mine, 0))
                    continue;
                GameSound::playEffect(m_state, Effect::MineExplode);
                createFlash(at, 3);
                // A fish that is already untouchable still sets off the mine, but its removal is
                // not queued a second time.
                if (!fish->untouchable) {
                    fish->untouchable = true;
                    fish->runAction(df::CallFuncN::create([this](df::Node* n) { removeMinedEnemy(n); }));
                }
                exploded = true;
            }
        }
        // Each enemy gets its own blast, but the mine goes once.
        if (exploded)
            mine->runAction(df::CallFuncN::create([this](df::Node* n) { removeMine(n); }));
    }
}

// The membership test makes repeated calls harmless, and it comes before the cast to Mine because
// the list holds mines.
void GameLayer::removeMine(df::Node* node) {
    if (!node || !mineList || !mineList->contains(node))
        return;
    keepUntilFrameEnd(node);
    // The mine outlives its removal until the frame ends, so its own update is stopped first.
    static_cast<Mine*>(node)->unschedule("update");
    mineList->remove(node);
    if (mainBatch)
        mainBatch->removeChild(node, true);
}

// Called by the last step of the blast's sequence, once its frames have played.
void GameLayer::removeExplosion(df::Node* node) {
    if (!node || !particleList || !particleList->contains(node))
        return;
    keepUntilFrameEnd(node);
    particleList->remove(node);
    if (explosionBatch)
        explosionBatch->removeChild(node, true);
}

// --- Stun flash and explosions ---

void GameLayer::createFlash(df::Point position, int kind) {
    // Kind 2 is the growing stun wave and kind 3 a mine's blast; other kinds do nothing.
    if (kind == 2) {
        if (!stunBubbleBatch)
            return;
        df::Sprite* flash = df::Sprite::create("tx/stunbubble1.png");
        if (!flash)
            return;
        flash->setPosition(position);
        flash->setScale(0.01f);
        stunBubbleBatch->addChild(flash);
        // stunWaveTick grows the sprite through this handle, so it must be set for the wave to
        // spread.
        stunWave = flash;
        runTimer(playtimer::kStunWave, &GameLayer::stunWaveTick, 1 / 60.f);
    } else if (kind == 3) {
        if (!explosionBatch || !particleList || !frameCache)
            return;
        df::Sprite* blast = df::Sprite::createWithFrame(frameCache->frame("bz1.png"));
        if (!blast)
            return;
        std::vector<df::SpriteFrame*> frames;
        for (int i = 1; i <= 7; ++i) {
            std::string name = "bz" + std::to_string(i) + ".png";
            // Missing frames are skipped, which shortens the blast. With all seven it lasts 0.56 s
            // before it is removed.
            if (df::SpriteFrame* f = frameCache->frame(name))
                frames.push_back(f);
        }
        blast->runAction(
            df::Sequence::create(df::Animate::create(df::Animation::create(frames, 0.08f)),
                                 df::CallFuncN::create([this](df::Node* n) { removeExplosion(n); })));
        blast->setPosition(position);
        explosionBatch->addChild(blast);
        particleList->add(blast);
    }
}

// The scale equals the tick count, from 1 up to 51. The 51st tick, after about 0.85 s, clears the
// batch, drops the handle, zeroes the count for the next wave and stops the timer.
void GameLayer::stunWaveTick(float) {
    stunWaveTicks += 1;
    if (stunWave)
        stunWave->setScale(stunWaveTicks);
    if (stunWaveTicks > 50) {
        if (stunBubbleBatch)
            stunBubbleBatch->removeAllChildren(true);
        stunWave.reset();
        stunWaveTicks = 0;
        unschedule(playtimer::kStunWave);
    }
}
