#pragma once
// The coin trades of play: revive after the last life, refill of an empty skill.
#include "engine/core/layer.hpp"

class GameSFFuHuoLayer : public df::Layer {
public:
    static GameSFFuHuoLayer* create();
    const char* className() const override { return "GameSFFuHuoLayer"; }
};

class GameFHCGLayer : public df::Layer {
public:
    void QueDing(df::Object* sender);
};

class GameOverLayer : public df::Layer {
public:
    void Back(df::Object* sender);
};

class DaoJuBuGouLayer : public df::Layer {
public:
    static DaoJuBuGouLayer* create();
    void QueDing(df::Object* sender);
    void Back(df::Object* sender);
    const char* className() const override { return "DaoJuBuGouLayer"; }
};
