#pragma once
// What the game asks of the program it runs in. The desktop launcher (on Linux and Windows), the
// web page, the sim and the JNI check's adapter each implement it; the game knows no platform.
#include <vector>

class GameHost {
  public:
    virtual ~GameHost() = default;
    // The player left the game with `code` (the main menu's Exit).
    virtual void quit(int code) = 0;
    // False where the game cannot close itself (a browser's page): the menus then offer no way out.
    virtual bool canQuit() const { return true; }
};

// A host that answers a quit once the frame it was asked in has ended: ending inside the button's
// handler would free the scene whose handler is still running. By default the game ends.
class QuitAfterFrameHost : public GameHost {
  public:
    void quit(int code) override;
    // Call after each frame: carries out a quit asked during it.
    void afterFrame();
    // The codes quit was given, in order.
    const std::vector<int>& quitCodes() const { return m_codes; }

  protected:
    // What a quit does: the game ends unless it has already.
    virtual void endGame();

  private:
    std::vector<int> m_codes;
    bool m_pending = false;
};

// Not owned; nullptr (the default) drops the game's requests.
void setGameHost(GameHost* host);
GameHost* gameHost();
// True unless the host says the platform cannot close the game (no host: true).
bool hostCanQuit();

// Ends the application through the scene manager (its loop stops, its scenes are released).
void exitApp();
