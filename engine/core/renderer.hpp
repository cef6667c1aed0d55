#pragma once
// The drawing interface that the backends implement. Coordinates here are window
// pixels with the origin at the top left; the scene manager maps design units to them.
#include "engine/core/geometry.hpp"
#include "engine/core/image.hpp"
#include <cstdint>
#include <memory>
#include <string>

namespace df {

struct Vertex {
    float x = 0, y = 0; // window pixels
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0; // normalised texture coordinates
};

// A texture as the backend holds it (GPU texture, software surface, or nothing).
class RenderTexture {
  public:
    virtual ~RenderTexture() = default;
};

// Rows of pixels lent to a writer: `pitch` bytes apart, four bytes a pixel, in RGBA order or,
// where `bgra`, BGRA; straight alpha either way.
struct PixelRows {
    std::uint8_t* data = nullptr;
    std::size_t pitch = 0;
    bool bgra = false;
};

// A texture whose pixels are written in place (by a decoder, straight from the file) before it is
// made: each copy of a picture's pixels costs start-up time.
class TextureFill {
  public:
    virtual ~TextureFill() = default;
    virtual PixelRows rows() = 0;
    // Once the rows are written; nullptr when the texture cannot be made.
    virtual std::unique_ptr<RenderTexture> finish() = 0;
};

struct RenderStats {
    long geometryCalls = 0; // one per batched draw (SDL_RenderGeometry or equivalent)
    long copyCalls = 0;     // one per single textured quad drawn by copy
    long ownBlits = 0;      // of those, blitted by the engine itself instead of the backend's library
    long fillCalls = 0;
    long texturesCreated = 0;
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    // Window size in pixels.
    virtual int outputWidth() const = 0;
    virtual int outputHeight() const = 0;
    virtual std::unique_ptr<RenderTexture> createTexture(const Image& image) = 0;
    // A texture of width x height to write in place; nullptr where the backend cannot lend its
    // pixels (then pictures go through createTexture).
    virtual bool canFillTextures() { return false; }
    virtual std::unique_ptr<TextureFill> fillTexture(int width, int height) {
        (void)width;
        (void)height;
        return nullptr;
    }
    virtual void beginFrame(Color4B clear) = 0;
    // Triangles of one texture (nullptr: untextured); indices may be null (then vertices are triangles).
    virtual void drawGeometry(RenderTexture* texture, const Vertex* vertices, int vertexCount,
                              const int* indices, int indexCount) = 0;
    // One textured quad by copy: src in texture pixels, dst in window pixels.
    virtual void drawCopy(RenderTexture* texture, Rect src, Rect dst, Color4B modulate, bool flipX,
                          bool flipY, double angleDegrees) = 0;
    virtual void fillRect(Rect dst, Color4B color) = 0;
    virtual void endFrame() = 0;
    // Limits the following draws to a window rectangle (pixels, origin top left); nullptr lifts it.
    virtual void setClip(const Rect* windowRect) { (void)windowRect; }
    // Prefers batched geometry for sprite batches (false: the backend draws them quad by quad).
    virtual bool prefersGeometryBatches() const { return true; }
    RenderStats& stats() { return m_stats; }

  protected:
    RenderStats m_stats;
};

// Where a decoder writes a picture once it knows its size: rows for it, or none to refuse it.
class PixelSink {
  public:
    virtual ~PixelSink() = default;
    virtual PixelRows rowsFor(int width, int height) = 0;
};

enum class DecodeInto { Done, Failed, NotHere };

// Pixel and text sources the backends provide (SDL2_image and SDL2_ttf).
class MediaLoader {
  public:
    virtual ~MediaLoader() = default;
    // PNG / JPEG by absolute path; false when missing or damaged. `out`'s capacity may be reused.
    virtual bool loadImage(const std::string& path, Image& out) = 0;
    // Decodes straight into the rows `sink` gives. Failed: missing, damaged, or refused by the sink;
    // NotHere: this loader cannot (then loadImage does).
    virtual DecodeInto decodeInto(const std::string& path, PixelSink& sink) {
        (void)path;
        (void)sink;
        return DecodeInto::NotHere;
    }
    // Renders one line (or several, split on '\n') of text; fontName resolves through fontconfig.
    virtual bool renderText(const std::string& text, const std::string& fontName, float pointSize,
                            Image& out) = 0;
};

} // namespace df
