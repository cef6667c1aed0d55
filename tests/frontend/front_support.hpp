#pragma once
// Helpers shared by the front-end tests: finding nodes by picture, stepping the 1/30 s menu
// tick, and reading the driver's JSON tree.
#include "engine/core/node.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/transition.hpp"
#include "src/host/game_host.hpp"
#include "tests/support/test_support.hpp"
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace front {

// A null node ends the walk quietly. Visibility is not looked at, so hidden nodes are found too.
inline void collect(df::Node* n, const std::function<bool(df::Node*)>& pred, std::vector<df::Node*>& out) {
    if (!n)
        return;
    if (pred(n))
        out.push_back(n);
    for (df::Node* c : n->children())
        collect(c, pred, out);
}

inline std::vector<df::Node*> byPicture(df::Node* root, const std::string& picture) {
    std::vector<df::Node*> out;
    collect(
        root, [&](df::Node* n) { return n->pictureName() == picture; }, out);
    return out;
}

inline std::vector<df::Node*> byClass(df::Node* root, const std::string& cls) {
    std::vector<df::Node*> out;
    collect(
        root, [&](df::Node* n) { return cls == n->className(); }, out);
    return out;
}

// The class of the layer the pending or running split-rows transition brings in ("" when none).
inline std::string incomingClass() {
    // The transition may be in the engine's own slot or already be the running scene, so both
    // places are tried.
    df::SceneManager& e = df::engine();
    df::SplitRowsTransition* t = e.transition();
    if (!t)
        t = dynamic_cast<df::SplitRowsTransition*>(e.runningScene());
    // A missing transition, a missing scene and a scene without children all give the empty
    // string; otherwise the scene's first child is taken as its layer.
    if (!t || !t->incoming() || t->incoming()->children().empty())
        return {};
    return t->incoming()->children().front()->className();
}

// A host that records the quits the game asks for.
struct RecordingHost : GameHost {
    std::vector<int> codes;
    bool quits = true; // false: a platform that cannot close the game, as a browser's page
    void quit(int code) override { codes.push_back(code); }
    bool canQuit() const override { return quits; }
};

// --- The driver's JSON ---

inline void jsonCollect(const nlohmann::json& n, const std::function<bool(const nlohmann::json&)>& pred,
                        std::vector<nlohmann::json>& out) {
    if (!n.is_object())
        return;
    if (pred(n))
        out.push_back(n);
    if (n.contains("children"))
        for (const auto& c : n["children"])
            jsonCollect(c, pred, out);
}

// Indexing const JSON does not create missing keys, so the dump must have "tree" and each node
// object its "picture".
inline std::vector<nlohmann::json> jsonByPicture(const nlohmann::json& dump, const std::string& picture) {
    std::vector<nlohmann::json> out;
    jsonCollect(
        dump["tree"], [&](const nlohmann::json& n) { return n["picture"] == picture; }, out);
    return out;
}

inline std::vector<nlohmann::json> jsonByClass(const nlohmann::json& dump, const std::string& cls) {
    std::vector<nlohmann::json> out;
    jsonCollect(
        dump["tree"], [&](const nlohmann::json& n) { return n["class"] == cls; }, out);
    return out;
}

inline bool jsonHasPicture(const nlohmann::json& dump, const std::string& picture) {
    return !jsonByPicture(dump, picture).empty();
}

} // namespace front
