#pragma once
// The one engine context: runs one scene at a time and owns the engine's services (scheduler,
// actions, touch dispatch, texture and frame caches, audio, settings store, default text font,
// the set of missing asset names, the notice strip).
#include "engine/core/action.hpp"
#include "engine/core/audio_engine.hpp"
#include "engine/core/caption.hpp"
#include "engine/core/input_event.hpp"
#include "engine/core/key.hpp"
#include "engine/core/layer.hpp"
#include "engine/core/log.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/notice.hpp"
#include "engine/core/pack_manifest.hpp"
#include "engine/core/renderer.hpp"
#include "engine/core/scheduler.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/sprite_frame_cache.hpp"
#include "engine/core/texture.hpp"
#include "engine/core/touch.hpp"
#include "engine/core/view_transform.hpp"
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace df {

class SplitRowsTransition;

struct EngineConfig {
    std::string assetRoot;                 // folder holding the asset pack
    float contentScale = 1;                // the pack's pixels per design unit (2 for assets@2x)
    std::string storePath;                 // settings file ("" = SettingsStore::defaultPath())
    std::unique_ptr<StoreStorage> storage; // owned; the platform's own storage, instead of storePath
    Renderer* renderer = nullptr;          // not owned; nullptr = draw nothing
    MediaLoader* media = nullptr;          // not owned; image decoding and text
    std::unique_ptr<AudioEngine> audio;    // owned; nullptr = silent
    // Pictures decoded when first drawn rather than when loaded, and given back when a scene
    // change leaves them unused by every node of the new scene (a launcher's start and memory).
    bool lazyTextures = false;
};

class SceneManager {
  public:
    static SceneManager& instance();
    // False once the process-wide instance has been destroyed (static destruction at exit).
    static bool exists();
    ~SceneManager();
    // Sets the services up (again). Drops any running scene and every cache.
    void configure(EngineConfig config);
    // Ends the scenes and releases the caches and services (audio shut down).
    void shutdown();

    // --- Design resolution and frames ---
    void setDesignResolution(float width, float height) { m_designSize = Size(width, height); }
    Size winSize() const { return m_designSize; }
    void setFrameInterval(double seconds) { m_frameInterval = seconds; }
    double frameInterval() const { return m_frameInterval; }
    std::uint64_t frameCount() const { return m_frame; }
    // Where a replay starts counting: the frame its recording began in.
    void setFrameCount(std::uint64_t frame) { m_frame = frame; }
    // Window pixels (origin top left) to design units (origin bottom left), through the scale mode.
    Point convertToGL(Point windowPixel) const;
    // How the design picture fills the window (default stretch, the exact fit; the launchers
    // default to auto). Kept across
    // configure(): it is the platform's choice, not the game's.
    void setScaleMode(ScaleMode mode) { m_scaleMode = mode; }
    ScaleMode scaleMode() const { return m_scaleMode; }
    // F10: the next mode, named for a second in the middle of the screen. Returns the new mode.
    ScaleMode switchScaleMode();
    // The renderer's output through the scale mode (an 800 x 480 window when there is no renderer).
    Viewport viewport() const;
    // What fit and integer fill their bars with: the edge colour of the running scene's first
    // full-screen picture, tinted as it is drawn; black when the screen has none.
    Color4B barColour() const;

    // --- Scenes ---
    void runWithScene(Scene* scene);
    // Takes effect at the start of the next frame; this frame still draws the old scene. The
    // last scene asked for in a frame wins, and the new scene starts unpaused.
    void replaceScene(Scene* scene);
    void replaceSceneWithSplitRows(Scene* scene, float seconds);
    // At once (the headless driver's `run`): the old scene exits now.
    void replaceSceneNow(Scene* scene);
    Scene* runningScene() const { return m_running; }
    SplitRowsTransition* transition() const;
    // Stops timers and actions; input dispatch goes on. Ends when the scene is replaced.
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isPaused() const { return m_paused; }
    // Going to the background: while stopped, frames do nothing.
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    // Ends the application: the running scene exits; hasEnded() turns true.
    void end();
    bool hasEnded() const { return m_ended; }

    // --- Input (queued; dispatched at the start of the next frame) ---
    void queueTouch(TouchPhase phase, int id, Point designPoint);
    void queueAccelerometer(double x, double y, double z);
    // The back key goes to the topmost running layer with the back key on (the last in tree order).
    void queueBackKey();
    // A key or controller button went down or up. Layers with keys on are asked first (topmost
    // first); what none takes moves or presses the focus, and Escape / B is then the back key.
    void queueKey(Key key, bool down);
    // The controller's left stick (each axis -1..1, y up), when it changes.
    void queueStick(float x, float y);
    // The mouse moved without a button: like a touch, it hides the focus.
    void queuePointerMoved();
    // Any of the above, as recorded.
    void queueInput(const InputEvent& event) { m_input.push_back(event); }
    // Not owned; nullptr for none. Sees every frame and every dispatched event (a replay).
    void setInputObserver(InputObserver* observer) { m_observer = observer; }
    InputObserver* inputObserver() const { return m_observer; }
    MenuFocus& focus() { return m_focus; }

    // One frame in the fixed order: pending scene replace, input, actions, timers, autorelease, draw.
    void stepFrame();
    // Draws the current scene to the renderer (also used for shots).
    void drawScene();
    // Off: frames draw nothing, not even a walk of the scene (shots still draw). The game plays the
    // same: a draw changes nothing of its state. Even the draw order it leaves sorted is sorted
    // again by whoever walks the children next (by z, then a never reused arrival count: one order
    // whenever it is sorted). On again at configure().
    void setDrawing(bool on) { m_drawing = on; }
    bool isDrawing() const { return m_drawing; }
    // Releases every object autoreleased so far (also done at the end of each frame).
    void drainAutoreleasePool();
    void addToAutoreleasePool(Object* o);

    // --- Services ---
    Scheduler& scheduler() { return m_scheduler; }
    ActionManager& actions() { return m_actions; }
    TouchDispatcher& touchDispatcher() { return m_touch; }
    TextureCache& textures() { return m_textures; }
    SpriteFrameCache& frameCache() { return m_frames; }
    AudioEngine* audio() { return m_audio.get(); }
    SettingsStore& settings() { return m_settings; }
    Renderer* renderer() const { return m_renderer; }
    MediaLoader* media() const { return m_media; }
    const std::string& assetRoot() const { return m_assetRoot; }
    // Pixels of the pack's pictures per design unit: textures and frames of a 2x pack are drawn at
    // half their pixel size, so every size the game sees stays in design units.
    float contentScale() const { return m_contentScale; }
    // Absolute path of an asset name.
    std::string assetPath(const std::string& name) const;
    // The asset name of a path inside the asset root, or "" for one outside it.
    std::string assetNameOf(const std::string& path) const;
    // The pack's manifest (empty when the root holds none: nothing is checked then).
    const PackManifest& pack() const { return m_pack; }
    // Why the file at `path` (an asset path) is damaged: its size on disk is not the one the
    // manifest lists. "" when it is, or when the manifest does not list it.
    std::string packDamage(const std::string& path) const;
    // The same for the bytes read from it: their size and CRC-32 are checked.
    std::string packDamage(const std::string& path, const void* data, std::size_t size) const;
    // Names of pictures, frames, atlases and sounds that could not be found or read; each is
    // logged the first time, with why when the caller knows.
    void recordMissing(const std::string& name, const std::string& why = {});
    const std::set<std::string>& missingAssets() const { return m_missing; }
    void clearMissingAssets() { m_missing.clear(); }
    // Layers that take accelerometer readings / the back key (managed by Layer).
    void addAccelerometerLayer(Layer* l);
    // Where log lines go (empty: stderr). Kept across configure() and shutdown().
    void setLogSink(LogSink sink) { m_logSink = std::move(sink); }
    const LogSink& logSink() const { return m_logSink; }
    // Every logged line also shows here, over the scene, for a few seconds.
    Notice& notice() { return m_notice; }
    // The short word over the screen (the scale mode just switched to).
    Caption& caption() { return m_caption; }
    // Drawn over every scene (after the notice strip), never part of one, taking no input: a
    // platform's own marks, such as the "Replay" label while a replay is watched. nullptr: none.
    void setOverlay(Node* overlay) { m_overlay = overlay; }
    void removeAccelerometerLayer(Layer* l);

  private:
    SceneManager() = default;
    void applyPendingScene();
    void dispatchInput();
    void setRunning(Scene* scene);
    void unloadTexturesNotUsedBy(Scene* scene);
    void finishTransition();
    void retireScene(Scene* scene);

    Size m_designSize{800, 480};
    double m_frameInterval = 1.0 / 60.0;
    ScaleMode m_scaleMode = ScaleMode::Stretch;
    std::uint64_t m_frame = 0;
    Ref<Scene> m_running;
    Ref<Scene> m_pending;
    Ref<Scene> m_transition; // the running SplitRowsTransition, if any
    float m_pendingTransitionSeconds = -1;
    bool m_paused = false;
    bool m_animating = true;
    bool m_ended = false;
    bool m_drawing = true;

    void drawBars(const Viewport& v);
    void dispatchBackKey();
    void dispatchKey(Key key, bool down);
    void dispatchStick(float x, float y);
    MenuFocus m_focus;
    std::deque<InputEvent> m_input;
    InputObserver* m_observer = nullptr;
    std::vector<Layer*> m_accelLayers;
    std::vector<Object*> m_pool;

    Scheduler m_scheduler;
    ActionManager m_actions;
    TouchDispatcher m_touch;
    TextureCache m_textures;
    SpriteFrameCache m_frames;
    SettingsStore m_settings;
    std::unique_ptr<AudioEngine> m_audio;
    Renderer* m_renderer = nullptr;
    MediaLoader* m_media = nullptr;
    std::string m_assetRoot;
    PackManifest m_pack;
    float m_contentScale = 1;
    std::set<std::string> m_missing;
    LogSink m_logSink;
    Notice m_notice;
    Caption m_caption;
    Ref<Node> m_overlay;
};

// Shorthand for the engine context.
inline SceneManager& engine() {
    return SceneManager::instance();
}

} // namespace df
