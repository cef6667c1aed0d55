#pragma once
// The control-scheme dialog stacked over the frozen main menu.
#include "engine/core/layer.hpp"
#include "src/menus/outside_names.hpp"
#include "src/state/game_state.hpp"

class MainMenu;

class SchemeSelectLayer : public df::Layer {
  public:
    // nullptr when the layer cannot be set up. Autoreleased.
    SchemeSelectLayer(GameState& state, MainMenu* menu) : m_state(state), m_menu(menu) {}
    // Over `menu` (nullptr: shown alone, where closing it does nothing). Autoreleased.
    static SchemeSelectLayer* create(GameState& state, MainMenu* menu = nullptr);
    // A new scene holding only the dialog (for the scene registry; the game stacks it instead).
    static df::Scene* scene(GameState& state);
    bool init() override;

    // The close button and the back key: back to the main menu under the dialog.
    void onClose(df::Object* sender);
    void onBackKey() override { onClose(nullptr); }

    const char* className() const override { return outside_name::kSchemeSelect; }
    void describeFields(df::FieldSink&) const override {}

  private:
    GameState& m_state;
    MainMenu* m_menu; // a sibling in the same scene, which goes with it
    void choose(int scheme);
};
