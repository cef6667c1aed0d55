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

// The last move of something swallowed (a fish, a bubble): to `mouth` while it shrinks to nothing
// over `seconds`, then `done` with the swallowed node. Autoreleased.
df::Action* swallowInto(df::Point mouth, float seconds, std::function<void(df::Node*)> done);

// What every fish is, the play fish and the main menu's alike: a sprite showing its kind's frames,
// with the fields below (in this order in dumps), swimming cruise steps in its direction.
class SwimmingFish : public df::Sprite {
  public:
    int sizeClass = 1;
    bool facingRight = false;
    float speed = 2.0f;
    int state = state_pick;
    int stateTicks = 0;
    int direction = 0;
    int kind = 0;
    bool untouchable = false;
    int guardTicks = 0;

    // A new fish of class Fish showing `frame`, its fields reset; nullptr when frame is null.
    // Autoreleased.
    // A fish of the second campaign starts untouchable.
    template <class Fish> static Fish* createShowing(df::SpriteFrame* frame, bool secondCampaign);
    // The values of a new fish; the direction is drawn from df::rand48.
    void resetFields(bool secondCampaign);
    // Frames "%s%d.png" (".jpg" when jpg) of name for indices first .. end-1, from the frame cache.
    static df::Animation* animationWithSingleFrames(const char* name, int first, int end, float delay,
                                                    bool jpg);

    // Starts the behaviour tick (every 1/30 s).
    void activate();
    // The behaviour tick: play's enemies and the menu's fish each have their own.
    virtual void behaviourTick(float dt) = 0;
    // In the second campaign a new fish cannot be touched until its 16th tick.
    void wearOffGuard(bool secondCampaign);

    // One cruise step in `direction` (dir_left .. dir_downRight) at its speed, facing the way it
    // swims; dir_stay, or any other value, leaves it where it is.
    void swim(int toward);
    // The cruise step in its own direction.
    void cruiseStep() { swim(direction); }
    // The mouth box of `a` (a third of its scaled width, on the side it faces, half its height)
    // against the scaled body of `b`; the margin widens only the axis on which the centres are
    // compared.
    static bool mouthNear(const SwimmingFish* a, const df::Sprite* b, float margin);

    void describeFields(df::FieldSink& out) const override;
};

template <class Fish> Fish* SwimmingFish::createShowing(df::SpriteFrame* frame, bool secondCampaign) {
    if (!frame)
        return nullptr;
    auto* fish = new Fish();
    if (!fish->init()) {
        fish->release();
        return nullptr;
    }
    fish->setDisplayFrame(frame);
    fish->resetFields(secondCampaign);
    fish->autorelease();
    return fish;
}

class FishSprite;
struct GameState;

// What an enemy fish looks at to choose its moves. The play scene hands itself to each enemy it
// makes and takes itself back when the enemy leaves play or the scene goes: a fish held past
// either has no sea and stands still.
class FishSea {
  public:
    // The player's fish, or nullptr when there is none.
    virtual FishSprite* playerFish() const = 0;
    virtual bool playerInvincible() const = 0;
    // The world the fish swim in; they turn back beyond its edges.
    virtual df::Size seaSize() const = 0;
    // The campaign, level and size stage being played.
    virtual const GameState& seaState() const = 0;

  protected:
    ~FishSea() = default;
};

// The player's fish and the enemies in play.
class FishSprite : public SwimmingFish {
  public:
    // nullptr when frame is null.
    static FishSprite* createFish(df::SpriteFrame* frame, bool secondCampaign);

    // --- Behaviour (enemies only) ---
    // Where an enemy swims, or nullptr (the player's fish, one out of play).
    FishSea* sea = nullptr;
    void behaviourTick(float dt) override;
    void chasePlayer();
    void fleePlayer();
    // Body-to-body proximity.
    static bool bodiesNear(df::Sprite* a, df::Sprite* b, float margin);

    const char* className() const override { return "FishSprite"; }
};
