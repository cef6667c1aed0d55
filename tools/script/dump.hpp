#pragma once
// The driver's `dump`: the whole visible state of the game as one JSON object.
#include <nlohmann/json.hpp>
#include <vector>

struct GameState;

namespace df {
class Node;
class Scene;
class RecordingAudio;
class SplitRowsTransition;
} // namespace df

namespace sim {

struct DumpSources {
    df::RecordingAudio* audio = nullptr; // effects are taken (cleared) by each dump
    const std::vector<int>* quitCodes = nullptr;
    const GameState* state = nullptr; // the game's: its fields are the dump's "globals"
};

nlohmann::json makeDump(const DumpSources& sources);

// The split-rows transition that is running, or nullptr.
df::SplitRowsTransition* runningTransition();
// The scene being shown: the running scene, or the incoming one while a transition runs.
df::Scene* shownScene();
// The layer the shown scene was made for (its first child), or nullptr.
df::Node* baseLayer();
// The node and its descendants as the dump's `tree`.
nlohmann::json nodeTree(const df::Node* node);
// The shortest decimal that reads back as the same float, as a JSON number.
double shortFloat(float f);

} // namespace sim
