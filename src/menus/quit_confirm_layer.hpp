#pragma once
// "Quit deepfeast?" over the main menu, asked by the back key: Yes quits as the Exit button does,
// No (where the ring starts) gives the menu back.
#include "engine/core/layer.hpp"
#include "engine/core/menu.hpp"

class MainMenu;

class QuitConfirmLayer : public df::Layer {
  public:
    explicit QuitConfirmLayer(MainMenu& menu) : m_menu(menu) {}
    // Over `menu`, which it gives back or quits by. nullptr when the layer cannot be set up.
    // Autoreleased.
    static QuitConfirmLayer* create(MainMenu& menu);
    bool init() override;
    void onYes(df::Object* sender);
    void onNo(df::Object* sender);
    // Back again is "No".
    void onBackKey() override { onNo(nullptr); }
    df::Node* defaultFocus() override { return noItem; }
    const char* className() const override { return "QuitConfirmLayer"; }
    void describeFields(df::FieldSink&) const override {}

    df::ImageMenuItem* yesItem = nullptr; // grandchildren: each in its own menu
    df::ImageMenuItem* noItem = nullptr;

  private:
    MainMenu& m_menu; // a sibling in the same scene, which goes with it
};
