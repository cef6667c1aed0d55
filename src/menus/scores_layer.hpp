#pragma once
// The best-scores page: the ten saved score slots, highest first, and a back button (or the back
// key) to a new main menu, like the help and about pages.
#include "engine/core/label.hpp"
#include "engine/core/layer.hpp"
#include "engine/core/menu.hpp"
#include "src/menus/help_about.hpp"
#include <array>

class ScoresLayer : public MenuPage {
  public:
    using MenuPage::MenuPage;
    static ScoresLayer* create(GameState& state);
    static df::Scene* scene(GameState& state);
    bool init() override;
    void onBackKey() override;
    void addWatchButton(int row, int slot, float y);
    const char* className() const override { return outside_name::kScores; }
    void describeFields(df::FieldSink&) const override {}

    // Row r (0 = best): its rank and score texts; a slot never written shows a dash.
    std::array<df::Label*, 10> rankLabels{};
    std::array<df::Label*, 10> scoreLabels{};
    // Row r's "Watch" button, where the launcher kept the replay of that game (else nullptr).
    std::array<df::TextMenuItem*, 10> watchItems{};
};
