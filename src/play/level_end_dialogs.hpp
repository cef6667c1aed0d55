#pragma once
// Dialogs stacked on play when a level is cleared.
#include "engine/core/layer.hpp"
#include "engine/core/menu.hpp"

class GameGuoGuanLayer : public df::Layer {
  public:
    static GameGuoGuanLayer* create();
    bool init() override;
    void onNext(df::Object* sender);
    // Plays the game so far, up to this level's end; leaving it goes on to the next level.
    void onWatchAgain(df::Object* sender);
    // Keys start on the way on.
    df::Node* defaultFocus() override { return nextItem; }
    df::ImageMenuItem* nextItem = nullptr;      // a grandchild
    df::TextMenuItem* watchAgainItem = nullptr; // where the game is recorded
    const char* className() const override { return "GameGuoGuanLayer"; }
};

class GameTongGuanLayer : public df::Layer {
  public:
    static GameTongGuanLayer* create();
    bool init() override;
    const char* className() const override { return "GameTongGuanLayer"; }
};
