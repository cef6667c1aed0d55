#pragma once
// Opens a screen by its class name, for the desktop launcher's --scene, the headless driver's
// `run` and, through the screen opener it installs (src/host/screen_opener.hpp), the screens and
// replays themselves: a new scene holding a new layer of that class.
#include "engine/core/layer.hpp"
#include <string>
#include <vector>

struct GameState;

// A new scene for the class (its scene wrapper where it has one, else a scene holding the layer
// from its factory), autoreleased; nullptr for a class that is not a screen.
df::Scene* makeSceneForClass(const std::string& className, GameState& state);
// A new layer of the class from its factory, autoreleased; nullptr as above.
df::Node* makeLayerForClass(const std::string& className, GameState& state);
// Every class name the registry knows.
const std::vector<std::string>& sceneClassNames();
bool isKnownSceneClass(const std::string& className);
