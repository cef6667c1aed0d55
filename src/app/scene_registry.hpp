#pragma once
// Opens a screen by its class name, for the desktop launcher's --scene and the headless driver's
// `run`: a new scene holding a new layer of that class.
#include "engine/core/layer.hpp"
#include <string>
#include <vector>

// A new scene for the class (its scene wrapper where it has one, else a scene holding the layer
// from its factory), autoreleased; nullptr for a class that is not a screen.
df::Scene* makeSceneForClass(const std::string& className);
// A new layer of the class from its factory, autoreleased; nullptr as above.
df::Node* makeLayerForClass(const std::string& className);
// Every class name the registry knows.
const std::vector<std::string>& sceneClassNames();
bool isKnownSceneClass(const std::string& className);
