/*
 * Shares one process-wide bridge pointer; a later set replaces the earlier one.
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
