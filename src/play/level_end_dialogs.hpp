#pragma once
// Dialogs stacked on play when a level is cleared.
#include "engine/core/layer.hpp"
#include "engine/core/menu.hpp"

class GameLayer;
struct GameState;

class LevelClearedDialog : public df::Layer {
  public:
    // `play`: the level cleared, which the way on leaves; nullptr when shown alone (its buttons
    // then do nothing, and the level score is the game's).
    static LevelClearedDialog* create(GameState& state, GameLayer* play);
    bool initWith(GameState& state, GameLayer* play);
    ~LevelClearedDialog() override;
    void onNext(df::Object* sender);
    // Plays the game so far, up to this level's end; leaving it goes on to the next level.
    void onWatchAgain(df::Object* sender);
    // Keys start on the way on.
    df::Node* defaultFocus() override { return nextItem; }
    df::ImageMenuItem* nextItem = nullptr;      // a grandchild
    df::TextMenuItem* watchAgainItem = nullptr; // where the game is recorded
    // The dump's and the driver's name for this dialog: it stays as it is.
    const char* className() const override { return "GameGuoGuanLayer"; }

  private:
    GameState* m_state = nullptr;
    df::Ref<GameLayer> m_play;
};

class AllClearedDialog : public df::Layer {
  public:
    // `play` as for LevelClearedDialog.
    static AllClearedDialog* create(GameState& state, GameLayer* play);
    bool initWith(GameState& state, GameLayer* play);
    ~AllClearedDialog() override;
    // The dump's and the driver's name for this dialog: it stays as it is.
    const char* className() const override { return "GameTongGuanLayer"; }

  private:
    df::Ref<GameLayer> m_play;
};
