/*
 * Passes the code to the installed host, which decides when to act.
 */
#include "src/host/quit_game.hpp"
#include "src/host/game_host.hpp"

void QuitGame(int code) {
    if (GameHost* host = gameHost())
        host->quit(code);
}
