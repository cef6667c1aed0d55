#pragma once
// Sea-area selection: four cards in a strip the player swipes through.
#include "engine/core/layer.hpp"
#include "engine/core/sprite.hpp"

class XuanBGLayer : public df::Layer {
  public:
    static constexpr float kSelectedScale = 1.3f;
    static constexpr float kCardGap = 345;

    df::Ref<df::Sprite> handSprite;      // only with the hint
    df::Ref<df::Sprite> handPressSprite; // only with the hint
    df::Sprite* areaCards[4] = {};       // children of the layer
    df::Size winSize;
    df::Point touchStart;
    float slideTime = 0;
    df::Sprite* pageDot = nullptr; // child of the layer

    static XuanBGLayer* create();
    static df::Scene* scene();
    bool init() override;

    void xuan1();
    void xuan2();
    void xuan3();
    void xuan4();
    void back(df::Object* sender);
    void onBackKey() override { back(nullptr); }
    static df::Rect atlasRect(const df::Sprite* sprite);
    void shou_stop(df::Node* node);

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(df::Touch& t) override;
    void onTouchMoved(df::Touch& t) override;
    void onTouchEnded(df::Touch& t) override;
    // Left / Right step the cards as a swipe, Return / A taps the selected one (swipe::keyUse).
    bool onKey(df::Key key, bool down) override;
    df::Node* defaultFocus() override;

    // The card (1..4) at its exact selected scale, or 0 while a zoom runs.
    int selectedCard() const;
    // The campaign's progress has opened area 1..4.
    static bool isAreaUnlocked(int area);
    // The next area selection opens on `area` (the level selection's back).
    static void returnToArea(int area);
    int ringedCard() const { return shownCard; }

    const char* className() const override { return "XuanBGLayer"; }
    void describeFields(df::FieldSink& out) const override;

  private:
    int shownCard = 1; // the card the last select() zooms in: where the focus ring sits
    void select(int card);
    void tapCard(int card);
};
