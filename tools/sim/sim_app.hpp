#pragma once
// The application side of the driver: the game's application object (going to the background
// and back) and a launcher bridge that records what the game asks.
#include <memory>
#include <vector>

namespace sim {

class SimApp {
  public:
    // canQuit false: the bridge says the platform cannot close the game (the web page's menus).
    explicit SimApp(bool canQuit = true);
    ~SimApp();
    void enterBackground();
    void enterForeground();
    // Answers what the game asked of the launcher during the frame (ending the game after "QuitGame").
    void afterFrame();
    // Codes the game passed to the launcher's "QuitGame", in order.
    const std::vector<int>& quitCodes() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sim
