#pragma once
// Screens open one another, and a replay opens its play scene, by the screen's outside name (the
// one scripts and --scene use) rather than by its class: only the application knows every screen,
// and it installs its registry here. Play and the menus stay apart this way.
#include "engine/core/layer.hpp"
#include <string>

struct GameState;
enum class LoadingDestination : int;

// A new scene of the screen named `className` for `state`, autoreleased.
using ScreenMaker = df::Scene* (*)(const std::string& className, GameState& state);
// The application's registry; nullptr takes it away (screens then open nothing).
void setScreenMaker(ScreenMaker maker);
// A new scene of the screen named `className`, autoreleased; nullptr for a name no screen has or
// while no registry is installed.
df::Scene* openScreen(const std::string& className, GameState& state);

// The loading screen takes where it goes when made, so it has an opener of its own.
using LoadingScreenMaker = df::Scene* (*)(GameState& state, LoadingDestination destination);
void setLoadingScreenMaker(LoadingScreenMaker maker);
// A new loading screen going to `destination`, autoreleased; nullptr while no registry is installed.
df::Scene* openLoadingScreen(GameState& state, LoadingDestination destination);
