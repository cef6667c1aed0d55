/*
 * Gives a fish its starting values, its timer and its frame animations, and writes its fields to
 * dumps. Creation resets the fields but starts no timer, so behaviourTick runs only once activate
 * has been called. The guard of a second-campaign fish is set by the reset and counted down by
 * calls to wearOffGuard, one count a call.
 */
#include "src/fish/fish_sprite.hpp"
#include "engine/core/field_sink.hpp"
#include "engine/core/rand48.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/state/game_state.hpp"
#include <cstdio>
#include <cstdlib>
#include <vector>

FishSprite* FishSprite::createFish(df::SpriteFrame* frame, bool secondCampaign) {
    return createShowing<FishSprite>(frame, secondCampaign);
}

void SwimmingFish::resetFields(bool secondCampaign) {
    sizeClass = 1;
    facingRight = false;
    speed = 2.0f;
    state = state_pick;
    stateTicks = 0;
    // The remainder of six leaves out dir_stay (6), so a new fish gets a direction to swim in.
    // Each reset uses up one draw of the generator, so adding or dropping a reset shifts the draws
    // after it.
    direction = int(df::rand48() % 6);
    kind = 0;
    untouchable = secondCampaign;
    guardTicks = 0;
}

void SwimmingFish::activate() {
    // Under its old name: the dump lists each node's timers by name, and scripts and kept dumps
    // read it.
    schedule(
        "doRandomAction", [this](float dt) { behaviourTick(dt); }, 1.0f / 30.0f);
}

void SwimmingFish::wearOffGuard(bool secondCampaign) {
    if (secondCampaign) {
        guardTicks += 1;
        // Counts 1 to 15 keep the guard; the 16th call makes it 16, clears the guard and starts
        // the count again from 0.
        if (guardTicks > 15) {
            untouchable = false;
            guardTicks = 0;
        }
    }
}

df::Animation* SwimmingFish::animationWithSingleFrames(const char* name, int first, int end, float delay,
                                                       bool jpg) {
    df::SpriteFrameCache& cache = df::engine().frameCache();
    std::vector<df::SpriteFrame*> frames;
    char buf[256];
    for (int i = first; i < end; ++i) {
        // A null name becomes an empty stem, because null for %s is undefined. With first 1 and
        // end 8 the names run from 1 to 7.
        std::snprintf(buf, sizeof buf, jpg ? "%s%d.jpg" : "%s%d.png", name ? name : "", i);
        // A missing frame is recorded by the cache and left out of the animation.
        if (df::SpriteFrame* f = cache.frame(buf))
            frames.push_back(f);
    }
    return df::Animation::create(frames, delay);
}

void SwimmingFish::describeFields(df::FieldSink& out) const {
    out.field("sizeClass", sizeClass);
    out.field("facingRight", facingRight);
    out.field("speed", speed);
    out.field("state", state);
    out.field("stateTicks", stateTicks);
    out.field("direction", direction);
    out.field("kind", kind);
    out.field("untouchable", untouchable);
    out.field("guardTicks", guardTicks);
}
