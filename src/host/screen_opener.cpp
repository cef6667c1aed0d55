#include "src/host/screen_opener.hpp"

namespace {
ScreenMaker g_maker = nullptr;
}

void setScreenMaker(ScreenMaker maker) {
    g_maker = maker;
}

df::Scene* openScreen(const std::string& className, GameState& state) {
    return g_maker ? g_maker(className, state) : nullptr;
}
