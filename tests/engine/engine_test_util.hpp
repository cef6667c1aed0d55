/*
 * Runs the engine without a window, real picture files or a text renderer, so tests can step
 * frames and look at what the engine asked for. A fixture makes a temporary asset folder, hands
 * the shared engine pointers to its own in-memory media loader and, if wanted, its recording
 * renderer, and shuts the engine down after the test. In between, a test registers pictures, puts
 * up a scene, steps frames and reads the recorded calls. Because the engine is shared and holds
 * pointers into the fixture, the shutdown has to come before the fixture is destroyed.
 */
#pragma once
// A bare engine per test (no backend, no asset pack), a counting renderer and small helpers.
#include "engine/core/layer.hpp"
#include "engine/core/renderer.hpp"
#include "engine/core/scene_manager.hpp"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace enginetest {

inline std::string makeTempFolder() {
    // mkdtemp replaces the six X characters in place, so templ itself holds the real folder name
    // afterwards and is what gets returned.
    std::string templ = (std::filesystem::temp_directory_path() / "df-engine-XXXXXX").string();
    char* made = mkdtemp(templ.data());
    EXPECT_NE(made, nullptr);
    return templ;
}

inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // An output stream does not create folders, so missing parents are made first; existing ones
    // are left as they are.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void writeText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Remembers what was drawn; no pixels.
class CountingRenderer : public df::Renderer {
  public:
    struct Tex : df::RenderTexture {
        int w, h;
        Tex(int w_, int h_) : w(w_), h(h_) {}
    };
    struct Geometry {
        df::RenderTexture* texture;
        std::vector<df::Vertex> vertices;
        std::vector<int> indices;
    };
    struct Copy {
        df::RenderTexture* texture;
        df::Rect src, dst;
        df::Color4B modulate;
        bool flipX, flipY;
        double angle;
    };
    int width = 800, height = 480;
    bool geometryBatches = true;
    // The four lists hold the current frame's calls, since beginFrame empties them, while frames
    // and the inherited m_stats counters keep growing.
    std::vector<Geometry> geometry;
    std::vector<Copy> copies;
    std::vector<df::Rect> fills;
    std::vector<std::string> clips; // "x,y,w,h" or "none", in call order
    int frames = 0;

    int outputWidth() const override { return width; }
    int outputHeight() const override { return height; }
    std::unique_ptr<df::RenderTexture> createTexture(const df::Image& image) override {
        ++m_stats.texturesCreated;
        return std::make_unique<Tex>(image.width, image.height);
    }
    void beginFrame(df::Color4B) override {
        ++frames;
        geometry.clear();
        copies.clear();
        fills.clear();
        clips.clear();
    }
    void drawGeometry(df::RenderTexture* t, const df::Vertex* v, int n, const int* idx, int ni) override {
        ++m_stats.geometryCalls;
        // Vertices and indices are copied, so the record stays valid whatever the caller does with
        // its arrays later; null indices are recorded as an empty list.
        geometry.push_back(Geometry{t, std::vector<df::Vertex>(v, v + n),
                                    idx ? std::vector<int>(idx, idx + ni) : std::vector<int>{}});
    }
    void drawCopy(df::RenderTexture* t, df::Rect src, df::Rect dst, df::Color4B m, bool fx, bool fy,
                  double a) override {
        ++m_stats.copyCalls;
        copies.push_back(Copy{t, src, dst, m, fx, fy, a});
    }
    void fillRect(df::Rect dst, df::Color4B) override {
        ++m_stats.fillCalls;
        fills.push_back(dst);
    }
    void setClip(const df::Rect* r) override {
        // Coordinates are cut to whole numbers, so a clip at x 10.9 is recorded as 10.
        clips.push_back(r ? std::to_string(int(r->origin.x)) + "," + std::to_string(int(r->origin.y)) + "," +
                                std::to_string(int(r->size.width)) + "," + std::to_string(int(r->size.height))
                          : "none");
    }
    void endFrame() override {}
    bool prefersGeometryBatches() const override { return geometryBatches; }
};

// Pictures by name from memory (solid colour of the given size), so no image library is needed.
class FakeMedia : public df::MediaLoader {
  public:
    std::map<std::string, std::pair<int, int>> images; // absolute path -> size
    int textRenders = 0;
    bool loadImage(const std::string& path, df::Image& out) override {
        auto it = images.find(path);
        if (it == images.end())
            return false;
        out.width = it->second.first;
        out.height = it->second.second;
        out.rgba.assign(std::size_t(out.width) * std::size_t(out.height) * 4, 255);
        return true;
    }
    bool renderText(const std::string& text, const std::string&, float size, df::Image& out) override {
        ++textRenders;
        // Made-up metrics: each byte of text is int(size / 2) wide, so "abcd" at size 20 gives 40
        // by 20. Empty text, or a size below 2, gives width 0 and so returns false.
        out.width = int(text.size()) * int(size / 2);
        out.height = int(size);
        out.rgba.assign(std::size_t(out.width) * std::size_t(out.height) * 4, 255);
        return out.width > 0;
    }
};

// Each test: a freshly configured engine with its own asset folder and store; no backend.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { configure(false); }
    void TearDown() override { df::engine().shutdown(); }

    // A test may call this again: each call makes a new folder and store path, while renderer and
    // media keep what they hold.
    void configure(bool withRenderer) {
        m_root = makeTempFolder();
        df::EngineConfig c;
        c.assetRoot = m_root;
        c.storePath = m_root + "/store.txt";
        c.renderer = withRenderer ? &renderer : nullptr;
        c.media = &media;
        df::engine().configure(std::move(c));
    }
    df::SceneManager& sm() { return df::engine(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            sm().stepFrame();
    }
    // A running scene holding a plain layer; returns the layer.
    df::Layer* runLayer() {
        df::Layer* layer = df::Layer::create();
        sm().replaceSceneNow(df::Scene::createWith(layer));
        return layer;
    }
    // Registers a picture of the given size under an asset name.
    void addPicture(const std::string& name, int w, int h) { media.images[sm().assetPath(name)] = {w, h}; }
    const std::string& root() const { return m_root; }

    CountingRenderer renderer;
    FakeMedia media;

  private:
    std::string m_root;
};

// Like EngineTest, with the counting renderer attached.
class DrawTest : public EngineTest {
  protected:
    // Replaces the base SetUp rather than calling it, so the engine is configured once, with the
    // renderer; the shutdown in TearDown is inherited.
    void SetUp() override { configure(true); }
};

} // namespace enginetest
