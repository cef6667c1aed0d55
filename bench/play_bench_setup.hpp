#pragma once
// A level in progress with the spawn caps full, for the play benchmarks: level 30 of the normal
// campaign, the player at the last size stage and kept invincible, the sea topped up to 65 fish
// between measured ticks (fish eat each other and the player eats them meanwhile). The sea can be
// filled past the game's cap to show how a tick grows with the number of fish.
#include "engine/core/rand48.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/headless/headless_backend.hpp"
#include "engine/sdl/sdl_media_loader.hpp"
#include "engine/sdl/sdl_renderer.hpp"
#include "src/fish/fish_sprite.hpp"
#include "src/play/game_layer.hpp"
#include "src/state/game_state.hpp"
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace playbench {

class FullSea {
  public:
    explicit FullSea(bool software, int fish = 65) : m_fish(fish) {
        makeStoreDir();
        m_backend = std::make_unique<df::HeadlessBackend>(df::HeadlessOptions{
            .assetRoot = DF_DEFAULT_ASSETS_DIR, .storePath = m_dir + "/store.txt", .software = software});
        m_backend->start();
        fill();
    }
    // The same sea drawn through `renderer` (a window's, presented each frame) instead of the
    // headless backend's surface.
    FullSea(df::Renderer* renderer, int fish) : m_fish(fish) {
        makeStoreDir();
        m_media = std::make_unique<df::SdlMediaLoader>();
        df::EngineConfig config;
        config.assetRoot = DF_DEFAULT_ASSETS_DIR;
        config.storePath = m_dir + "/store.txt";
        config.renderer = renderer;
        config.media = m_media.get();
        config.audio = std::make_unique<df::RecordingAudio>();
        df::engine().configure(std::move(config));
        df::engine().setDesignResolution(800, 480);
        df::engine().setFrameInterval(1.0 / 60.0);
        fill();
    }

  private:
    GameState m_state; // the benchmark's game
    void makeStoreDir() {
        std::string dir = (std::filesystem::temp_directory_path() / "deepfeast-bench-XXXXXX").string();
        if (mkdtemp(dir.data()))
            m_dir = dir;
    }
    void fill() {
        df::seedRand48(1);
        resetGameState(m_state);
        m_state.shengHuaCampaign = 0;
        m_state.normalLevel = 30;
        m_state.normalUnlocked = 30;
        m_state.playerFish = 1;
        m_state.controlScheme = 1;
        m_layer = GameLayer::create(m_state);
        if (!m_layer)
            return;
        df::engine().replaceSceneNow(df::Scene::createWith(m_layer));
        m_state.normalSizeStage = 3;
        for (int i = 0; i < 70; ++i) // the drop-in
            df::engine().stepFrame();
        topUp();
    }

  public:
    ~FullSea() {
        m_layer.reset();
        if (df::engine().runningScene())
            df::engine().end();
        df::engine().drainAutoreleasePool();
        if (!m_backend)
            df::engine().shutdown();
        m_backend.reset();
        m_media.reset();
        if (!m_dir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_dir, ec);
        }
    }
    bool ok() const { return m_layer; }
    int enemies() const { return m_layer ? m_layer->enemyList->count() : 0; }
    // Times the engine was found paused between ticks (should stay 0).
    int pauses() const { return m_pauses; }

    GameLayer* layer() const { return m_layer; }
    df::SdlRenderer* softwareRenderer() const { return m_backend ? m_backend->softwareRenderer() : nullptr; }

    // Back to the sea's number of fish of all sizes spread over the world; the player stays safe and at
    // stage 3.
    void topUp() {
        GameLayer* gl = m_layer;
        m_state.normalSizeStage = 3;
        m_state.lives = 3;
        gl->invincible = true;
        gl->invincibleTicks = 0;
        // The level must not end (it would pause the engine and every later tick would do nothing).
        gl->growthProgress = 0;
        if (df::engine().isPaused()) {
            ++m_pauses;
            df::engine().resume();
        }
        const int kinds[4] = {enemy_marlin, enemy_angelFish, enemy_surgeonFish, enemy_orca};
        while (gl->enemyList->count() < m_fish) {
            const int size = gl->enemyCountBySize[3] < 1 ? 4 : int(df::rand48() % 3) + 1;
            const df::Point at(float(df::rand48() % int(gl->worldSize.width)),
                               float(df::rand48() % int(gl->worldSize.height)));
            gl->spawnEnemies(kinds[size - 1], 1, 1, size, color_none, true, at);
        }
    }

    // One play tick: two engine frames.
    void tick() {
        df::engine().stepFrame();
        df::engine().stepFrame();
    }

  private:
    int m_fish;
    std::string m_dir;
    std::unique_ptr<df::HeadlessBackend> m_backend;
    std::unique_ptr<df::SdlMediaLoader> m_media;
    df::Ref<GameLayer> m_layer;
    int m_pauses = 0;
};

} // namespace playbench
