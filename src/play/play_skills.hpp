#pragma once
// The state of the skills and of the timed effects the bubbles give: each effect's count, flag and
// picture, and each skill button's lock. The play layer owns this part and runs its timers (their
// names are what the dump shows for them); game_layer_skills.cpp is what the skills do.
#include "engine/core/sprite.hpp"

struct PlaySkills {
    template <class T> using Ref = df::Ref<T>;

    // Each skill button's lock, 100 when free, counting down while locked (speed, growth, invincibility).
    float skillPercent1 = 0, skillPercent2 = 0, skillPercent3 = 0;
    // Speed: ticks since it began, 0 when idle.
    Ref<df::Sprite> speedEffect;
    int speedTicks = 0;
    // Growth: ticks since it began, 0 when idle; the size stage goes back down after its warning.
    Ref<df::Sprite> growthEffect;
    int growthSkillActive = 0;
    Ref<df::Sprite> invincibleEffect;
    // The double-growth bubble.
    Ref<df::Sprite> doubleEffect;
    int doubleTicks = 0;
    bool doubleGrowth = false;
    // The clock bubble: the level clock holds while it runs.
    Ref<df::Sprite> clockEffect;
    int clockTicks = 0;
    bool clockFrozen = false;
};
