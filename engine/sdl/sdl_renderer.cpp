#include "engine/sdl/sdl_renderer.hpp"
#include "engine/sdl/triangle_clip.hpp"
#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace df {

namespace {
class SdlTexture;
}

// Textures may outlive their renderer (a cache cleared after the backend went away): SDL frees a
// renderer's textures with it, so the renderer tells each live texture it is gone.
struct SdlTextureRegistry {
    std::set<SdlTexture*> live;
};

namespace {

class SdlTexture : public RenderTexture {
  public:
    SdlTexture(SDL_Texture* t, SdlTextureRegistry* registry) : m_texture(t), m_registry(registry) {
        m_registry->live.insert(this);
    }
    ~SdlTexture() override {
        if (m_registry) {
            m_registry->live.erase(this);
            if (m_texture)
                SDL_DestroyTexture(m_texture);
        }
    }
    void orphan() {
        m_texture = nullptr;
        m_registry = nullptr;
    }
    SDL_Texture* get() const { return m_texture; }
    // Avoids redundant state changes: copies set a modulation, geometry wants none.
    void setModulation(Color4B c) {
        if (!m_texture || c == m_mod)
            return;
        SDL_SetTextureColorMod(m_texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(m_texture, c.a);
        m_mod = c;
    }

  private:
    SDL_Texture* m_texture;
    SdlTextureRegistry* m_registry;
    Color4B m_mod{255, 255, 255, 255};
};

SDL_Texture* sdlTextureOf(RenderTexture* t) {
    auto* st = static_cast<SdlTexture*>(t);
    return st ? st->get() : nullptr;
}

SDL_FRect toFRect(Rect r) {
    return SDL_FRect{r.origin.x, r.origin.y, r.size.width, r.size.height};
}

} // namespace

SdlRenderer::SdlRenderer() : m_textures(std::make_unique<SdlTextureRegistry>()) {}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window,
                                                          SdlWindowRendererOptions options) {
    Uint32 flags = options.accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE;
    if (options.vsync)
        flags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
    if (!r)
        return nullptr;
    std::unique_ptr<SdlRenderer> out(new SdlRenderer());
    out->m_renderer = r;
    out->m_window = window;
    out->m_smooth = options.smoothScaling;
    out->m_prefersGeometry = out->driverName() != "software";
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    return out;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForSurface(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        return nullptr;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> out(new SdlRenderer());
    out->m_renderer = r;
    out->m_surface = s;
    out->m_prefersGeometry = false;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    return out;
}

SdlRenderer::~SdlRenderer() {
    for (SdlTexture* t : m_textures->live) {
        SDL_DestroyTexture(t->get());
        t->orphan();
    }
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_surface)
        SDL_FreeSurface(m_surface);
}

int SdlRenderer::outputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return w;
}

int SdlRenderer::outputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return h;
}

std::unique_ptr<RenderTexture> SdlRenderer::createTexture(const Image& image) {
    if (image.empty() || image.rgba.size() < std::size_t(image.width) * std::size_t(image.height) * 4)
        return nullptr;
    SDL_Texture* t = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       image.width, image.height);
    if (!t)
        return nullptr;
    // ARGB8888 is what both the software blitters and GL take without conversion per draw.
    std::vector<std::uint8_t> argb(image.rgba.size());
    SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4,
                      SDL_PIXELFORMAT_ARGB8888, argb.data(), image.width * 4);
    SDL_UpdateTexture(t, nullptr, argb.data(), image.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, m_smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    ++m_stats.texturesCreated;
    return std::make_unique<SdlTexture>(t, m_textures.get());
}

