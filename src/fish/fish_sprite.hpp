#pragma once
// The fish of the sea: the player's fish and every enemy fish in play, and the main menu's fish.
// The enemies' behaviour tick is play's own (src/play/fish_behaviour.cpp).
#include "engine/core/action.hpp"
#include "engine/core/sprite.hpp"
#include "src/fish/fish_kinds.hpp"
#include <functional>

enum Fish_color {
    color_red = 0,
    color_green = 1,
    color_blue = 2,
    color_yellow = 3,
    color_magenta = 4,
    color_cyan = 5,
    color_none = 6,
};

enum fish_animations {
    anim_swim = 0,
    anim_bite = 1,
};

enum fish_state {
    state_pick = 0,
    state_cruise = 1,
    state_flee = 2,
    state_chase = 3,
    state_stunned = 4,
};

enum fish_direction {
    dir_left = 0,
    dir_upLeft = 1,
    dir_downLeft = 2,
    dir_right = 3,
    dir_upRight = 4,
    dir_downRight = 5,
    dir_stay = 6,
};

// The mouth box of `a` (a third of its scaled width, on the side it faces, half its height) against
// the scaled body of `b`; the margin widens only the axis on which the centres are compared.
// Shared by the play fish and the main menu's fish.
bool mouthTouches(const df::Sprite* a, bool aFacingRight, const df::Sprite* b, float margin);

// One cruise step of a fish in `direction` (dir_left .. dir_downRight) at its speed, facing the way
// it swims; dir_stay, or any other value, leaves it where it is. The play fish and the main
// menu's fish swim with it.
void swimInDirection(df::Sprite* sprite, struct FishFields& fish, int direction);

// The last move of something swallowed (a fish, a bubble): to `mouth` while it shrinks to nothing
// over `seconds`, then `done` with the swallowed node. Autoreleased.
df::Action* swallowInto(df::Point mouth, float seconds, std::function<void(df::Node*)> done);

// The fields every fish carries, the play fish and the main menu's alike, in this order.
struct FishFields {
    int sizeClass = 1;
    bool facingRight = false;
    float speed = 2.0f;
    int state = state_pick;
    int stateTicks = 0;
    int direction = 0;
    int kind = 0;
    bool untouchable = false;
    int guardTicks = 0;

    // The values of a new fish; the direction is drawn from df::rand48.
    void resetFishFields();
    void describeFishFields(df::FieldSink& out) const;
};

// A new fish of class Fish showing `frame`, its fields reset; nullptr when frame is null. Autoreleased.
template <class Fish> Fish* createFishFromFrame(df::SpriteFrame* frame) {
    if (!frame)
        return nullptr;
    auto* fish = new Fish();
    if (!fish->init()) {
        fish->release();
        return nullptr;
    }
    fish->setDisplayFrame(frame);
    fish->FishInit();
    fish->autorelease();
    return fish;
}

class FishSprite : public df::Sprite, public FishFields {
  public:
    // nullptr when frame is null.
    static FishSprite* createFish(df::SpriteFrame* frame);
    void FishInit();
    // Frames "%s%d.png" (".jpg" when jpg) of name for indices first .. end-1, from the frame cache.
    static df::Animation* animationWithSingleFrames(const char* name, int first, int end, float delay,
                                                    bool jpg);

    // --- Behaviour (enemies only) ---
    void activate();
    void doRandomAction(float dt);
    void NormalMove();
    void FollowMe();
    void EvadeMe();
    void moveLeft();
    void moveRight();
    void moveUpLeft();
    void moveUpRight();
    void moveDownLeft();
    void moveDownRight();
    void onStay();
    // Body-to-body proximity.
    static bool EvadeRect(df::Sprite* a, df::Sprite* b, float margin);
    // Mouth of a (a FishSprite; its facing picks the side) to body of b.
    static bool EvadeRect1(FishSprite* a, df::Sprite* b, float margin);

    const char* className() const override { return "FishSprite"; }
    void describeFields(df::FieldSink& out) const override;
};
