#include "engine/sdl/sdl_texture.hpp"

namespace df {

void SdlTextureRegistry::submit() {
    if (!queued)
        return;
    queued = false;
    if (!queuedVertices.empty() && (!queuedTexture || queuedTexture->get())) {
        ++*geometryCalls;
        const Vertex* v = queuedVertices.data();
        SDL_RenderGeometryRaw(renderer, queuedTexture ? queuedTexture->get() : nullptr, &v[0].x,
                              int(sizeof(Vertex)), reinterpret_cast<const SDL_Color*>(&v[0].r),
                              int(sizeof(Vertex)), &v[0].u, int(sizeof(Vertex)), int(queuedVertices.size()),
                              queuedIndices.data(), int(queuedIndices.size()), int(sizeof(int)));
    }
    queuedVertices.clear();
    queuedIndices.clear();
    queuedTexture = nullptr;
}

SdlRenderer::SdlRenderer() : m_textures(std::make_unique<SdlTextureRegistry>()) {
    m_textures->geometryCalls = &m_stats.geometryCalls;
}

void SdlRenderer::submitQueued() {
    m_textures->submit();
}

void SdlRenderer::flush() {
    clearNow();
    submitQueued();
    SDL_RenderFlush(m_renderer);
}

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
    out->m_textures->renderer = r;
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
    out->m_textures->renderer = r;
    out->m_surface = s;
    out->m_prefersGeometry = false;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    return out;
}

SdlRenderer::~SdlRenderer() {
    m_textures->queued = false;
    m_textures->dropScaled(nullptr);
    m_textures->dropLaidOut(nullptr);
    std::set<SDL_Texture*> destroyed;
    for (SdlTexture* t : m_textures->live)
        t->orphan(destroyed);
    for (SDL_Texture* t : destroyed)
        SDL_DestroyTexture(t);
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
    // Every picture passes through here once at full size, so each copy of its pixels costs start-up
    // time: the pixels go straight from the decoded picture into the texture.
    const int pitch = image.width * 4;
    if (std::unique_ptr<TextureFill> fill = fillTexture(image.width, image.height)) {
        // The conversion to the order the software blitters take writes the texture's own pixels.
        const PixelRows rows = fill->rows();
        SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), pitch,
                          SDL_PIXELFORMAT_ARGB8888, rows.data, int(rows.pitch));
        return fill->finish();
    }
    SDL_Texture* t = nullptr;
    if (!isSoftware() && takesRgbaTextures()) {
        // The GPU stores both byte orders alike, so the decoded order is uploaded as it is.
        t = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width,
                              image.height);
        if (t)
            SDL_UpdateTexture(t, nullptr, image.rgba.data(), pitch);
    } else {
        // ARGB8888 is what the software blitters take without conversion per draw.
        t = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width,
                              image.height);
        if (t) {
            std::vector<std::uint8_t> argb(image.rgba.size());
            SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), pitch,
                              SDL_PIXELFORMAT_ARGB8888, argb.data(), pitch);
            SDL_UpdateTexture(t, nullptr, argb.data(), pitch);
        }
    }
    if (!t)
        return nullptr;
    return adoptTexture(t, image.width, image.height,
                        allOpaque(image.rgba.data(), std::size_t(pitch), image.width, image.height));
}

std::unique_ptr<RenderTexture> SdlRenderer::adoptTexture(SDL_Texture* t, int width, int height, bool opaque,
                                                         PixelBlock inPlace) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, m_smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    ++m_stats.texturesCreated;
    return std::make_unique<SdlTexture>(t, m_textures.get(), width, height, opaque, inPlace);
}

namespace {

// A streaming texture locked for writing: on the software renderer its pixels are the texture's own
// surface, so a decoder writing them writes the picture once. ARGB8888 lies in memory as BGRA on the
// little-endian machines the game runs on.
class SdlTextureFill : public TextureFill {
  public:
    SdlTextureFill(SdlRenderer& renderer, SDL_Texture* t, void* pixels, int pitch, int width, int height)
        : m_renderer(renderer), m_texture(t), m_pixels(static_cast<std::uint8_t*>(pixels)), m_pitch(pitch),
          m_width(width), m_height(height) {}
    ~SdlTextureFill() override {
        if (m_texture)
            SDL_DestroyTexture(m_texture);
    }
    SdlTextureFill(const SdlTextureFill&) = delete;
    SdlTextureFill& operator=(const SdlTextureFill&) = delete;
    PixelRows rows() override { return PixelRows{m_pixels, std::size_t(m_pitch), true}; }
    std::unique_ptr<RenderTexture> finish() override {
        if (!m_texture)
            return nullptr;
        const bool opaque = allOpaque(m_pixels, std::size_t(m_pitch), m_width, m_height);
        SDL_UnlockTexture(m_texture);
        SDL_Texture* t = m_texture;
        m_texture = nullptr;
        return m_renderer.adoptTexture(t, m_width, m_height, opaque, pixelsInPlace(t, m_pixels, m_pitch));
    }

