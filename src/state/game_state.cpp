#include "src/state/game_state.hpp"
#include <utility>

GameState& gameState() {
    static GameState state;
    return state;
}

void resetGameState() {
    GameState& state = gameState();
    MenuMemory menus = std::move(state.menus);
    state = GameState{};
    state.menus = std::move(menus);
}
