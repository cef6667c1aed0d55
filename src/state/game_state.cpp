/*
 * Rebuilds the state from its member defaults while carrying the menu memory across.
 */
#include "src/state/game_state.hpp"
#include <utility>

void resetGameState(GameState& state) {
    MenuMemory menus = std::move(state.menus);
    state = GameState{};
    state.menus = std::move(menus);
}
