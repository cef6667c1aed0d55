#pragma once
// df::Renderer over an SDL_Renderer: a window's renderer (accelerated or software), or SDL's
// software renderer drawing into an SDL_Surface (shots, tests, the software bench).
#include "engine/core/renderer.hpp"
#include "engine/sdl/pixel_blend.hpp"
#include <memory>
#include <string>
#include <vector>

struct SDL_FRect;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace df {

struct SdlTextureRegistry;

struct SdlWindowRendererOptions {
    bool accelerated = true; // false: SDL's software renderer on the window
    bool vsync = true;
    bool smoothScaling = true; // linear filtering of scaled textures
};

class SdlRenderer : public Renderer {
  public:
    // A renderer for the window; nullptr (with SDL_GetError() set) when SDL cannot make one.
    // The window must outlive the renderer.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window,
                                                        SdlWindowRendererOptions options = {});
    // A software renderer drawing into its own ARGB8888 surface of width x height pixels.
    static std::unique_ptr<SdlRenderer> createForSurface(int width, int height);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    int outputWidth() const override;
    int outputHeight() const override;
    std::unique_ptr<RenderTexture> createTexture(const Image& image) override;
    // On the software renderer: the texture's own surface, written in the order it keeps.
    bool canFillTextures() override;
    std::unique_ptr<TextureFill> fillTexture(int width, int height) override;
    // The engine's texture for an SDL texture of ours with its pixels in place; `inPlace`: where
    // the software renderer keeps them, for the engine's own blits (none: SDL draws it).
    std::unique_ptr<RenderTexture> adoptTexture(SDL_Texture* t, int width, int height, bool opaque,
                                                PixelBlock inPlace = {});
    void beginFrame(Color4B clear) override;
    void drawGeometry(RenderTexture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount) override;
    void drawCopy(RenderTexture* texture, Rect src, Rect dst, Color4B modulate, bool flipX, bool flipY,
                  double angleDegrees) override;
    void fillRect(Rect dst, Color4B color) override;
    void endFrame() override;
    // SDL's software rasteriser fills triangles at about half the speed of its blits (see
    // bench/render_sprites), so the software renderer draws batches quad by quad; GL batches.
    bool prefersGeometryBatches() const override { return m_prefersGeometry; }
    // Restricts drawing to a rectangle of window pixels; nullptr draws everywhere again.
    void setClip(const Rect* windowPixels) override;

    // Overrides the choice above (tests, the bench).
    void setPrefersGeometryBatches(bool on) { m_prefersGeometry = on; }
    // Off: every picture blended, every frame cleared, every copy through SDL's general copy and
    // every software batch through the triangle clip, the way the renderer first drew (the bench
    // and the tests compare the two; on by default).
    void setFastPaths(bool on) { m_fastPaths = on; }
    // Whether the picture samples nearest just now (drawn only texel for pixel for a while, on a
    // renderer that filters; the tests check the shortcut is taken).
    bool samplesNearest(RenderTexture* texture) const;
    // The scaled frames the software renderer keeps: how many it has made (`made`, holding `bytes`)
    // and how many it has seen once and not made yet (`seen`); for the tests of the cache's life.
    struct ScaledCopies {
        int made = 0, seen = 0;
        std::size_t bytes = 0;
    };
    ScaledCopies scaledCopies() const;
    // How many mirrored or turned copies of its pictures the renderer holds (none where it reads
    // their pixels laid out; for the tests of what it keeps).
    int laidOutCopies() const;
    // How many mirrored or turned frames it keeps laid out for SDL to draw (those SDL drew in the
    // frame just ended).
    int laidOutFrames() const;
    // Hands SDL every draw held back so far and has SDL carry them out: call it before using
    // sdlRenderer() directly in the middle of a frame.
    void flush();
    SDL_Renderer* sdlRenderer() const { return m_renderer; }
    // The surface drawn into (surface renderers only; nullptr for windows).
    SDL_Surface* surface() const { return m_surface; }
    // A pixel of the surface as straight RGBA; (0,0,0,0) outside it or for window renderers.
    Color4B readPixel(int x, int y) const;
    // Writes what has been drawn since beginFrame as PNG: the surface, or for a window the frame
    // not yet presented.
    bool savePng(const std::string& path) const;
    // The name SDL gives its render driver ("software", "opengl", ...).
    std::string driverName() const;

  private:
    SdlRenderer();
    void clearNow();
    void findOutput();   // where this frame may be written by the engine's own blits
    void submitQueued(); // the triangles held back to go to SDL as one draw
    bool isSoftware();
    bool takesRgbaTextures(); // the renderer keeps RGBA8888 textures as they are
    bool covers(const SDL_FRect& windowPixels) const;
    // An unturned, unmirrored copy of frame `src` of `picture` laid out as `variant` (from `from`,
    // the texture so laid out, or where null read so from the picture's pixels), from a cached
    // scaled frame where the frame keeps its size.
    void blitUpright(void* picture, SDL_Texture* from, int variant, const SDL_Rect& src, const SDL_FRect& dst,
                     Color4B modulate);
    // A `width` x `height` frame of pixels in memory drawn unmodulated at 1:1 with its top left at
    // (x, y) of the output, by the engine's own blit where it can write the output (false: the
    // caller draws through SDL). `runs`: the frame's runs by alpha, or nullptr to blend every pixel.
    bool blitInPlace(const PixelView& frame, const AlphaRuns* runs, int width, int height, int x, int y,
                     bool blend);
    // A copy of the target texture `from` whose pixels the engine can read, or `from` itself (and
    // `pixels` left empty) where that cannot be made.
    SDL_Texture* readableCopy(SDL_Texture* from, int width, int height, PixelBlock& pixels);
    static constexpr std::size_t kScaledBudget = 24u << 20; // bytes of scaled frames at most
    SDL_Renderer* m_renderer = nullptr;
    std::unique_ptr<SdlTextureRegistry> m_textures;
    SDL_Surface* m_surface = nullptr; // owned when drawing into a surface
    SDL_Window* m_window = nullptr;   // not owned
    bool m_smooth = false;
    bool m_prefersGeometry = true;
    std::vector<Vertex> m_clipped;           // triangles clipped to the output for the software rasteriser
    std::vector<std::uint32_t> m_laidOutRow; // a mirrored or turned frame's rows, read for a blit
    int m_isSoftware = -1;                   // -1 until asked
    int m_takesRgba = -1;                    // -1 until asked
    bool m_fastPaths = true;
    bool m_clearPending = false; // beginFrame's clear, not done yet
    Color4B m_clearColor{0, 0, 0, 255};
    bool m_clipSet = false; // a clip rectangle is set
    long m_frame = 0;       // frames ended, for the scaled-frame cache
    // The output's pixels where the engine may write them itself this frame (no pixels: it may not).
    PixelBlock m_output;
    int m_outputWidth = 0, m_outputHeight = 0;
    int m_clipX0 = 0, m_clipY0 = 0, m_clipX1 = 0, m_clipY1 = 0; // output pixels, while m_clipSet
};

// Writes an SDL surface as PNG through SDL2_image; false when it could not be written.
bool saveSurfacePng(SDL_Surface* surface, const std::string& path);

} // namespace df
