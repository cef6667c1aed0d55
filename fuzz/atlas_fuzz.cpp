// The atlas loader: any property list loads frames that lie inside their texture, or fails and
// is recorded as missing; every frame it loads is drawn by the software renderer.
#include "engine/core/layer.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/sprite.hpp"
#include "engine/headless/headless_backend.hpp"
#include "fuzz/fuzz_support.hpp"
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

std::unique_ptr<df::HeadlessBackend> g_backend;

// The pack's pictures, linked flat into `root` by file name: the pack's atlases (the seeds) name
// their texture without a folder, and the input is written beside them.
void linkPictures(const std::string& pack, const std::string& root) {
    for (const auto& e : fs::recursive_directory_iterator(pack)) {
        const std::string name = e.path().filename().string();
        const bool picture = name.ends_with(".png") || name.ends_with(".jpg") || name.ends_with(".pvr.ccz");
        std::error_code ec;
        if (e.is_regular_file() && picture)
            fs::create_symlink(e.path(), fs::path(root) / name, ec); // the first of equal names wins
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string root = dffuzz::scratchFolder("atlas");
    linkPictures(DF_FUZZ_PACK_DIR, root);
    g_backend = std::make_unique<df::HeadlessBackend>(
        df::HeadlessOptions{.assetRoot = root, .storePath = root + "/store.txt", .software = true});
    g_backend->start();
    // The backend shuts the engine down, so it must go before the engine's own static instance,
    // which start() made after this global: at exit, handlers registered later run first.
    std::atexit([] { g_backend.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    df::SceneManager& sm = df::engine();
    dffuzz::writeAll(sm.assetPath("input.plist"), std::string(reinterpret_cast<const char*>(data), size));
    sm.frameCache().removeAll();
    sm.clearMissingAssets();
    if (sm.textures().size() > 32)
        sm.textures().clear();
    const bool loaded = sm.frameCache().addFramesFromFile("input.plist");
    if (!loaded && sm.missingAssets().empty())
        std::abort(); // a failure must be recorded
    if (!loaded)
        return 0;

    df::Layer* layer = df::Layer::create();
    int i = 0;
    for (const std::string& name : sm.frameCache().frameNames()) {
        df::SpriteFrame* frame = sm.frameCache().frame(name);
        df::Sprite* s = frame ? df::Sprite::createWithFrame(frame) : nullptr;
        if (!s)
            std::abort(); // a loaded frame makes a sprite
        s->setPosition(float(40 + (i * 97) % 720), float(40 + (i * 53) % 400));
        s->setFlipX(i % 2 == 1);
        s->setScale(i % 3 == 0 ? 1.5f : 1.0f);
        layer->addChild(s);
        if (++i == 64)
            break;
    }
    sm.replaceSceneNow(df::Scene::createWith(layer));
    sm.drawScene();
    sm.replaceSceneNow(nullptr);
    sm.drainAutoreleasePool();
    return 0;
}
