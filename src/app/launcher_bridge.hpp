#pragma once
// The game's way to call static methods of the platform launcher's bridge class
// ("tidewell/appPack/JniTestHelper"). The desktop launcher implements it; the sim records calls.
class LauncherBridge {
  public:
    virtual ~LauncherBridge() = default;
    // A static method taking one int and returning nothing, e.g. "QuitGame" with "(I)V".
    virtual void callStaticVoidInt(const char* className, const char* method, const char* signature,
                                   int arg) = 0;
    // False where the game cannot close itself (a browser's page): the menus then offer no way out.
    virtual bool canQuit() const { return true; }
};

// Not owned; nullptr (the default) drops the calls.
void setLauncherBridge(LauncherBridge* bridge);
LauncherBridge* launcherBridge();
// True unless the bridge says the platform cannot close the game (no bridge: true).
bool launcherCanQuit();
