/*
 * Passes code unchanged to the bridge installed at that moment.
 */
#include "src/app/quit_game.hpp"
#include "src/app/launcher_bridge.hpp"

void QuitGame(int code) {
    if (LauncherBridge* bridge = launcherBridge())
        bridge->callStaticVoidInt("tidewell/appPack/JniTestHelper", "QuitGame", "(I)V", code);
}
