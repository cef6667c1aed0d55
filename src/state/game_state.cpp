#include "src/state/game_state.hpp"

GameState& gameState() {
    static GameState state;
    return state;
}

void resetGameState() {
    gameState() = GameState{};
}
