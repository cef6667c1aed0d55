#pragma once
// The help and about pages: one picture each and a back button to a new main menu.
#include "engine/core/layer.hpp"
#include "src/menus/outside_names.hpp"
#include "src/state/game_state.hpp"

// A page of the main menu's that its back button and the back key leave for a new main menu.
class MenuPage : public df::Layer {
  public:
    explicit MenuPage(GameState& state) : m_state(state) {}
    // Back to a freshly built main menu.
    void backToMenu();

  protected:
    // The picture, centred, and the back button.
    void buildPage(const char* picture);
    GameState& m_state;
};

class HelpLayer : public MenuPage {
  public:
    using MenuPage::MenuPage;
    static HelpLayer* create(GameState& state);
    static df::Scene* scene(GameState& state);
    bool init() override;
    void onBackKey() override { backToMenu(); }
    const char* className() const override { return outside_name::kHelp; }
    void describeFields(df::FieldSink&) const override {}
};

class AboutLayer : public MenuPage {
  public:
    using MenuPage::MenuPage;
    static AboutLayer* create(GameState& state);
    static df::Scene* scene(GameState& state);
    bool init() override;
    void onBackKey() override { backToMenu(); }
    const char* className() const override { return "AboutLayer"; }
    void describeFields(df::FieldSink&) const override {}
};
