#pragma once
// The coin trades of play: revive after the last life, refill of an empty skill.
#include "engine/core/layer.hpp"

constexpr int kCoinPrice = 20;

class GameSFFuHuoLayer : public df::Layer {
  public:
    static GameSFFuHuoLayer* create();
    bool init() override;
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
    const char* className() const override { return "DaoJuBuGouLayer"; }

  private:
    void close();
};
