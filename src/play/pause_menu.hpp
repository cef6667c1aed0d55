#pragma once
// The pause menu and the leave confirmation of play.
#include "engine/core/layer.hpp"

class GameMenuLayer : public df::Layer {
public:
    static GameMenuLayer* create();
    static GameMenuLayer* shareGameMenuLayer();
    void OnBackGame(df::Object* sender);
    void OnTCGame(df::Object* sender);
    const char* className() const override { return "GameMenuLayer"; }
};

class SFFanZhuLayer : public df::Layer {
public:
    static SFFanZhuLayer* create();
    void tuichu(df::Object* sender);
    void Back(df::Object* sender);
    const char* className() const override { return "SFFanZhuLayer"; }
};
