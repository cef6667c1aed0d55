#pragma once
// The fish of the main menu's aquarium: the play fish's twin that only cruises and turns at the
// fixed edges of the 800 x 480 design screen.
#include "engine/core/action.hpp"
#include "engine/core/sprite.hpp"
#include "src/app/game_app.hpp"
#include "src/fish/fish_sprite.hpp"

enum enemy_zhonglei2 {
    menu_brineShrimp = 0,
    menu_lion = 2,
    menu_pufferFish = 4,
    menu_angelFish = 6,
    menu_orca = 9,
    menu_shark = 11,
};

enum fish_animations2 {
    anim2_swim = 0,
    anim2_bite = 1,
};

class FishSprite1 : public df::Sprite, public FishFields {
  public:
    // Behaviour states and cruise directions share their numbers with the play fish.
    static constexpr int kStatePick = 0;
    static constexpr int kStateCruise = 1;
    static constexpr int kDirLeft = 0, kDirUpLeft = 1, kDirDownLeft = 2, kDirRight = 3, kDirUpRight = 4,
                         kDirDownRight = 5, kDirStay = 6;
    // Edge turning uses the design resolution, not the window.
    static constexpr float kScreenWidth = GameApp::kDesignWidth, kScreenHeight = GameApp::kDesignHeight;

    // nullptr when frame is null. Autoreleased.
    static FishSprite1* createFish(df::SpriteFrame* frame);
    void FishInit();
    // Frames "%s%d.png" (".jpg" when jpg) of name for indices first .. end-1, from the frame cache.
    static df::Animation* animationWithSingleFrames(const char* name, int first, int end, float delay,
                                                    bool jpg);

    // Starts the cruise tick (every 1/30 s).
    void activate();
    void doRandomAction(float dt);
    void NormalMove();
    void moveLeft();
    void moveRight();
    void moveUpLeft();
    void moveUpRight();
    void moveDownLeft();
    void moveDownRight();
    void onStay();
    // Mouth box of a (on the side it faces) against the body of b; margin widens the compared axis.
    static bool EvadeRect1(FishSprite1* a, FishSprite1* b, float margin);

    const char* className() const override { return "FishSprite1"; }
    void describeFields(df::FieldSink& out) const override;
};
