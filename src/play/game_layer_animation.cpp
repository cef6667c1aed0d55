/*
 * Starts a fish's swim or bite animation from a small table of frame ranges, delays and repeat
 * flags. The frames are fetched by name through FishSprite, rotated when a phase asks for a later
 * start, and run on the fish once or forever.
 */
#include "src/play/game_layer.hpp"
#include <iterator>
#include <vector>

namespace {
struct AnimationRow {
    int first, last;
    float delay;
    bool forever;
};
// Indexed by the animation number, so the rows must keep the order of the anim_ constants.
constexpr AnimationRow kAnimations[] = {
    {1, 7, 0.15f, true},   // anim_swim
    {8, 12, 0.05f, false}, // anim_bite
};
} // namespace

void GameLayer::playAnimation(FishSprite* fish, int animation, const char* name, int phase) {
    if (!fish || animation < 0 || animation >= int(std::size(kAnimations)))
        return;
    const AnimationRow& row = kAnimations[animation];
    df::Animation* frames =
        FishSprite::animationWithSingleFrames(name, row.first, row.last + 1, row.delay, false);
    // An animation without frames has no length; repeating it forever would never finish a frame.
    if (frames->frames().empty())
        return;
    // With 7 frames, phase 9 starts at index 2 and plays 2 to 6, then 0 and 1. The phase must not
    // be negative.
    if (phase % int(frames->frames().size()) != 0) {
        std::vector<df::SpriteFrame*> turned;
        const int n = int(frames->frames().size());
        for (int i = 0; i < n; ++i)
            turned.push_back(frames->frames()[(i + phase) % n].get());
        frames = df::Animation::create(turned, row.delay);
    }
    frames->setDelayPerFrame(row.delay);
    df::Action* animate = df::Animate::create(frames);
    fish->runAction(row.forever ? static_cast<df::Action*>(df::RepeatForever::create(animate)) : animate);
}