  private:
    SdlRenderer& m_renderer;
    SDL_Texture* m_texture;
    std::uint8_t* m_pixels;
    int m_pitch, m_width, m_height;
};

} // namespace

bool SdlRenderer::canFillTextures() {
    // A GPU keeps its own copy of a texture; there the decoded rows are uploaded (createTexture), as
    // they are with the fast paths off.
    return m_fastPaths && SDL_PIXELFORMAT_ARGB8888 == SDL_PIXELFORMAT_BGRA32 && isSoftware();
}

std::unique_ptr<TextureFill> SdlRenderer::fillTexture(int width, int height) {
    if (!canFillTextures() || width <= 0 || height <= 0)
        return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    SDL_Texture* t = lockedStreamingTexture(m_renderer, width, height, pixels, pitch);
    if (!t)
        return nullptr;
    return std::make_unique<SdlTextureFill>(*this, t, pixels, pitch, width, height);
}

bool SdlRenderer::takesRgbaTextures() {
    if (m_takesRgba < 0) {
        SDL_RendererInfo info{};
        m_takesRgba = 0;
        if (SDL_GetRendererInfo(m_renderer, &info) == 0)
            for (Uint32 i = 0; i < info.num_texture_formats; ++i)
                if (info.texture_formats[i] == SDL_PIXELFORMAT_RGBA32)
                    m_takesRgba = 1;
    }
    return m_takesRgba == 1;
}

void SdlRenderer::beginFrame(Color4B clear) {
    submitQueued();
    SDL_RenderSetClipRect(m_renderer, nullptr);
    m_clipSet = false;
    m_clearColor = clear;
    m_clearPending = true;
    findOutput();
    // The clear waits for the first draw: an opaque picture covering the whole output makes it
    // unnecessary (the play screen's world, the menus' backgrounds).
    if (!m_fastPaths)
        clearNow();
}

void SdlRenderer::clearNow() {
    if (!m_clearPending)
        return;
    m_clearPending = false;
    SDL_SetRenderDrawColor(m_renderer, m_clearColor.r, m_clearColor.g, m_clearColor.b, m_clearColor.a);
    SDL_RenderClear(m_renderer);
}

void SdlRenderer::findOutput() {
    m_output = {};
    // SDL draws nothing into a hidden or minimised window; nor does the engine.
    if (!canFillTextures() ||
        (m_window && (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))))
        return;
    // A window's surface is made again when the window changes size, so it is looked up each frame.
    SDL_Surface* out = m_surface ? m_surface : m_window ? SDL_GetWindowSurface(m_window) : nullptr;
    float scaleX = 0, scaleY = 0;
    SDL_RenderGetScale(m_renderer, &scaleX, &scaleY);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(m_renderer, &viewport);
    if (!out || SDL_MUSTLOCK(out) || out->format->BytesPerPixel != 4 || out->format->Rmask != 0xff0000 ||
        out->format->Gmask != 0xff00 || out->format->Bmask != 0xff || scaleX != 1 || scaleY != 1 ||
        viewport.x != 0 || viewport.y != 0 || viewport.w != out->w || viewport.h != out->h)
        return;
    m_output = PixelBlock{static_cast<std::uint32_t*>(out->pixels), std::size_t(out->pitch)};
    m_outputWidth = out->w;
    m_outputHeight = out->h;
}

