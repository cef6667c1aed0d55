#pragma once
// Level selection: the chosen area's ten levels as five pages of two frames.
#include "engine/core/menu.hpp"
#include "engine/core/sprite.hpp"
#include "src/menus/carousel.hpp"
#include "src/menus/outside_names.hpp"
#include "src/widgets/hand_hint.hpp"

class LevelSelectLayer : public CarouselScreen {
  public:
    static constexpr float kShownScale = 1.0f;
    static constexpr float kSideScale = 0.4f;

    HandHint hint;                    // only on a first run
    df::Sprite* background = nullptr; // children of the layer (or of their frame)
    df::Size winSize;
    df::Sprite* levelPictures[10] = {};
    df::Sprite* levelLabels[10] = {};
    df::ImageMenuItem* backItem = nullptr;

    // Five pages of two frames, the even ones mirrored; Return enters the ringed level at once.
    explicit LevelSelectLayer(GameState& state)
        : CarouselScreen({5, 2, kShownScale, kSideScale, 117, 46.8f, false}, state) {}

    static LevelSelectLayer* create(GameState& state);
    static df::Scene* scene(GameState& state);
    bool init() override;

    void back(df::Object* sender);
    void onBackKey() override { back(nullptr); }

    // The frame of slot 1..10.
    df::Sprite* levelFrame(int slot) const { return strip.card(slot); }
    // The page (1..5) whose frames have their exact shown scale, or 0 while a zoom runs.
    int shownPage() const { return strip.shownPage(); }
    int ringedSlot() const { return strip.ringCard(); }
    // Level of slot 1..10 in the chosen area, and whether the running campaign has opened it.
    int levelOfSlot(int slot) const;
    bool isSlotOpen(int slot) const;

    const char* className() const override { return outside_name::kLevelSelect; }
    void describeFields(df::FieldSink& out) const override;

  private:
    void enterLevel(int levelNumber);
    // The chosen area, 1..4 (1 when none is chosen).
    int area() const;
};
