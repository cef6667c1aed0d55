#pragma once
// "Quit deepfeast?" over the main menu, asked by the back key: Yes quits as the Exit button does,
// No (where the ring starts) gives the menu back.
#include "engine/core/layer.hpp"
#include "engine/core/menu.hpp"

class QuitConfirmLayer : public df::Layer {
  public:
    // nullptr when the layer cannot be set up. Autoreleased.
    static QuitConfirmLayer* create();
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
};