bool SdlRenderer::isSoftware() {
    if (m_isSoftware < 0)
        m_isSoftware = driverName() == "software" ? 1 : 0;
    return m_isSoftware == 1;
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
    clearNow();
    if (texture)
        static_cast<SdlTexture*>(texture)->setBlending(true);
    if (!isSoftware() && m_fastPaths) {
        auto* st = static_cast<SdlTexture*>(texture);
        const bool nearest = st && st->nearestFor(texelForPixel(vertices, vertexCount, indices, indexCount,
                                                                float(st->width()), float(st->height())),
                                                  false, m_frame, m_smooth);
        SdlTextureRegistry& q = *m_textures;
        if (q.queued && (q.queuedTexture != st || (st && nearest != st->samplesNearest())))
            submitQueued();
        if (st)
            st->sampleNearest(m_renderer, nearest);
        // What SDL would refuse draws nothing, as before.
        if (indices ? indexCount % 3 != 0 || !std::all_of(indices, indices + indexCount,
                                                          [&](int i) { return i >= 0 && i < vertexCount; })
                    : vertexCount % 3 != 0)
            return;
        q.queued = true;
        q.queuedTexture = st;
        const int base = int(q.queuedVertices.size());
        q.queuedVertices.insert(q.queuedVertices.end(), vertices, vertices + vertexCount);
        if (indices) {
            for (int i = 0; i < indexCount; ++i)
                q.queuedIndices.push_back(base + indices[i]);
        } else {
            for (int i = 0; i + 2 < vertexCount; i += 3)
                for (int k = 0; k < 3; ++k)
                    q.queuedIndices.push_back(base + i + k);
        }
        return;
    }
    ++m_stats.geometryCalls;
    if (texture && !isSoftware())
        static_cast<SdlTexture*>(texture)->sampleNearest(m_renderer, false);
    if (isSoftware()) {
        const float w = float(outputWidth()), h = float(outputHeight());
        // SDL draws indexed quads much faster than loose triangles; the indices go only when a
        // triangle has to be cut at the edge of the output.
        if (!(m_fastPaths && indices && allInside(vertices, vertexCount, indices, indexCount, w, h))) {
            m_clipped.clear();
            clipTriangles(vertices, vertexCount, indices, indexCount, w, h, m_clipped);
            if (m_clipped.empty())
                return;
            vertices = m_clipped.data();
            vertexCount = int(m_clipped.size());
            indices = nullptr;
        }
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
    SDL_Rect s{roundToInt(src.origin.x), roundToInt(src.origin.y), roundToInt(src.size.width),
               roundToInt(src.size.height)};
    SDL_FRect d = toFRect(dst);
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    ++m_stats.copyCalls;
    submitQueued();
    if (!m_fastPaths) {
        clearNow();
        st->sampleNearest(m_renderer, false);
        st->setModulation(modulate);
        st->setBlending(true);
        SDL_RenderCopyExF(m_renderer, st->get(), &s, &d, angleDegrees, nullptr, SDL_RendererFlip(flip));
        return;
    }
    const bool opaque = st->opaque() && modulate.a == 255;
    if (m_clearPending && !(opaque && angleDegrees == 0 && !m_clipSet && covers(d)))
        clearNow();
    m_clearPending = false;
    st->setModulation(modulate);
    st->setBlending(!opaque);
    // SDL's software renderer turns and mirrors through a temporary surface on every copy; an
    // unturned copy blits directly, mirrored or turned as it is read from the picture's pixels (or
    // from a mirrored or turned copy of the texture where those cannot be read).
    if (isSoftware()) {
        int variant = -1; // none: SDL's general copy
        SDL_Rect vs = s;
        SDL_FRect vd = d;
        if (angleDegrees == 0 && !flipY) {
            variant = flipX ? kMirrored : kAsLoaded;
            if (flipX)
                vs.x = st->width() - s.x - s.w;
        } else if (angleDegrees == -90 && !flipX) {
            // A frame stored turned in its atlas: the stored flip across its rows is a mirror
            // once turned upright.
            variant = flipY ? kTurnedMirrored : kTurned;
            vs = {s.y, st->width() - s.x - s.w, s.h, s.w};
            if (flipY)
                vs.x = st->height() - vs.x - vs.w;
            vd = {d.x + (d.w - d.h) / 2, d.y + (d.h - d.w) / 2, d.h, d.w};
        }
        // The texture SDL draws the frame from where the engine does not: null where it is read
        // laid out from the picture's pixels.
        SDL_Texture* whole = variant == kAsLoaded ? st->get() : nullptr;
        if (variant > kAsLoaded && !st->readsLaidOut())
            whole = st->copy(m_renderer, Variant(variant), canFillTextures());
        if (variant >= 0 && (whole || st->readsLaidOut())) {
            blitUpright(st, whole, variant, vs, vd, modulate);
            return;
        }
    } else {
        st->sampleNearest(m_renderer,
                          st->nearestFor(angleDegrees == 0 && !flipX && !flipY && nearWhole(d.x) &&
                                             nearWhole(d.y) && std::fabs(d.w - float(s.w)) < 1e-3f &&
                                             std::fabs(d.h - float(s.h)) < 1e-3f,
                                         false, m_frame, m_smooth));
    }
    SDL_RenderCopyExF(m_renderer, st->get(), &s, &d, angleDegrees, nullptr, SDL_RendererFlip(flip));
}

void SdlRenderer::fillRect(Rect dst, Color4B color) {
    submitQueued();
    clearNow();
    // SDL's software renderer blends a fill pixel by pixel, where an opaque colour just replaces
    // what is under it: that it fills as a plain fill, the same pixels several times faster.
    const bool opaque = color.a == 255 && m_fastPaths && isSoftware();
    SDL_SetRenderDrawBlendMode(m_renderer, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
    SDL_FRect d = toFRect(dst);
    ++m_stats.fillCalls;
    SDL_RenderFillRectF(m_renderer, &d);
    if (opaque) // what else draws untextured (lines, coloured triangles) blends
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::endFrame() {
    submitQueued();
    clearNow();
    // Scaled frames not drawn for two seconds go (a fish that left, a size passed through).
    if (++m_frame % 60 == 0)
        m_textures->ageScaled(m_frame, 120);
    m_textures->frame = m_frame;
    m_textures->ageLaidOut();
    if (m_window)
        SDL_RenderPresent(m_renderer);
    else
        SDL_RenderFlush(m_renderer);
}

void SdlRenderer::setClip(const Rect* windowPixels) {
    submitQueued();
    clearNow(); // the clear covers the whole output whatever the clip
    m_clipSet = windowPixels != nullptr;
    if (!windowPixels) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    // Whole pixels covering the rectangle, so rows that meet leave no gap between them.
    int x0 = int(std::floor(windowPixels->minX())), y0 = int(std::floor(windowPixels->minY()));
    int x1 = int(std::ceil(windowPixels->maxX())), y1 = int(std::ceil(windowPixels->maxY()));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    m_clipX0 = r.x, m_clipY0 = r.y, m_clipX1 = r.x + r.w, m_clipY1 = r.y + r.h;
    SDL_RenderSetClipRect(m_renderer, &r);
}

Color4B SdlRenderer::readPixel(int x, int y) const {
    if (!m_surface || x < 0 || y < 0 || x >= m_surface->w || y >= m_surface->h)
        return {0, 0, 0, 0};
    const_cast<SdlRenderer*>(this)->clearNow();
    const_cast<SdlRenderer*>(this)->submitQueued();
    SDL_RenderFlush(m_renderer);
    const auto* row = static_cast<const std::uint8_t*>(m_surface->pixels) + std::size_t(y) * m_surface->pitch;
    Uint32 px = reinterpret_cast<const Uint32*>(row)[x];
    Color4B c;
    SDL_GetRGBA(px, m_surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

bool SdlRenderer::savePng(const std::string& path) const {
    const_cast<SdlRenderer*>(this)->clearNow();
    const_cast<SdlRenderer*>(this)->submitQueued();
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

SdlRenderer::ScaledCopies SdlRenderer::scaledCopies() const {
    ScaledCopies out;
    for (const auto& [key, copy] : m_textures->scaled)
        (copy.texture ? out.made : out.seen) += 1;
    out.bytes = m_textures->scaledBytes;
    return out;
}

int SdlRenderer::laidOutFrames() const {
    return int(m_textures->laidOut.size());
}

int SdlRenderer::laidOutCopies() const {
    int n = 0;
    for (const SdlTexture* t : m_textures->live)
        n += t->laidOutCopies();
    return n;
}

bool SdlRenderer::samplesNearest(RenderTexture* texture) const {
    auto* st = static_cast<SdlTexture*>(texture);
    return st && st->samplesNearest();
}

std::string SdlRenderer::driverName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(m_renderer, &info) != 0 || !info.name)
        return {};
    return info.name;
}

} // namespace df
