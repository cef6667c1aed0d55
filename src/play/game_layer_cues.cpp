// What a player reads at a glance: a thick, spiked, softly pulsing warm rim under every fish that
// can eat them now (stronger while it is within reach; fish they may eat carry none, so the two
// differ by shape, not only by colour), a halo under their own fish, and that fish's own colours
// kept through a power-up tint. Nothing here touches the game's state or its random sequence: the
// pulse follows the engine's frame count.
#include "engine/core/scene_manager.hpp"
#include "src/play/game_layer.hpp"
#include "src/state/game_state.hpp"
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr int kEdgeTag = 9101, kHaloTag = 9102, kTrueColoursTag = 9103;
// The every-frame timer that keeps a cue on its fish's frame.
constexpr const char* kFollowTimer = "followFish";
// Share of the untinted picture laid over a tinted player: enough to keep its markings.
constexpr float kTrueColourShare = 0.45f;

df::SpriteFrameCache& cacheOf(df::SpriteFrameCache* own) {
    return own ? *own : df::engine().frameCache();
}

// Keeps `follower` on the frame `prefix` + the fish's frame, mirrored like the fish.
void follow(df::SpriteFrameCache& cache, df::Sprite* follower, const FishSprite* fish, const char* prefix) {
    const df::SpriteFrame* shown = fish->displayFrame();
    if (!shown)
        return;
    const std::string want = prefix + shown->name();
    if (!follower->displayFrame() || follower->displayFrame()->name() != want)
        if (df::SpriteFrame* f = cache.frame(want))
            follower->setDisplayFrame(f);
    follower->setFlipX(fish->isFlipX());
}

// The rim's colour and opacity: amber, pulsing slowly and softly; within reach red-orange, brighter
// at its faintest than the far rim at its brightest, pulsing faster.
constexpr df::Color3B kRimFarColour{255, 140, 0}, kRimNearColour{255, 56, 16};
constexpr int kRimFarLow = 170, kRimFarHigh = 225, kRimNearLow = 225, kRimNearHigh = 255;
constexpr int kRimFarPeriod = 72, kRimNearPeriod = 30; // frames: 1.2 s and half a second
// Within reach: the gap between the two fish's boxes is at most this many design units.
constexpr float kReach = 90;

std::uint8_t pulse(std::uint64_t frame, int period, int low, int high) {
    const double phase = double(frame % std::uint64_t(period)) / period;
    const double wave = 0.5 - 0.5 * std::cos(phase * 2 * std::numbers::pi);
    return std::uint8_t(std::lround(low + (high - low) * wave));
}

float gapBetween(const df::Rect& a, const df::Rect& b) {
    const float dx =
        std::max({0.0f, a.origin.x - (b.origin.x + b.size.width), b.origin.x - (a.origin.x + a.size.width)});
    const float dy = std::max(
        {0.0f, a.origin.y - (b.origin.y + b.size.height), b.origin.y - (a.origin.y + a.size.height)});
    return df::hypotExact(dx, dy);
}

// Keeps a shown cue on its fish's frame and facing in every frame from now on, not only at the play's
// ticks: the swim animation steps every frame and the fish turns in its own timer, and a cue a frame
// behind shows as a stray outline where the fins were. Scheduled once the fish is under way, so that
// the cue's timer runs after the fish's own in each frame (timers run in the order they were made).
void keepFollowing(df::SpriteFrameCache& cache, df::Sprite* cue, const char* prefix) {
    follow(cache, cue, static_cast<const FishSprite*>(cue->parent()), prefix);
    if (cue->isScheduled(kFollowTimer))
        return;
    cue->schedule(kFollowTimer, [&cache, cue, prefix](float) {
        if (cue->isVisible() && cue->parent())
            follow(cache, cue, static_cast<const FishSprite*>(cue->parent()), prefix);
    });
}

void centreOn(df::Node* child, const df::Node* parent) {
    child->setPosition(parent->contentSize().width / 2, parent->contentSize().height / 2);
}

} // namespace

void GameLayer::attachDangerEdge(FishSprite* fish) {
    if (!fish || !fish->displayFrame())
        return;
    df::SpriteFrame* f = cacheOf(frameCache).frame("edge_" + fish->displayFrame()->name());
    df::Sprite* edge = df::Sprite::createWithFrame(f);
    if (!edge)
        return;
    centreOn(edge, fish);
    edge->setVisible(false);
    fish->addChild(edge, -1, kEdgeTag);
}

void GameLayer::markPlayer() {
    if (!player)
        return;
    df::Sprite* halo = df::Sprite::create("tx/halo.png");
    centreOn(halo, player);
    player->addChild(halo, -1, kHaloTag);
    if (df::Sprite* own = df::Sprite::createWithFrame(player->displayFrame())) {
        centreOn(own, player);
        own->setVisible(false);
        player->addChild(own, 1, kTrueColoursTag);
    }
}

bool GameLayer::canEatPlayer(const FishSprite* enemy) const {
    return enemy && enemy->sizeClass > m_state.currentSizeStage() && !invincible && !enemy->untouchable;
}

void GameLayer::updateCues() {
    df::SpriteFrameCache& cache = cacheOf(frameCache);
    const std::uint64_t frame = df::engine().frameCount();
    for (int i = 0; i < enemyList->count(); ++i) {
        auto* fish = enemyList->atAs<FishSprite>(i);
        auto* edge = fish ? static_cast<df::Sprite*>(fish->getChildByTag(kEdgeTag)) : nullptr;
        if (!edge)
            continue;
        const bool danger = canEatPlayer(fish);
        edge->setVisible(danger);
        if (!danger)
            continue;
        keepFollowing(cache, edge, "edge_");
        const bool near = player && gapBetween(fish->boundingBox(), player->boundingBox()) <= kReach;
        edge->setColor(near ? kRimNearColour : kRimFarColour);
        edge->setOpacity(near ? pulse(frame, kRimNearPeriod, kRimNearLow, kRimNearHigh)
                              : pulse(frame, kRimFarPeriod, kRimFarLow, kRimFarHigh));
    }
    if (player) {
        if (auto* halo = static_cast<df::Sprite*>(player->getChildByTag(kHaloTag)))
            halo->setOpacity(player->opacity());
        if (auto* own = static_cast<df::Sprite*>(player->getChildByTag(kTrueColoursTag))) {
            const df::Color3B c = player->color();
            const bool tinted = c.r != 255 || c.g != 255 || c.b != 255;
            own->setVisible(tinted);
            if (tinted) {
                keepFollowing(cache, own, "");
                own->setOpacity(std::uint8_t(float(player->opacity()) * kTrueColourShare));
            }
        }
    }
}
