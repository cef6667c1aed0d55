/*
 * Forwards the exit code to the host, if one is installed.
 */
#include "src/app/quit_game.hpp"
#include "src/app/game_host.hpp"

void QuitGame(int code) {
    if (GameHost* host = gameHost())
        host->quit(code);
}
