#pragma once
// Dialogs stacked on play when a level is cleared.
#include "engine/core/layer.hpp"
#include "engine/core/menu.hpp"

class GameGuoGuanLayer : public df::Layer {
  public:
    static GameGuoGuanLayer* create();
    bool init() override;
    void onNext(df::Object* sender);
    // Keys start on the way on.
    df::Node* defaultFocus() override { return nextItem; }
    df::ImageMenuItem* nextItem = nullptr; // a grandchild
    const char* className() const override { return "GameGuoGuanLayer"; }
};

class GameTongGuanLayer : public df::Layer {
  public:
    static GameTongGuanLayer* create();
    bool init() override;
    const char* className() const override { return "GameTongGuanLayer"; }
};
