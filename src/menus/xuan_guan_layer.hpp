#pragma once
// Level selection: the chosen area's ten levels as five pages of two frames.
#include "engine/core/layer.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/sprite.hpp"

class XuanGuanLayer : public df::Layer {
  public:
    static constexpr float kShownScale = 1.0f;
    static constexpr float kSideScale = 0.4f;
    static constexpr float kPageGap = 345;

    df::Ref<df::Sprite> handSprite;      // only with the hint
    df::Ref<df::Sprite> handPressSprite; // only with the hint
    df::Sprite* background = nullptr;    // children of the layer (or of their frame)
    df::Sprite* levelFrames[10] = {};
    df::Size winSize;
    df::Point touchStart;
    float slideTime = 0;
    df::Sprite* pageDot = nullptr;
    df::Sprite* levelPictures[10] = {};
    df::Sprite* levelLabels[10] = {};
    float pageHalfGap = 0;
    float sideHalfGap = 0;
    df::ImageMenuItem* backItem = nullptr;

    static XuanGuanLayer* create();
    static df::Scene* scene();
    bool init() override;

    void xuan1();
    void xuan2();
    void xuan3();
    void xuan4();
    void xuan5();
    void back(df::Object* sender);
    void onBackKey() override { back(nullptr); }
    static df::Rect atlasRect(const df::Sprite* sprite);
    void shou_stop(df::Node* node);

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(df::Touch& t) override;
    // Left / Right move through the slots, paging as a swipe does; Return / A taps the slot.
    bool onKey(df::Key key, bool down) override;
    df::Node* defaultFocus() override;
    void onTouchMoved(df::Touch& t) override;
    void onTouchEnded(df::Touch& t) override;

    // The page (1..5) whose frames have their exact shown scale, or 0 while a zoom runs.
    int shownPage() const;
    int ringedSlot() const { return keySlot; }
    // Level of slot 1..10 in the chosen area, and whether the running campaign has opened it.
    static int levelOfSlot(int slot);
    static bool isSlotOpen(int slot);
    // Strip x of slot 1..10 while `page` is shown.
    float slotX(int slot, int page) const;

    const char* className() const override { return "XuanGuanLayer"; }
    void describeFields(df::FieldSink& out) const override;

  private:
    // The slot keys act on (1..10), always on the page last shown: where the focus ring sits.
    int keySlot = 1;
    void showPage(int page);
    void tapSlot(int slot);
    void enterLevel(int levelNumber);
};
