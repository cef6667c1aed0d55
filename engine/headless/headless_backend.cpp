/*
 * Runs the engine with frames stepped by hand and sound requests written down instead of played.
 * start() chooses a renderer, creates the audio recorder and hands both, with the media loader, to
 * the shared engine(). Software drawing passes through a gate, so ordinary frames can skip it
 * while shot() opens it for one picture; otherwise NullRenderer just counts calls. start() must
 * run before audio() is used, since that dereferences a pointer set there.
 */
#include "engine/headless/headless_backend.hpp"
#include "engine/core/gated_renderer.hpp"
#include "engine/core/memory_storage.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/headless/null_renderer.hpp"
#include "engine/sdl/sdl_audio.hpp"
#include "engine/sdl/sdl_media_loader.hpp"
#include "engine/sdl/sdl_renderer.hpp"
#include <unistd.h>
#include <utility>

#ifndef DF_DEFAULT_ASSETS_DIR
// Used when the options give no asset root; being relative, it depends on the working directory.
#define DF_DEFAULT_ASSETS_DIR "assets"
#endif

namespace df {

// --- RecordingAudio ---

void RecordingAudio::checkSound(const std::string& file, bool music) {
    // A non-empty answer from check() is the reason the sound failed. Either branch only reports
    // the problem: the caller still records the request as if it had played.
    if (soundCheck) {
        if (std::string why = soundCheck->check(file, music); !why.empty())
            engine().recordMissing(file, why);
    } else if (access(engine().assetPath(file).c_str(), R_OK) != 0) {
        engine().recordMissing(file, "no such file");
    }
}

void RecordingAudio::playMusic(const std::string& file, bool loop) {
    if (file.empty())
        return;
    checkSound(file, true);
    music = file;
    musicLoop = loop;
    musicPaused = false;
    ++musicStarts;
}

void RecordingAudio::stopMusic() {
    music.clear();
    musicLoop = false;
    musicPaused = false;
}

void RecordingAudio::pauseMusic() {
    // Pausing without a track does nothing, so musicPaused is not left set while music is empty.
    if (!music.empty())
        musicPaused = true;
}

void RecordingAudio::resumeMusic() {
    musicPaused = false;
}

bool RecordingAudio::isMusicPlaying() const {
    // A paused track still counts as playing, because pausing keeps its name.
    return !music.empty();
}

void RecordingAudio::playEffect(const std::string& file) {
    if (file.empty())
        return;
    checkSound(file, false);
    effects.push_back(file);
}

void RecordingAudio::stopAllEffects() {
    ++stopAllEffectsCalls;
}

void RecordingAudio::shutdown() {
    stopMusic();
}

std::vector<std::string> RecordingAudio::takeEffects() {
    // The list is moved out and left empty, so each effect is handed over once.
    return std::exchange(effects, {});
}

// --- NullRenderer ---

namespace {
// Holds nothing, but gives callers a non-null texture, which drawCopy requires before it counts a
// call.
class NullTexture : public RenderTexture {};
} // namespace

std::unique_ptr<RenderTexture> NullRenderer::createTexture(const Image& image) {
    if (image.empty())
        return nullptr;
    ++m_stats.texturesCreated;
    return std::make_unique<NullTexture>();
}

void NullRenderer::beginFrame(Color4B) {
    ++m_frames;
}

void NullRenderer::drawGeometry(RenderTexture*, const Vertex* vertices, int vertexCount, const int*, int) {
    if (vertices && vertexCount > 0)
        ++m_stats.geometryCalls;
}

void NullRenderer::drawCopy(RenderTexture* texture, Rect, Rect, Color4B, bool, bool, double) {
    if (texture)
        ++m_stats.copyCalls;
}

void NullRenderer::fillRect(Rect, Color4B) {
    ++m_stats.fillCalls;
}

// --- HeadlessBackend ---

struct HeadlessBackend::Impl {
    std::unique_ptr<SdlRenderer> sdl;
    // Built over *sdl, so it is declared after it: members are destroyed in reverse order, and the
    // gate goes first.
    std::unique_ptr<GatedRenderer> gate; // what the engine draws to when sdl is on
    std::unique_ptr<NullRenderer> null;
    std::unique_ptr<SdlMediaLoader> media;
    std::unique_ptr<SoundCheck> sounds;
    bool started = false;
};

HeadlessBackend::HeadlessBackend(HeadlessOptions options)
    : m_impl(std::make_unique<Impl>()), m_options(std::move(options)) {}

HeadlessBackend::~HeadlessBackend() {
    // The engine refers to our renderer and loader: let it go before they do.
    if (m_impl->started)
        engine().shutdown();
    m_audio = nullptr;
}

void HeadlessBackend::start() {
    // A repeated start() ends the running session before its renderer, loader and audio are set up
    // again.
    if (m_impl->started)
        engine().shutdown();
    if (!m_impl->media)
        m_impl->media = std::make_unique<SdlMediaLoader>();
    Renderer* renderer = nullptr;
    if (m_options.software) {
        if (!m_impl->sdl)
            m_impl->sdl = SdlRenderer::createForSurface(m_options.width, m_options.height);
        if (m_impl->sdl) {
            if (!m_impl->gate)
                m_impl->gate = std::make_unique<GatedRenderer>(*m_impl->sdl);
            m_impl->gate->setDrawing(m_options.drawEachFrame);
            // The renderer is kept across restarts, so its counts are cleared for the new session.
            m_impl->sdl->stats() = {};
            renderer = m_impl->gate.get();
        }
    }
    // Reached when software drawing is off, and also when the surface could not be created; shot()
    // then returns false.
    if (!renderer) {
        if (!m_impl->null)
            m_impl->null = std::make_unique<NullRenderer>(m_options.width, m_options.height);
        renderer = m_impl->null.get();
        renderer->stats() = {};
    }

    EngineConfig config;
    config.assetRoot = m_options.assetRoot.empty() ? std::string(DF_DEFAULT_ASSETS_DIR) : m_options.assetRoot;
    config.contentScale = m_options.contentScale;
    config.storePath = m_options.storePath;
    if (m_options.memoryStore)
        config.storage = std::make_unique<MemoryStorage>("");
    config.renderer = renderer;
    config.lazyTextures = m_options.lazyTextures;
    config.media = m_impl->media.get();
    auto audio = std::make_unique<RecordingAudio>();
    if (m_options.checkSounds) {
        if (!m_impl->sounds)
            m_impl->sounds = std::make_unique<SoundCheck>();
        audio->soundCheck = m_impl->sounds.get();
    }
    // The plain pointer is taken before ownership moves into the config, so audio() can still
    // reach the recorder.
    m_audio = audio.get();
    config.audio = std::move(audio);

    SceneManager& e = engine();
    e.configure(std::move(config));
    e.setDesignResolution(800, 480);
    e.setFrameInterval(1.0 / 60.0);
    e.setDrawing(m_options.drawEachFrame);
    m_impl->started = true;
}

void HeadlessBackend::frames(int n) {
    for (int i = 0; i < n; ++i)
        engine().stepFrame();
}

bool HeadlessBackend::shot(const std::string& pngPath) {
    // Besides needing a surface, the engine must currently be drawing to this backend's gate, or
    // the PNG would not show its scene.
    if (!m_impl->sdl || !m_impl->gate || engine().renderer() != m_impl->gate.get())
        return false;
    // The gate opens for this one draw and then returns to the chosen setting, so a shot works
    // even when frames draw nothing.
    m_impl->gate->setDrawing(true);
    engine().drawScene();
    m_impl->gate->setDrawing(m_options.drawEachFrame);
    return m_impl->sdl->savePng(pngPath);
}

void HeadlessBackend::setDrawEachFrame(bool on) {
    // Kept in the options too, because start() and shot() read the setting from there.
    m_options.drawEachFrame = on;
    engine().setDrawing(on);
    if (m_impl->gate)
        m_impl->gate->setDrawing(on);
}

Renderer* HeadlessBackend::renderer() const {
    // Returns the surface itself, not the gate the engine draws to. Before start() neither
    // renderer exists and the result is null.
    if (m_impl->sdl)
        return m_impl->sdl.get();
    return m_impl->null.get();
}

SdlRenderer* HeadlessBackend::softwareRenderer() const {
    return m_impl->sdl.get();
}

} // namespace df
