#pragma once
// The fish of the main menu's aquarium: a swimming fish that only cruises and turns at the fixed
// edges of the 800 x 480 design screen.
#include "engine/core/action.hpp"
#include "engine/core/sprite.hpp"
#include "src/fish/fish_sprite.hpp"
#include "src/menus/outside_names.hpp"
#include "src/widgets/design_size.hpp"

class MenuFish : public SwimmingFish {
  public:
    // Edge turning uses the design resolution, not the window.
    static constexpr float kScreenWidth = kDesignWidth, kScreenHeight = kDesignHeight;

    // nullptr when frame is null. Autoreleased.
    static MenuFish* createFish(df::SpriteFrame* frame);

    // Cruises and turns at the screen's edges.
    void behaviourTick(float dt) override;

    const char* className() const override { return outside_name::kMenuFish; }
};
