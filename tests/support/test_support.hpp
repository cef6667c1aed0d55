#pragma once
// Shared helpers for the tests: a fresh headless engine per test, input as a player gives it,
// and running the headless driver as a child process.
#include "engine/core/layer.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/headless/headless_backend.hpp"
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace df {
class SdlRenderer;
}
struct GameState;

// The state the tests make their screens on, as a launcher's application object owns one: every
// EngineFixture test starts it at its start values.
GameState& testState();

namespace dftest {

std::string assetsDir();    // the generated asset pack of this build
std::string assets2xDir();  // the same pack drawn at twice the pixels (assets@2x)
std::string simPath();      // the deepfeast-sim binary of this build
std::string launcherPath(); // the desktop launcher (deepfeast) of this build
std::string sourceDir();    // the repository
// A new empty folder under the system temp folder, removed at process exit.
std::string makeTempDir();

// Each test gets: every global at its start value, an empty store file in a fresh temp folder,
// the generated asset pack, df::rand48 seeded with 1, no running scene, drawing off unless
// wantsDrawing() says otherwise.
class EngineFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    virtual bool wantsDrawing() const { return false; }
    // The asset root the engine starts with (default: the generated pack). Called once, in SetUp.
    virtual std::string assetRoot() { return assetsDir(); }
    // Window pixels of the drawing surface.
    virtual int surfaceWidth() const { return 800; }
    virtual int surfaceHeight() const { return 480; }
    // Pixels of the pack per design unit (2 with assets2xDir()).
    virtual float contentScale() const { return 1; }

    df::HeadlessBackend& backend() { return *m_backend; }
    df::SceneManager& sm() { return df::SceneManager::instance(); }
    void frames(int n);
    // One finger, design units; each call queues the event (dispatched at the next frame).
    void touchDown(float x, float y);
    void touchMove(float x, float y);
    void touchUp(float x, float y);
    // Down, one frame, up, one frame.
    void tap(float x, float y);
    // Taps the centre of the visible, enabled menu item showing `picture`; false when there is none.
    bool press(const std::string& picture);
    void tilt(double x, double y);
    void backKey();
    // Replaces the running scene at once by a new scene holding `layer` (as the driver's `run`).
    template <class T> T* run(T* layer) {
        runLayer(layer);
        return layer;
    }
    void runLayer(df::Node* layer);
    // The layer the running scene was made for, and the layers stacked above it.
    df::Node* baseLayer() const;
    std::vector<df::Node*> dialogs() const;
    const std::string& storePath() const { return m_storePath; }
    std::map<std::string, int> storeFile() const;
    // Writes a key to the store and flushes (as the driver's `store`).
    void store(const std::string& key, int value);
    const std::set<std::string>& missing() const;

  private:
    std::unique_ptr<df::HeadlessBackend> m_backend;
    std::string m_storePath;
};

// Draws with SDL's software renderer into an 800 x 480 surface.
class DrawingFixture : public EngineFixture {
  protected:
    bool wantsDrawing() const override { return true; }
    df::SdlRenderer* surface();
    // A pixel of the last drawn frame, window pixels from the top left, straight RGBA.
    df::Color4B pixel(int x, int y);
    // Draws the current scene into the surface now (without stepping a frame).
    void drawNow();
};

struct SimResult {
    int exitCode = -1;
    std::string out, err;
    std::vector<std::string> lines; // stdout split into lines
    // Every line that parses as a JSON object, in order.
    std::vector<nlohmann::json> dumps() const;
};
// A failed run as a test message: its exit code, its error output and the start of its output.
std::string describe(const SimResult& r);
// Runs the driver on `script` (fed on standard input) with extra arguments; a store path and the
// asset pack are passed unless args already name them.
SimResult runSim(const std::string& script, const std::vector<std::string>& args = {});
// Runs any program (no shell) with `input` on standard input; `env` entries ("NAME=value") are
// added to the environment ("-NAME" removes NAME).
SimResult runProgram(const std::string& path, const std::vector<std::string>& args,
                     const std::string& input = {}, const std::vector<std::string>& env = {});

} // namespace dftest
