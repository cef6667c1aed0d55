/*
 * Keeps one unowned, process-wide bridge pointer, so its installer must clear it before destroying
 * the bridge.
 */
#include "src/app/launcher_bridge.hpp"

namespace {
LauncherBridge* g_bridge = nullptr;
}

void setLauncherBridge(LauncherBridge* bridge) {
    g_bridge = bridge;
}
LauncherBridge* launcherBridge() {
    return g_bridge;
}

bool launcherCanQuit() {
    LauncherBridge* b = launcherBridge();
    return !b || b->canQuit();
}
