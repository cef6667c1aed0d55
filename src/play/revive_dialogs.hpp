#pragma once
// The coin trades of play: revive after the last life, refill of an empty skill.
#include "engine/core/layer.hpp"
#include "engine/core/menu.hpp"

constexpr int kCoinPrice = 20;

class GameSFFuHuoLayer : public df::Layer {
  public:
    static GameSFFuHuoLayer* create();
    bool init() override;
    // Keys start on the close button: a stray Return must not spend coins.
    df::Node* defaultFocus() override { return closeItem; }
    df::ImageMenuItem* closeItem = nullptr; // a grandchild
    const char* className() const override { return "GameSFFuHuoLayer"; }
};

// Carries the revive dialog's confirm handler; it uses nothing of an object.
class GameFHCGLayer : public df::Layer {
  public:
    static void QueDing(df::Object* sender);
};

// Carries the revive dialog's close handler (the end of the game); it uses nothing of an object.
class GameOverLayer : public df::Layer {
  public:
    static void Back(df::Object* sender);
};

class DaoJuBuGouLayer : public df::Layer {
  public:
    static DaoJuBuGouLayer* create();
    bool init() override;
    void QueDing(df::Object* sender);
    void Back(df::Object* sender);
    // The back key is the close button; keys start on it, so a stray Return spends nothing.
    void onBackKey() override { Back(nullptr); }
    df::Node* defaultFocus() override { return closeItem; }
    df::ImageMenuItem* closeItem = nullptr; // a grandchild
    const char* className() const override { return "DaoJuBuGouLayer"; }

  private:
    void close();
};
