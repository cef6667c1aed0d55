#pragma once
// Runs the engine without a window: manual frames, injected input, recorded audio, and either no
// drawing at all or SDL's software renderer into an 800 x 480 surface (for shots).
#include "engine/core/audio_engine.hpp"
#include <memory>
#include <string>
#include <vector>

namespace df {

class Renderer;
class MediaLoader;
class SdlRenderer;
class SoundCheck;

// What the headless audio engine was asked to do.
class RecordingAudio : public AudioEngine {
  public:
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void playEffect(const std::string& file) override;
    void stopAllEffects() override;
    void shutdown() override;

    std::string music; // "" when none
    bool musicLoop = false;
    bool musicPaused = false;
    long musicStarts = 0;             // times a track was (re)started
    std::vector<std::string> effects; // effects played since the last takeEffects()
    long stopAllEffectsCalls = 0;
    std::vector<std::string> takeEffects();
    // When set, each sound asked for is decoded once as the launcher would (and recorded missing
    // when damaged); else only its presence is checked.
    SoundCheck* soundCheck = nullptr;

  private:
    void checkSound(const std::string& file, bool music);
};

struct HeadlessOptions {
    std::string assetRoot;         // "" = the build's asset pack
    std::string storePath;         // "" = SettingsStore::defaultPath()
    bool memoryStore = false;      // true: the store lives in memory; no file is read or written
    bool software = true;          // false: draw nothing (fastest; shots unavailable)
    int width = 800, height = 480; // surface size for the software renderer
    float contentScale = 1;        // the pack's pixels per design unit (2 for assets@2x)
    // False: frames draw nothing (with software drawing about ten times faster), only keeping
    // what a draw leaves in the game's nodes; shots still draw the current frame.
    bool drawEachFrame = true;
    // Pictures decoded when first drawn, as the launcher does: with nothing drawn, none is.
    bool lazyTextures = false;
    // Decode each sound once, as the launcher does, so a damaged one is named (the sim does).
    bool checkSounds = false;
};

class HeadlessBackend {
  public:
    explicit HeadlessBackend(HeadlessOptions options = {});
    ~HeadlessBackend();
    // Configures the scene manager with this backend (design 800 x 480, frame 1/60 s).
    void start();
    // Advances n frames.
    void frames(int n);
    // Renders the current frame and writes it as PNG; false when drawing is off or writing failed.
    bool shot(const std::string& pngPath);
    RecordingAudio& audio() { return *m_audio; }
    // The renderer drawn into: the software surface's or the null one (its stats count the calls).
    Renderer* renderer() const;
    // The surface renderer when drawing is on (pixels for tests), else nullptr.
    SdlRenderer* softwareRenderer() const;
    void setDrawEachFrame(bool on);

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    RecordingAudio* m_audio = nullptr; // owned by the scene manager once started
    HeadlessOptions m_options;
};

} // namespace df
