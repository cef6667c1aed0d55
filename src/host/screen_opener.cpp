/*
 * Holds two function pointers, one for screens opened by name and one for the loading screen; each
 * opener uses its own, so installing or clearing one leaves the other unchanged.
 */
#include "src/host/screen_opener.hpp"

namespace {
ScreenMaker g_maker = nullptr;
LoadingScreenMaker g_loadingMaker = nullptr;
} // namespace

void setScreenMaker(ScreenMaker maker) {
    g_maker = maker;
}

df::Scene* openScreen(const std::string& className, GameState& state) {
    return g_maker ? g_maker(className, state) : nullptr;
}

void setLoadingScreenMaker(LoadingScreenMaker maker) {
    g_loadingMaker = maker;
}

df::Scene* openLoadingScreen(GameState& state, LoadingDestination destination) {
    return g_loadingMaker ? g_loadingMaker(state, destination) : nullptr;
}
