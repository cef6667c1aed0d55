#pragma once
// Sea-area selection: four cards in a strip the player swipes through.
#include "engine/core/sprite.hpp"
#include "src/menus/carousel.hpp"
#include "src/menus/outside_names.hpp"
#include "src/widgets/hand_hint.hpp"

class AreaSelectLayer : public CarouselScreen {
  public:
    static constexpr float kSelectedScale = 1.3f;

    HandHint hint; // only on a first run
    df::Size winSize;

    // One area a page; Return waits for the card to come to the middle.
    explicit AreaSelectLayer(GameState& state)
        : CarouselScreen({4, 1, kSelectedScale, 1.0f, 0, 0, true}, state) {}

    static AreaSelectLayer* create(GameState& state);
    static df::Scene* scene(GameState& state);
    bool init() override;

    void back(df::Object* sender);
    void onBackKey() override { back(nullptr); }

    df::Sprite* card(int k) const { return strip.card(k); }
    // The card (1..4) at its exact selected scale, or 0 while a zoom runs.
    int selectedCard() const { return strip.shownPage(); }
    // The campaign's progress has opened area 1..4.
    bool isAreaUnlocked(int area) const;
    int ringedCard() const { return strip.ringCard(); }

    const char* className() const override { return outside_name::kAreaSelect; }
    void describeFields(df::FieldSink& out) const override;
};
