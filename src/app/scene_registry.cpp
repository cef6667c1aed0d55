#include "src/app/scene_registry.hpp"
#include "src/host/screen_opener.hpp"
#include "src/menus/area_select_layer.hpp"
#include "src/menus/fish_select_layer.hpp"
#include "src/menus/help_about.hpp"
#include "src/menus/level_select_layer.hpp"
#include "src/menus/loading_layer.hpp"
#include "src/menus/main_menu.hpp"
#include "src/menus/scheme_select_layer.hpp"
#include "src/menus/scores_layer.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/level_end_dialogs.hpp"
#include "src/play/pause_menu.hpp"
#include "src/play/revive_dialogs.hpp"
#include "src/state/game_state.hpp"
#include <algorithm>

namespace {

struct Entry {
    std::string name;
    df::Node* (*create)(GameState&);
    df::Scene* (*scene)(GameState&); // nullptr: a scene holding the layer from create()
};

// Screens take the state when made; those not yet handed it read the one the game keeps.
template <class T> df::Node* createLayer(GameState& state) {
    if constexpr (requires { T::create(state); })
        return T::create(state);
    else
        return T::create();
}
template <class T> df::Scene* sceneOf(GameState& state) {
    if constexpr (requires { T::scene(state); })
        return T::scene(state);
    else
        return T::scene();
}

// Opened by name (a script's `run LoadingLayer`), the loading screen goes where the state's
// outside field Loading_type says, which scripts set first.
df::Node* createLoading(GameState& state) {
    return LoadingLayer::create(state, LoadingDestination(state.loadingDestination));
}
df::Scene* loadingScene(GameState& state) {
    return LoadingLayer::scene(state, LoadingDestination(state.loadingDestination));
}

const std::vector<Entry>& entries() {
    // Screens with a scene wrapper, then the dialogs, which the game stacks on a running scene
    // and the driver can also show alone.
    static const std::vector<Entry> list{
        {"MainMenu", &createLayer<MainMenu>, &sceneOf<MainMenu>},
        {"GameLayer", &createLayer<GameLayer>, &sceneOf<GameLayer>},
        {"LoadingLayer", &createLoading, &loadingScene},
        {outside_name::kSchemeSelect, &createLayer<SchemeSelectLayer>, &sceneOf<SchemeSelectLayer>},
        {outside_name::kFishSelect, &createLayer<FishSelectLayer>, &sceneOf<FishSelectLayer>},
        {outside_name::kAreaSelect, &createLayer<AreaSelectLayer>, &sceneOf<AreaSelectLayer>},
        {outside_name::kLevelSelect, &createLayer<LevelSelectLayer>, &sceneOf<LevelSelectLayer>},
        {outside_name::kHelp, &createLayer<HelpLayer>, &sceneOf<HelpLayer>},
        {"AboutLayer", &createLayer<AboutLayer>, &sceneOf<AboutLayer>},
        {outside_name::kScores, &createLayer<ScoresLayer>, &sceneOf<ScoresLayer>},
        // Shown alone they have no level under them; the refill dialog offers the skill the
        // state names, as a replay's snapshot or the driver's `set` left it.
        {"GameMenuLayer", [](GameState& s) -> df::Node* { return PauseMenu::create(s, nullptr); }, nullptr},
        {"SFFanZhuLayer", [](GameState& s) -> df::Node* { return LeaveConfirm::create(s, nullptr, nullptr); },
         nullptr},
        {"GameSFFuHuoLayer", [](GameState& s) -> df::Node* { return ReviveDialog::create(s, nullptr); },
         nullptr},
        {"DaoJuBuGouLayer",
         [](GameState& s) -> df::Node* { return RefillDialog::create(s, s.refillSkill, nullptr); }, nullptr},
        {"GameGuoGuanLayer", [](GameState& s) -> df::Node* { return LevelClearedDialog::create(s, nullptr); },
         nullptr},
        {"GameTongGuanLayer", [](GameState& s) -> df::Node* { return AllClearedDialog::create(s, nullptr); },
         nullptr},
    };
    return list;
}

const Entry* find(const std::string& name) {
    // The match is exact and case-sensitive. The list is static and const, so the returned pointer
    // stays valid.
    for (const Entry& e : entries())
        if (e.name == name)
            return &e;
    return nullptr;
}

// Installed as the screen opener before anything runs: screens opening one another and replays
// opening their play scene reach this table through it, in every program that links it.
[[maybe_unused]] const bool kInstalled =
    (setScreenMaker(&makeSceneForClass), setLoadingScreenMaker(&LoadingLayer::scene), true);

} // namespace

df::Node* makeLayerForClass(const std::string& className, GameState& state) {
    const Entry* e = find(className);
    if (!e || !e->create)
        return nullptr;
    return e->create(state);
}

df::Scene* makeSceneForClass(const std::string& className, GameState& state) {
    const Entry* e = find(className);
    if (!e)
        return nullptr;
    if (e->scene)
        if (df::Scene* s = e->scene(state))
            return s;
    if (df::Node* layer = makeLayerForClass(className, state))
        return df::Scene::createWith(layer);
    return nullptr;
}

const std::vector<std::string>& sceneClassNames() {
    // The lambda runs once, on the first call, and copies the names in row order.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Entry& e : entries())
            out.push_back(e.name);
        return out;
    }();
    return names;
}

bool isKnownSceneClass(const std::string& className) {
    return find(className) != nullptr;
}
