#pragma once
// The application object the platform launcher drives: start, background, foreground, end.
// The launcher configures the engine (renderer, audio, store) before it calls start.
#include "src/state/game_state.hpp"

// The application owns the game's state and hands it to every screen it opens.
class GameApp {
  public:
    GameApp() = default;
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;
    // Shuts the audio engine down.
    virtual ~GameApp();

    // The design resolution (exact fit) and frames of 1/60 s: what any start needs.
    static void configureEngine();
    // configureEngine(), then the main menu. Returns true.
    virtual bool applicationDidFinishLaunching();
    // Stops drawing and timers, pauses the music. The game's own pause state is left alone.
    virtual void applicationDidEnterBackground();
    // Starts drawing and timers again, resumes the music.
    virtual void applicationWillEnterForeground();

    // Going to the background (true) or coming back: one of the two above.
    void setBackground(bool background);
    // The platform's window or page went to the background or came back. A watched replay plays
    // its own going to the background and back, as it was recorded: the platform's only pause it.
    void platformBackground(bool background);

    // What the two handlers above do, for a program that runs the game without an application object of
    // its own (the test page's hook).
    static void enterBackground();
    static void enterForeground();

    GameState& state() { return m_state; }

  private:
    GameState m_state;
};
