#pragma once
// The fish of the main menu's aquarium: a swimming fish that only cruises and turns at the fixed
// edges of the 800 x 480 design screen.
#include "engine/core/action.hpp"
#include "engine/core/sprite.hpp"
#include "src/fish/fish_sprite.hpp"
#include "src/menus/outside_names.hpp"
#include "src/widgets/design_size.hpp"

struct GameState;

class MenuFish : public SwimmingFish {
  public:
    // Edge turning uses the design resolution, not the window.
    static constexpr float kScreenWidth = kDesignWidth, kScreenHeight = kDesignHeight;

    // nullptr when frame is null. Autoreleased.
    // The fish keeps `state`: its campaign decides whether the fish is guarded at each tick.
    static MenuFish* createFish(df::SpriteFrame* frame, const GameState& state);

    // Cruises and turns at the screen's edges.
    void behaviourTick(float dt) override;

    const char* className() const override { return outside_name::kMenuFish; }

  private:
    const GameState* m_state = nullptr;
};
