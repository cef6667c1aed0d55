#pragma once
// The first screen and hub of the front end.
#include "engine/core/layer.hpp"

class MainMenu : public df::Layer {
public:
    static MainMenu* create();
    static df::Scene* scene();
    static MainMenu* shareMainMenuLayer();
    const char* className() const override { return "MainMenu"; }
};