void SdlRenderer::beginFrame(Color4B clear) {
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawColor(m_renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(m_renderer);
}

void SdlRenderer::drawGeometry(RenderTexture* texture, const Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount) {
    if (!vertices || vertexCount <= 0)
        return;
    if (texture) {
        if (!sdlTextureOf(texture))
            return;
        static_cast<SdlTexture*>(texture)->setModulation({255, 255, 255, 255});
    }
    static_assert(sizeof(SDL_Color) == 4, "vertex colour is four bytes");
    ++m_stats.geometryCalls;
    if (m_isSoftware < 0)
        m_isSoftware = driverName() == "software" ? 1 : 0;
    if (m_isSoftware) {
        m_clipped.clear();
        clipTriangles(vertices, vertexCount, indices, indexCount, float(outputWidth()), float(outputHeight()),
                      m_clipped);
        if (m_clipped.empty())
            return;
        vertices = m_clipped.data();
        vertexCount = int(m_clipped.size());
        indices = nullptr;
    }
    SDL_RenderGeometryRaw(m_renderer, sdlTextureOf(texture), &vertices[0].x, int(sizeof(Vertex)),
                          reinterpret_cast<const SDL_Color*>(&vertices[0].r), int(sizeof(Vertex)),
                          &vertices[0].u, int(sizeof(Vertex)), vertexCount, indices, indices ? indexCount : 0,
                          indices ? int(sizeof(int)) : 0);
}

void SdlRenderer::drawCopy(RenderTexture* texture, Rect src, Rect dst, Color4B modulate, bool flipX,
                           bool flipY, double angleDegrees) {
    auto* st = static_cast<SdlTexture*>(texture);
    if (!st || !st->get())
        return;
    st->setModulation(modulate);
    SDL_Rect s{int(std::lround(src.origin.x)), int(std::lround(src.origin.y)),
               int(std::lround(src.size.width)), int(std::lround(src.size.height))};
    SDL_FRect d = toFRect(dst);
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    ++m_stats.copyCalls;
    SDL_RenderCopyExF(m_renderer, st->get(), &s, &d, angleDegrees, nullptr, SDL_RendererFlip(flip));
}

void SdlRenderer::fillRect(Rect dst, Color4B color) {
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
    SDL_FRect d = toFRect(dst);
    ++m_stats.fillCalls;
    SDL_RenderFillRectF(m_renderer, &d);
}

void SdlRenderer::endFrame() {
    if (m_window)
        SDL_RenderPresent(m_renderer);
    else
        SDL_RenderFlush(m_renderer);
}

void SdlRenderer::setClip(const Rect* windowPixels) {
    if (!windowPixels) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    // Whole pixels covering the rectangle, so rows that meet leave no gap between them.
    int x0 = int(std::floor(windowPixels->minX())), y0 = int(std::floor(windowPixels->minY()));
    int x1 = int(std::ceil(windowPixels->maxX())), y1 = int(std::ceil(windowPixels->maxY()));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(m_renderer, &r);
}

Color4B SdlRenderer::readPixel(int x, int y) const {
    if (!m_surface || x < 0 || y < 0 || x >= m_surface->w || y >= m_surface->h)
        return {0, 0, 0, 0};
    SDL_RenderFlush(m_renderer);
    const auto* row = static_cast<const std::uint8_t*>(m_surface->pixels) + std::size_t(y) * m_surface->pitch;
    Uint32 px = reinterpret_cast<const Uint32*>(row)[x];
    Color4B c;
    SDL_GetRGBA(px, m_surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

bool SdlRenderer::savePng(const std::string& path) const {
    SDL_RenderFlush(m_renderer);
    if (m_surface)
        return saveSurfacePng(m_surface, path);
    int w = outputWidth(), h = outputHeight();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        return false;
    bool ok = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
              saveSurfacePng(s, path);
    SDL_FreeSurface(s);
    return ok;
}

std::string SdlRenderer::driverName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(m_renderer, &info) != 0 || !info.name)
        return {};
    return info.name;
}

bool saveSurfacePng(SDL_Surface* surface, const std::string& path) {
    if (!surface)
        return false;
    return IMG_SavePNG(surface, path.c_str()) == 0;
}

} // namespace df
