// Screens below the application open one another through the screen opener; the application's
// registry is what stands behind it in every program.
#include "src/app/scene_registry.hpp"
#include "src/host/screen_opener.hpp"
#include "src/menus/loading_layer.hpp"
#include "src/state/game_state.hpp"
#include "tests/support/test_support.hpp"
#include <string>

namespace {

using ScreenOpenerTest = dftest::EngineFixture;

// The class of the layer a scene was made for.
std::string screenOf(df::Scene* scene) {
    if (!scene || scene->children().empty())
        return "";
    return scene->children().front()->className();
}

TEST_F(ScreenOpenerTest, EveryScreenTheRegistryKnowsOpensByItsNameThroughTheOpener) {
    testState().playerFish = 1; // a level needs a fish and a control scheme
    testState().controlScheme = 1;
    ASSERT_FALSE(sceneClassNames().empty());
    for (const std::string& name : sceneClassNames()) {
        SCOPED_TRACE(name);
        df::Scene* opened = openScreen(name, testState());
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(screenOf(opened), name);
        EXPECT_EQ(screenOf(makeSceneForClass(name, testState())), name);
    }
}

TEST_F(ScreenOpenerTest, ANameNoScreenHasOpensNothing) {
    EXPECT_EQ(openScreen("NoSuchLayer", testState()), nullptr);
    EXPECT_EQ(openScreen("", testState()), nullptr);
}

// A stand-in for the registry: what it was asked for, and with which state.
std::string g_askedFor;
GameState* g_askedWith = nullptr;
df::Scene* recordingMaker(const std::string& className, GameState& state) {
    g_askedFor = className;
    g_askedWith = &state;
    return nullptr;
}

TEST_F(ScreenOpenerTest, TheOpenerPassesTheNameAndStateToWhatIsInstalledAndOpensNothingWithout) {
    struct PutBack {
        ~PutBack() { setScreenMaker(&makeSceneForClass); } // as the registry installs itself
    } putBack;
    GameState own;
    setScreenMaker(&recordingMaker);
    EXPECT_EQ(openScreen("LoadingLayer", own), nullptr);
    EXPECT_EQ(g_askedFor, "LoadingLayer");
    EXPECT_EQ(g_askedWith, &own);

    setScreenMaker(nullptr);
    EXPECT_EQ(openScreen("MainMenu", own), nullptr);

    setScreenMaker(&makeSceneForClass);
    EXPECT_EQ(screenOf(openScreen("MainMenu", own)), "MainMenu");
}

// Play opens the loading screen with where it goes, not by leaving it in the state first.
TEST_F(ScreenOpenerTest, TheLoadingScreenOpensWithTheDestinationItIsGivenOnTheStateItIsGiven) {
    for (const LoadingDestination d : {LoadingDestination::Play, LoadingDestination::MainMenu}) {
        SCOPED_TRACE(int(d));
        GameState own;
        own.loadingDestination = d == LoadingDestination::Play ? 2 : 1; // left by an earlier one
        df::Scene* opened = openLoadingScreen(own, d);
        ASSERT_NE(opened, nullptr);
        ASSERT_FALSE(opened->children().empty());
        auto* layer = dynamic_cast<LoadingLayer*>(opened->children().front());
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->destination(), d);
        EXPECT_EQ(own.loadingDestination, int(d)) << "recorded in the state it was given";
    }
}

} // namespace
