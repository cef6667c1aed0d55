#include "tools/sim/sim_app.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/app/game_app.hpp"
#include "src/app/launcher_bridge.hpp"
#include <cstring>

extern "C" void Java_tidewell_appPack_JniTestHelper_exitApp(void* env, void* clazz);

namespace sim {

// Records "QuitGame" and, like the launcher, answers it by ending the game through the native
// entry point. The answer waits for the end of the frame, as a launcher's would: ending inside
// the button handler would free the scene whose handler is still running.
class RecordingBridge : public LauncherBridge {
  public:
    void callStaticVoidInt(const char* className, const char* method, const char* signature,
                           int arg) override {
        (void)signature;
        if (std::strcmp(className, "tidewell/appPack/JniTestHelper") == 0 &&
            std::strcmp(method, "QuitGame") == 0) {
            quitCodes.push_back(arg);
            quitPending = true;
        }
    }
    bool canQuit() const override { return quits; }
    std::vector<int> quitCodes;
    bool quitPending = false;
    bool quits = true;
};

struct SimApp::Impl {
    GameApp app;
    RecordingBridge bridge;
};

SimApp::SimApp(bool canQuit) : m_impl(std::make_unique<Impl>()) {
    m_impl->bridge.quits = canQuit;
    setLauncherBridge(&m_impl->bridge);
}

SimApp::~SimApp() {
    setLauncherBridge(nullptr);
}

void SimApp::enterBackground() {
    m_impl->app.applicationDidEnterBackground();
}
void SimApp::enterForeground() {
    m_impl->app.applicationWillEnterForeground();
}

void SimApp::afterFrame() {
    if (!m_impl->bridge.quitPending)
        return;
    m_impl->bridge.quitPending = false;
    if (!df::engine().hasEnded())
        Java_tidewell_appPack_JniTestHelper_exitApp(nullptr, nullptr);
}

const std::vector<int>& SimApp::quitCodes() const {
    return m_impl->bridge.quitCodes;
}

} // namespace sim
