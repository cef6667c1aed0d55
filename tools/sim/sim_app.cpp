#include "tools/sim/sim_app.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/app/game_app.hpp"
#include "src/host/game_host.hpp"

namespace sim {

// Records each quit and ends the game after the frame, as the launcher does; with canQuit false,
// the platform that cannot close the game (the web page's menus).
class RecordingHost : public QuitAfterFrameHost {
  public:
    bool canQuit() const override { return quits; }
    bool quits = true;
};

struct SimApp::Impl {
    GameApp app;
    RecordingHost host;
};

SimApp::SimApp(bool canQuit) : m_impl(std::make_unique<Impl>()) {
    m_impl->host.quits = canQuit;
    setGameHost(&m_impl->host);
}

SimApp::~SimApp() {
    setGameHost(nullptr);
}

void SimApp::enterBackground() {
    m_impl->app.applicationDidEnterBackground();
}
void SimApp::enterForeground() {
    m_impl->app.applicationWillEnterForeground();
}

void SimApp::afterFrame() {
    m_impl->host.afterFrame();
}

GameState& SimApp::state() {
    return m_impl->app.state();
}

const std::vector<int>& SimApp::quitCodes() const {
    return m_impl->host.quitCodes();
}

} // namespace sim
