#pragma once
// Fish selection: five player fish swaying in bubbles, a back button and the first-run hint.
#include "engine/core/layer.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/sprite.hpp"
#include "src/menus/outside_names.hpp"
#include "src/state/game_state.hpp"
#include "src/widgets/hand_hint.hpp"

class FishSelectLayer : public df::Layer {
  public:
    HandHint hint;                        // only on a first run
    df::ImageMenuItem* fishItems[5] = {}; // owned by fishMenus
    int wobbleBack[5] = {};
    df::Menu* fishMenus[5] = {}; // children of the layer

    explicit FishSelectLayer(GameState& state) : m_state(state) {}
    static FishSelectLayer* create(GameState& state);
    static df::Scene* scene(GameState& state);
    bool init() override;

    // Every frame: the fish buttons sway sideways.
    void update(float dt);
    void back(df::Object* sender);
    void onBackKey() override { back(nullptr); }

    const char* className() const override { return outside_name::kFishSelect; }
    void describeFields(df::FieldSink& out) const override;
    // Keys start on the first fish rather than on the back button.
    df::Node* defaultFocus() override;

  private:
    GameState& m_state;
    int returnFish = 0;
    void choose(int fish);
};
