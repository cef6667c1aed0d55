#pragma once
// The application side of the driver: the game's application object (going to the background
// and back) and the game's host, which records the quits the game asks for.
#include <memory>
#include <vector>

struct GameState;

namespace sim {

class SimApp {
  public:
    // canQuit false: the host says the platform cannot close the game (the web page's menus).
    explicit SimApp(bool canQuit = true);
    ~SimApp();
    void enterBackground();
    void enterForeground();
    // Answers what the game asked of its host during the frame (ending the game after a quit).
    void afterFrame();
    // The codes the game quit with, in order.
    const std::vector<int>& quitCodes() const;
    // The state the application owns.
    GameState& state();

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sim
