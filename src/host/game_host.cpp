/*
 * Keeps the installed host and puts off a quit until the frame is over: quit notes the code and
 * sets a flag, and afterFrame turns the flag into one endGame, however many quits were asked.
 */
#include "src/host/game_host.hpp"
#include "engine/core/scene_manager.hpp"

namespace {
GameHost* g_host = nullptr;
}

void QuitAfterFrameHost::quit(int code) {
    m_codes.push_back(code);
    m_pending = true;
}

void QuitAfterFrameHost::afterFrame() {
    if (!m_pending)
        return;
    // Cleared first, so a quit asked from within endGame waits for the next call.
    m_pending = false;
    endGame();
}

void QuitAfterFrameHost::endGame() {
    if (!df::engine().hasEnded())
        exitApp();
}

void setGameHost(GameHost* host) {
    g_host = host;
}

GameHost* gameHost() {
    return g_host;
}

bool hostCanQuit() {
    return !g_host || g_host->canQuit();
}

void exitApp() {
    df::engine().end();
}
