#pragma once
// The application object the platform launcher drives: start, background, foreground, end.
// The launcher configures the engine (renderer, audio, store) before it calls start.
class GameApp {
  public:
    GameApp() = default;
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;
    // Shuts the audio engine down.
    virtual ~GameApp();

    // The game's design screen in design units, which every platform maps onto its window.
    static constexpr int kDesignWidth = 800, kDesignHeight = 480;
    // The design resolution (exact fit) and frames of 1/60 s: what any start needs.
    static void configureEngine();
    // configureEngine(), then the main menu. Returns true.
    virtual bool applicationDidFinishLaunching();
    // Stops drawing and timers, pauses the music. The game's own pause state is left alone.
    virtual void applicationDidEnterBackground();
    // Starts drawing and timers again, resumes the music.
    virtual void applicationWillEnterForeground();
};

// Ends the application through the scene manager (its loop stops, its scenes are released).
void exitApp();
