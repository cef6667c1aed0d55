#include "engine/sdl/sdl_renderer.hpp"
#include "engine/sdl/late_libraries.hpp"
#include "engine/sdl/triangle_clip.hpp"
#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace df {

namespace {
class SdlTexture;

// The hashes of the caches' keys: `seed` mixed with each of `values`.
std::size_t hashInts(std::size_t seed, std::initializer_list<int> values) {
    for (int v : values)
        seed = seed * 1000003u ^ std::size_t(unsigned(v));
    return seed;
}
} // namespace

// Textures may outlive their renderer (a cache cleared after the backend went away): SDL frees a
// renderer's textures with it, so the renderer tells each live texture it is gone.
struct SdlTextureRegistry {
    std::set<SdlTexture*> live;

    // Accelerated renderers: consecutive triangles of one texture go to SDL as one draw (a
    // draw call costs a GL driver far more than a few vertices), in the order they came.
    SDL_Renderer* renderer = nullptr;
    bool queued = false;
    SdlTexture* queuedTexture = nullptr; // null: untextured
    std::vector<Vertex> queuedVertices;
    std::vector<int> queuedIndices;
    long* geometryCalls = nullptr;
    void submit();

    // Scaled copies of frames for the software renderer, which blends a scaled copy through its
    // slowest blitter: a frame drawn at the same size two frames running is scaled once into a
    // texture of its own and blitted at 1:1 from then on.
    struct ScaledKey {
        const void* texture;
        int variant, x, y, w, h, dw, dh;
        std::uint32_t tint; // the modulation baked into the copy, as 0xRRGGBBAA
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledHash {
        std::size_t operator()(const ScaledKey& k) const {
            return hashInts(std::hash<const void*>()(k.texture),
                            {k.variant, k.x, k.y, k.w, k.h, k.dw, k.dh, int(k.tint)});
        }
    };
    struct Scaled {
        SDL_Texture* texture = nullptr; // null while only seen
        long lastUsed = 0;
        bool blending = true;
        PixelBlock pixels; // where they lie, for the engine's own blit (none: SDL blits it)
        std::unique_ptr<AlphaRuns> runs;
    };
    std::unordered_map<ScaledKey, Scaled, ScaledHash> scaled;
    std::size_t scaledBytes = 0;

    // Drops the scaled copies of one texture (of all with nullptr).
    void dropScaled(const void* texture) {
        dropScaledWhere([&](const ScaledKey& k, const Scaled&) { return !texture || k.texture == texture; });
    }
    // Drops what was not drawn for a while.
    void ageScaled(long frame, long keepFrames) {
        dropScaledWhere([&](const ScaledKey&, const Scaled& s) { return s.lastUsed < frame - keepFrames; });
    }
    template <class Drop> void dropScaledWhere(Drop drop) {
        for (auto it = scaled.begin(); it != scaled.end();) {
            if (!drop(it->first, it->second)) {
                ++it;
                continue;
            }
            if (it->second.texture) {
                SDL_DestroyTexture(it->second.texture);
                scaledBytes -= std::size_t(it->first.dw) * std::size_t(it->first.dh) * 4;
            }
            it = scaled.erase(it);
        }
    }

    // Mirrored and turned frames that SDL drew lately (scaled ones before their copy is made, or
    // past the budget), each laid out in a texture of its own, kept while drawn frame after frame:
    // a fish shows one frame for several frames running.
    struct LaidOutKey {
        const void* texture;
        int variant, x, y, w, h;
        bool operator==(const LaidOutKey&) const = default;
    };
    struct LaidOutHash {
        std::size_t operator()(const LaidOutKey& k) const {
            return hashInts(std::hash<const void*>()(k.texture), {k.variant, k.x, k.y, k.w, k.h});
        }
    };
    struct LaidOut {
        SDL_Texture* texture = nullptr;
        SDL_Rect within{}; // the frame's place in it
        long lastUsed = 0;
    };
    std::unordered_map<LaidOutKey, LaidOut, LaidOutHash> laidOut;
    long frame = 0; // frames the renderer has ended
    // Drops the laid-out frames of one texture (of all with nullptr), or those not drawn in the
    // frame just ended.
    void dropLaidOut(const void* texture) {
        dropLaidOutWhere(
            [&](const LaidOutKey& k, const LaidOut&) { return !texture || k.texture == texture; });
    }
    void ageLaidOut() {
        dropLaidOutWhere([&](const LaidOutKey&, const LaidOut& l) { return l.lastUsed < frame - 1; });
    }
    template <class Drop> void dropLaidOutWhere(Drop drop) {
        for (auto it = laidOut.begin(); it != laidOut.end();) {
            if (!drop(it->first, it->second)) {
                ++it;
                continue;
            }
            SDL_DestroyTexture(it->second.texture);
            it = laidOut.erase(it);
        }
    }
};

namespace {

// Where a streaming texture's pixels stay after `SDL_UnlockTexture`: on the software renderer, in
// the texture's own surface, where the lock put them. Checked by locking again; none if they moved.
PixelBlock pixelsInPlace(SDL_Texture* t, void* locked, int pitch) {
    void* again = nullptr;
    int againPitch = 0;
    if (SDL_LockTexture(t, nullptr, &again, &againPitch) != 0)
        return {};
    SDL_UnlockTexture(t);
    if (again != locked || againPitch != pitch)
        return {};
    return PixelBlock{static_cast<std::uint32_t*>(locked), std::size_t(pitch)};
}

// A new streaming ARGB8888 texture, locked for writing; nullptr when SDL cannot make or lock one.
SDL_Texture* lockedStreamingTexture(SDL_Renderer* r, int w, int h, void*& pixels, int& pitch) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (t && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0)
        return t;
    if (t)
        SDL_DestroyTexture(t);
    return nullptr;
}

// A streaming ARGB8888 texture, `write(pixels, pitch)` filling it while it is locked; `inPlace` says
// where its pixels then lie (none where they cannot be read in place).
template <class Write>
SDL_Texture* streamingTexture(SDL_Renderer* r, int w, int h, PixelBlock& inPlace, Write write) {
    inPlace = {};
    void* pixels = nullptr;
    int pitch = 0;
    SDL_Texture* t = lockedStreamingTexture(r, w, h, pixels, pitch);
    if (!t)
        return nullptr;
    const bool ok = write(pixels, pitch);
    SDL_UnlockTexture(t);
    if (!ok) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    inPlace = pixelsInPlace(t, pixels, pitch);
    return t;
}

// How a picture is laid out in one of a texture's copies: as loaded, mirrored left to right,
// turned a quarter counterclockwise (what frames stored turned in an atlas show), or both.
enum Variant { kAsLoaded = 0, kMirrored = 1, kTurned = 2, kTurnedMirrored = 3, kVariants = 4 };

class SdlTexture : public RenderTexture {
  public:
    SdlTexture(SDL_Texture* t, SdlTextureRegistry* registry, int width, int height, bool opaque,
               PixelBlock inPlace)
        : m_registry(registry), m_width(width), m_height(height), m_opaque(opaque) {
        m_copies[kAsLoaded] = t;
        m_inPlace[kAsLoaded] = inPlace;
        m_registry->live.insert(this);
    }
    ~SdlTexture() override {
        if (m_registry) {
            if (m_registry->queued && m_registry->queuedTexture == this)
                m_registry->submit();
            m_registry->live.erase(this);
            m_registry->dropScaled(this);
            m_registry->dropLaidOut(this);
            for (SDL_Texture* t : m_copies)
                if (t)
                    SDL_DestroyTexture(t);
        }
    }
    // The renderer is going away and takes every texture with it.
    void orphan(std::set<SDL_Texture*>& destroyed) {
        for (SDL_Texture*& t : m_copies) {
            if (t)
                destroyed.insert(t);
            t = nullptr;
        }
        m_registry = nullptr;
    }
    SDL_Texture* get() const { return m_copies[kAsLoaded]; }
    // Whether the picture's own pixels can be read laid out as any copy would be: then no copy of
    // it is made (a mirrored atlas would be the atlas again in memory).
    bool readsLaidOut() const { return m_inPlace[kAsLoaded].pixels != nullptr; }
    // The pixels of frame `f` of copy `v` (in that copy's layout), where the engine's own blits can
    // read them (none: only SDL can): in the copy, or read laid out from the picture's own pixels;
    // with `runs` its runs by alpha, found the first time it is blended.
    PixelView frame(int v, const SDL_Rect& f, const AlphaRuns** runs) {
        const int w = copyWidth(v), h = copyHeight(v);
        if (f.x < 0 || f.y < 0 || f.w <= 0 || f.h <= 0 || f.x > w - f.w || f.y > h - f.h)
            return {};
        PixelView view;
        if (m_inPlace[v].pixels)
            view = {m_inPlace[v].row(f.y) + f.x, 1, std::ptrdiff_t(m_inPlace[v].pitch / 4)};
        else if (readsLaidOut())
            view = laidOut(v, f);
        else
            return {};
        if (runs) {
            // Per frame, not per picture: an atlas is only measured where it is drawn.
            auto [it, added] = m_runs.try_emplace(FrameKey{v, f.x, f.y, f.w, f.h}, nullptr);
            if (added && view.plain()) {
                it->second = std::make_unique<AlphaRuns>(view.block(), f.w, f.h);
            } else if (added) {
                std::vector<std::uint32_t> rows(std::size_t(f.w) * std::size_t(f.h));
                view.readRows(0, f.h, f.w, rows.data(), std::size_t(f.w));
                it->second =
                    std::make_unique<AlphaRuns>(PixelBlock{rows.data(), std::size_t(f.w) * 4}, f.w, f.h);
            }
            *runs = it->second.get();
        }
        return view;
    }
    // Frame `f` of copy `v` in a texture of its own, laid out from the picture's pixels with what
    // lies around it in the copy, and drawn as the copy would be (for SDL to scale, or to draw where
    // the engine cannot write); `within` is the frame's place in it. nullptr where it cannot be made.
    // The caller destroys it.
    SDL_Texture* frameTexture(SDL_Renderer* r, int v, const SDL_Rect& f, SDL_Rect& within) {
        // SDL rounds where a scaled frame cut by a clip starts and how wide it is, each by up to half
        // a pixel, and then reads that far past the frame: the same pixels must lie there.
        constexpr int kAround = 2;
        const int x0 = std::max(0, f.x - kAround), y0 = std::max(0, f.y - kAround);
        const SDL_Rect g{x0, y0, std::min(copyWidth(v), f.x + f.w + kAround) - x0,
                         std::min(copyHeight(v), f.y + f.h + kAround) - y0};
        const PixelView view = frame(v, g, nullptr);
        void* pixels = nullptr;
        int pitch = 0;
        SDL_Texture* t = view.first ? lockedStreamingTexture(r, g.w, g.h, pixels, pitch) : nullptr;
        if (!t)
            return nullptr;
        view.readRows(0, g.h, g.w, static_cast<std::uint32_t*>(pixels), std::size_t(pitch) / 4);
        SDL_UnlockTexture(t);
        dressLikePicture(t);
        within = {f.x - g.x, f.y - g.y, f.w, f.h};
        return t;
    }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The size of copy `v`: a turned copy is as wide as the picture is tall.
    static bool isTurned(int v) { return v == kTurned || v == kTurnedMirrored; }
    int copyWidth(int v) const { return isTurned(v) ? m_height : m_width; }
    int copyHeight(int v) const { return isTurned(v) ? m_width : m_height; }
    // Every pixel fully opaque (decided when the picture was loaded).
    bool opaque() const { return m_opaque; }
    // Blends only where it can show: an opaque picture at full opacity just replaces what is under it.
    void setBlending(bool on) {
        if (on == m_blending)
            return;
        m_blending = on;
        for (SDL_Texture* t : m_copies)
            if (t)
                SDL_SetTextureBlendMode(t, on ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    }
    // Avoids redundant state changes: copies set a modulation, geometry wants none.
    void setModulation(Color4B c) {
        if (!get() || c == m_mod)
            return;
        m_mod = c;
        for (SDL_Texture* t : m_copies)
            if (t) {
                SDL_SetTextureColorMod(t, c.r, c.g, c.b);
                SDL_SetTextureAlphaMod(t, c.a);
            }
    }
    // The picture laid out as `v`, made on first use from the pixels read back once, so a
    // mirrored or turned frame is a plain blit instead of SDL's turn through a temporary surface
    // on every draw. nullptr when it cannot be made (the caller then draws the general way).
    // `inPlace`: kept where the engine's own blits can read it.
    SDL_Texture* copy(SDL_Renderer* r, Variant v, bool inPlace) {
        if (m_copies[v] || m_failed[v] || !get())
            return m_copies[v];
        m_failed[v] = true;
        if (m_pixels.empty() && !readBack(r))
            return nullptr;
        const bool turned = isTurned(v), mirrored = v == kMirrored || v == kTurnedMirrored;
        const int w = copyWidth(v), h = copyHeight(v);
        std::vector<Uint32> out(std::size_t(w) * std::size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int ox = mirrored ? w - 1 - x : x;
                // Turned a quarter counterclockwise: output (ox, y) shows source (width - 1 - y, ox).
                const int sx = turned ? m_width - 1 - y : ox, sy = turned ? ox : y;
                out[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                    m_pixels[std::size_t(sy) * std::size_t(m_width) + std::size_t(sx)];
            }
        SDL_Texture* t = nullptr;
        if (inPlace) {
            t = streamingTexture(r, w, h, m_inPlace[v], [&](void* pixels, int pitch) {
                copyPixels(PixelBlock{out.data(), std::size_t(w) * 4},
                           PixelBlock{static_cast<std::uint32_t*>(pixels), std::size_t(pitch)}, w, h);
                return true;
            });
        } else if ((t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h))) {
            SDL_UpdateTexture(t, nullptr, out.data(), w * 4);
        }
        if (!t)
            return nullptr;
        dressLikePicture(t);
        m_copies[v] = t;
        m_failed[v] = false;
        // Read again for another copy (once each at most) rather than kept in memory.
        std::vector<Uint32>().swap(m_pixels);
        return t;
    }

    // Frame `src` of copy `v` drawn by SDL as `draw(texture, rect)`: from `whole` (the copy, or
    // the picture itself), or where there is none from the frame in a texture of its own (kept
    // while it is drawn frame after frame). SDL scales and clips a frame relative to its own
    // rectangle, so both give the same pixels.
    template <class Draw>
    bool bySdl(SDL_Renderer* r, SDL_Texture* whole, int v, const SDL_Rect& src, Draw draw) {
        if (whole)
            return draw(whole, src);
        auto [it, added] = m_registry->laidOut.try_emplace(
            SdlTextureRegistry::LaidOutKey{this, v, src.x, src.y, src.w, src.h});
        SdlTextureRegistry::LaidOut& own = it->second;
        if (added && !(own.texture = frameTexture(r, v, src, own.within))) {
            m_registry->laidOut.erase(it);
            return false;
        }
        if (!added)
            dressLikePicture(own.texture); // the picture's blending and modulation of this draw
        own.lastUsed = m_registry->frame;
        return draw(own.texture, own.within);
    }
    // Draws frame `src` of copy `v` (see bySdl) at `dst` as SDL copies it.
    void copyBySdl(SDL_Renderer* r, SDL_Texture* whole, int v, const SDL_Rect& src, const SDL_FRect& dst) {
        bySdl(r, whole, v, src,
              [&](SDL_Texture* t, const SDL_Rect& s) { return SDL_RenderCopyF(r, t, &s, &dst) == 0; });
    }
    // Draws frame `src` of copy `v` (see bySdl), unblended and modulated by `tint`, over the whole
    // of `target` (scaling it to the target's size).
    bool renderInto(SDL_Renderer* r, SDL_Texture* whole, int v, const SDL_Rect& src, SDL_Texture* target,
                    Color4B tint) {
        return bySdl(r, whole, v, src, [&](SDL_Texture* from, const SDL_Rect& s) {
            SDL_Texture* previous = SDL_GetRenderTarget(r);
            if (SDL_SetRenderTarget(r, target) != 0)
                return false;
            SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(from, tint.r, tint.g, tint.b);
            SDL_SetTextureAlphaMod(from, tint.a);
            const bool ok = SDL_RenderCopy(r, from, &s, nullptr) == 0;
            SDL_SetRenderTarget(r, previous);
            dressLikePicture(from);
            return ok;
        });
    }
    bool blending() const { return m_blending; }

    // Linear filtering costs a rasteriser such as llvmpipe about a third of its fill rate, and a
    // picture drawn texel for pixel on whole pixels samples exactly at texel centres, where
    // nearest gives the same colours. A picture only drawn that way for a while samples nearest;
    // the first other draw brings linear back (the texture's own mode, `smooth`).
    // Whether the next draw samples nearest. `exact`: it is texel for pixel; `general`: the
    // general path, always linear.
    bool nearestFor(bool exact, bool general, long frame, bool smooth) {
        if (!smooth)
            return false;
        if (!exact && !general)
            m_inexactFrame = frame;
        return exact && !general && m_inexactFrame < frame - kExactFrames;
    }
    void sampleNearest(SDL_Renderer* r, bool nearest) {
        if (nearest == m_nearest)
            return;
        // SDL sets the filter at once, under draws it may still hold queued for this texture.
        SDL_RenderFlush(r);
        SDL_SetTextureScaleMode(get(), nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        m_nearest = nearest;
    }
    bool samplesNearest() const { return m_nearest; }
    // Mirrored or turned copies of the picture made so far.
    int laidOutCopies() const {
        return int(
            std::count_if(m_copies + 1, m_copies + kVariants, [](SDL_Texture* t) { return t != nullptr; }));
    }

  private:
    static constexpr long kExactFrames = 60; // frames drawn only texel for pixel before nearest
    // Frame `f` of copy `v` read from the picture's own pixels: copy pixel (x, y) shows picture
    // pixel (width - 1 - x, y) mirrored, (width - 1 - y, x) turned, (width - 1 - y, height - 1 - x)
    // both.
    PixelView laidOut(int v, const SDL_Rect& f) const {
        const PixelBlock& p = m_inPlace[kAsLoaded];
        const std::ptrdiff_t row = std::ptrdiff_t(p.pitch / 4);
        auto at = [&](int x, int y) { return p.row(y) + x; };
        switch (v) {
        case kMirrored:
            return {at(m_width - 1 - f.x, f.y), -1, row};
        case kTurned:
            return {at(m_width - 1 - f.y, f.x), row, -1};
        case kTurnedMirrored:
            return {at(m_width - 1 - f.y, m_height - 1 - f.x), -row, -1};
        default:
            return {at(f.x, f.y), 1, row};
        }
    }
    // Scaled, blended and modulated as the picture is.
    void dressLikePicture(SDL_Texture* t) const {
        SDL_ScaleMode scale = SDL_ScaleModeNearest;
        SDL_GetTextureScaleMode(get(), &scale);
        SDL_SetTextureScaleMode(t, scale);
        SDL_SetTextureBlendMode(t, m_blending ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(t, m_mod.r, m_mod.g, m_mod.b);
        SDL_SetTextureAlphaMod(t, m_mod.a);
    }
    // The texture's pixels, drawn unblended into a target texture and read from there.
    bool readBack(SDL_Renderer* r) {
        SDL_Texture* previous = SDL_GetRenderTarget(r);
        SDL_Texture* target =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, m_width, m_height);
        if (!target)
            return false;
        bool ok = false;
        if (SDL_SetRenderTarget(r, target) == 0) {
            SDL_SetTextureBlendMode(get(), SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(get(), 255, 255, 255);
            SDL_SetTextureAlphaMod(get(), 255);
            m_pixels.assign(std::size_t(m_width) * std::size_t(m_height), 0);
            ok =
                SDL_RenderCopy(r, get(), nullptr, nullptr) == 0 &&
                SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, m_pixels.data(), m_width * 4) == 0;
            SDL_SetRenderTarget(r, previous);
            SDL_SetTextureBlendMode(get(), m_blending ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(get(), m_mod.r, m_mod.g, m_mod.b);
            SDL_SetTextureAlphaMod(get(), m_mod.a);
        }
        SDL_DestroyTexture(target);
        if (!ok)
            m_pixels.clear();
        return ok;
    }

    SDL_Texture* m_copies[kVariants] = {};
    PixelBlock m_inPlace[kVariants];
    struct FrameKey {
        int variant, x, y, w, h;
        bool operator==(const FrameKey&) const = default;
    };
    struct FrameHash {
        std::size_t operator()(const FrameKey& k) const {
            return hashInts(0, {k.variant, k.x, k.y, k.w, k.h});
        }
    };
    std::unordered_map<FrameKey, std::unique_ptr<AlphaRuns>, FrameHash> m_runs;
    bool m_failed[kVariants] = {};
    std::vector<Uint32> m_pixels; // read back while making a copy
    SdlTextureRegistry* m_registry;
    int m_width, m_height;
    bool m_opaque;
    bool m_blending = true;
    Color4B m_mod{255, 255, 255, 255};
    bool m_nearest = false;
    // The last frame that drew it other than texel for pixel; "never" stays far below any frame
    // minus kExactFrames wherever long has 32 bits (Windows).
    long m_inexactFrame = -(1L << 30);
};

} // namespace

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

namespace {

// Every pixel of `width` x `height` 32-bit pixels, `pitch` bytes a row, fully opaque; the alpha is
// the fourth byte both in RGBA32 and in ARGB8888 on the little-endian machines the game runs on.
bool allOpaque(const std::uint8_t* pixels, std::size_t pitch, int width, int height) {
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels + std::size_t(y) * pitch;
        for (int x = 0; x < width; ++x)
            if (row[std::size_t(x) * 4 + 3] != 255)
                return false;
    }
    return true;
}

// std::lround, without the library call for the whole numbers that most places and sizes are.
int roundToInt(float v) {
    if (v > -1e9f && v < 1e9f && v == float(int(v)))
        return int(v);
    return int(std::lround(v));
}

// `v` cut towards zero as SDL cuts a rectangle's place, where that fits an int.
bool truncates(float v, int& out) {
    if (!(v > -1e9f && v < 1e9f))
        return false;
    out = int(v);
    return true;
}

bool nearWhole(float v) {
    return std::fabs(v - std::round(v)) < 1e-3f;
}

// Each triangle maps texels to pixels by a shift of whole pixels: every corner on a whole pixel,
// and the texture offset between any two corners the same as their offset on the output.
bool texelForPixel(const Vertex* v, int vertexCount, const int* indices, int indexCount, float tw, float th) {
    const int n = indices ? indexCount : vertexCount;
    if (n % 3 != 0)
        return false;
    for (int i = 0; i < n; i += 3) {
        const Vertex* t[3];
        for (int k = 0; k < 3; ++k) {
            const int at = indices ? indices[i + k] : i + k;
            if (at < 0 || at >= vertexCount)
                return false;
            t[k] = &v[at];
            if (!nearWhole(t[k]->x) || !nearWhole(t[k]->y))
                return false;
        }
        const float du = t[0]->u * tw - t[0]->x, dv = t[0]->v * th - t[0]->y;
        if (!nearWhole(du) || !nearWhole(dv))
            return false;
        for (int k = 1; k < 3; ++k)
            if (std::fabs(t[k]->u * tw - t[k]->x - du) > 1e-3f ||
                std::fabs(t[k]->v * th - t[k]->y - dv) > 1e-3f)
                return false;
    }
    return true;
}

SDL_Texture* sdlTextureOf(RenderTexture* t) {
    auto* st = static_cast<SdlTexture*>(t);
    return st ? st->get() : nullptr;
}

SDL_FRect toFRect(Rect r) {
    return SDL_FRect{r.origin.x, r.origin.y, r.size.width, r.size.height};
}

} // namespace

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

void SdlRenderer::blitUpright(void* picture, SDL_Texture* from, int variant, const SDL_Rect& s,
                              const SDL_FRect& d, Color4B modulate) {
    auto* st = static_cast<SdlTexture*>(picture);
    int x0 = roundToInt(d.x), y0 = roundToInt(d.y);
    int dw = roundToInt(d.x + d.w) - x0, dh = roundToInt(d.y + d.h) - y0;
    // SDL blends a tinted or faded copy through its slowest blitter, at any size: such a copy is
    // cached with the modulation baked in. Unscaled, it lands where SDL puts it (truncated).
    const bool tinted = !(modulate == Color4B{255, 255, 255, 255});
    const bool unscaled = int(d.w) == s.w && int(d.h) == s.h;
    if (unscaled && !tinted) {
        // SDL truncates the rectangle, and at the frame's own size it blits 1:1 (even where
        // rounding would have made the frame a pixel wider, at a place like -0.5).
        const AlphaRuns* runs = nullptr;
        const PixelView frame =
            m_output.pixels ? st->frame(variant, s, st->blending() ? &runs : nullptr) : PixelView{};
        int tx = 0, ty = 0;
        if (!(truncates(d.x, tx) && truncates(d.y, ty) &&
              blitInPlace(frame, runs, s.w, s.h, tx, ty, st->blending())))
            st->copyBySdl(m_renderer, from, variant, s, d);
        return;
    }
    if (tinted && unscaled) {
        x0 = int(d.x), y0 = int(d.y), dw = s.w, dh = s.h;
    } else if (dw == s.w && dh == s.h) {
        st->copyBySdl(m_renderer, from, variant, s, d);
        return;
    }
    if (dw <= 0 || dh <= 0 || dw > 1024 || dh > 1024) {
        st->copyBySdl(m_renderer, from, variant, s, d);
        return;
    }
    auto& cache = m_textures->scaled;
    const std::uint32_t tint = std::uint32_t(modulate.r) << 24 | std::uint32_t(modulate.g) << 16 |
                               std::uint32_t(modulate.b) << 8 | modulate.a;
    const SdlTextureRegistry::ScaledKey key{st, variant, s.x, s.y, s.w, s.h, dw, dh, tint};
    auto it = cache.find(key);
    if (it == cache.end()) {
        // Seen once: drawn the general way until it shows again in the next frame.
        cache.emplace(key, SdlTextureRegistry::Scaled{nullptr, m_frame, true, {}, nullptr});
        st->copyBySdl(m_renderer, from, variant, s, d);
        return;
    }
    SdlTextureRegistry::Scaled& e = it->second;
    if (!e.texture) {
        if (e.lastUsed < m_frame - 1 || m_textures->scaledBytes > kScaledBudget) {
            e.lastUsed = m_frame;
            st->copyBySdl(m_renderer, from, variant, s, d);
            return;
        }
        SDL_Texture* t =
            SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, dw, dh);
        if (!t || !st->renderInto(m_renderer, from, variant, s, t, modulate)) {
            if (t)
                SDL_DestroyTexture(t);
            e.lastUsed = m_frame;
            st->copyBySdl(m_renderer, from, variant, s, d);
            return;
        }
        if (canFillTextures() && (t = readableCopy(t, dw, dh, e.pixels)) && e.pixels.pixels)
            e.runs = std::make_unique<AlphaRuns>(e.pixels, dw, dh);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        e.texture = t;
        e.blending = true;
        m_textures->scaledBytes += std::size_t(dw) * std::size_t(dh) * 4;
    }
    e.lastUsed = m_frame;
    if (e.blending != st->blending()) {
        e.blending = st->blending();
        SDL_SetTextureBlendMode(e.texture, e.blending ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    }
    const SDL_Rect out{x0, y0, dw, dh};
    if (!blitInPlace(PixelView{e.pixels.pixels, 1, std::ptrdiff_t(e.pixels.pitch / 4)}, e.runs.get(), dw, dh,
                     x0, y0, e.blending))
        SDL_RenderCopy(m_renderer, e.texture, nullptr, &out);
}

SDL_Texture* SdlRenderer::readableCopy(SDL_Texture* from, int width, int height, PixelBlock& pixels) {
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    SDL_Texture* t = streamingTexture(m_renderer, width, height, pixels, [&](void* out, int pitch) {
        const bool ok = SDL_SetRenderTarget(m_renderer, from) == 0 &&
                        SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out, pitch) == 0;
        SDL_SetRenderTarget(m_renderer, previous);
        return ok;
    });
    if (!t || !pixels.pixels) {
        if (t)
            SDL_DestroyTexture(t);
        pixels = {};
        return from;
    }
    SDL_DestroyTexture(from);
    return t;
}

bool SdlRenderer::blitInPlace(const PixelView& frame, const AlphaRuns* runs, int width, int height, int x,
                              int y, bool blend) {
    if (!m_output.pixels || !frame.first || width <= 0 || height <= 0 || SDL_GetRenderTarget(m_renderer))
        return false;
    int x0 = 0, y0 = 0, x1 = m_outputWidth, y1 = m_outputHeight;
    if (m_clipSet) {
        // An empty clip rectangle is left to SDL, which decides what it means.
        if (m_clipX1 <= m_clipX0 || m_clipY1 <= m_clipY0)
            return false;
        x0 = std::max(x0, m_clipX0), y0 = std::max(y0, m_clipY0);
        x1 = std::min(x1, m_clipX1), y1 = std::min(y1, m_clipY1);
    }
    int sx = 0, sy = 0, w = width, h = height;
    if (x < x0)
        sx += x0 - x, w -= x0 - x, x = x0;
    if (y < y0)
        sy += y0 - y, h -= y0 - y, y = y0;
    w = std::min(w, x1 - x), h = std::min(h, y1 - y);
    // What SDL still holds (the clear, fills, other copies) goes under this.
    SDL_RenderFlush(m_renderer);
    ++m_stats.ownBlits;
    if (w <= 0 || h <= 0)
        return true;
    const PixelBlock to{m_output.row(y) + x, m_output.pitch};
    if (frame.plain()) {
        const PixelBlock from = frame.block();
        if (blend && runs && !runs->empty())
            runs->blend(from, sx, sy, w, h, to);
        else if (blend)
            blendPixels(PixelBlock{from.row(sy) + sx, from.pitch}, to, w, h);
        else
            copyPixels(PixelBlock{from.row(sy) + sx, from.pitch}, to, w, h);
        return true;
    }
    // Turned: four rows at a time, each a column of the picture, read into rows side by side and
    // blitted from there.
    int r = 0;
    if (frame.down == -1 && h >= 4) {
        const std::size_t n = std::size_t(sx + w);
        m_laidOutRow.resize(4 * n);
        std::uint32_t* const rows[4] = {m_laidOutRow.data(), m_laidOutRow.data() + n,
                                        m_laidOutRow.data() + 2 * n, m_laidOutRow.data() + 3 * n};
        for (; r + 4 <= h; r += 4) {
            readFourTurnedRows(frame.at(0, sy + r), frame.across, sx + w, rows);
            for (int k = 0; k < 4; ++k) {
                std::uint32_t* out = to.row(r + k);
                if (blend && runs && !runs->empty())
                    runs->blendLine(sy + r + k, rows[k], 1, sx, w, out);
                else if (blend)
                    blendPixels(PixelBlock{rows[k] + sx, 0}, PixelBlock{out, 0}, w, 1);
                else
                    std::memcpy(out, rows[k] + sx, std::size_t(w) * 4);
            }
        }
    }
    // Mirrored, and a turned frame's last rows: read so as they are blitted (only where they show,
    // with runs).
    for (; r < h; ++r) {
        const std::uint32_t* row = frame.at(0, sy + r);
        std::uint32_t* out = to.row(r);
        if (blend && runs && !runs->empty()) {
            runs->blendLine(sy + r, row, frame.across, sx, w, out);
        } else if (blend) {
            m_laidOutRow.resize(std::size_t(w));
            readPixels(row + std::ptrdiff_t(sx) * frame.across, frame.across, m_laidOutRow.data(), w);
            blendPixels(PixelBlock{m_laidOutRow.data(), 0}, PixelBlock{out, 0}, w, 1);
        } else {
            readPixels(row + std::ptrdiff_t(sx) * frame.across, frame.across, out, w);
        }
    }
    return true;
}

bool SdlRenderer::covers(const SDL_FRect& d) const {
    const float w = float(outputWidth()), h = float(outputHeight());
    auto whole = [](float v) { return v == std::floor(v); };
    // Past the edges by a pixel, or exactly on them in whole pixels: either way no pixel of the
    // output is left to the clear, however SDL rounds the rectangle.
    if (d.x <= -1 && d.y <= -1 && d.x + d.w >= w + 1 && d.y + d.h >= h + 1)
        return true;
    return whole(d.x) && whole(d.y) && whole(d.w) && whole(d.h) && d.x <= 0 && d.y <= 0 && d.x + d.w >= w &&
           d.y + d.h >= h;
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

namespace {

// A write-only SDL stream into memory: SDL_image's own file stream does not report a failed
// flush at close, so a picture "written" to a full disk (or /dev/full) came back as saved.
std::vector<unsigned char>& bytesOf(SDL_RWops* rw) {
    return *static_cast<std::vector<unsigned char>*>(rw->hidden.unknown.data1);
}

size_t SDLCALL memoryWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    const auto* p = static_cast<const unsigned char*>(data);
    bytesOf(rw).insert(bytesOf(rw).end(), p, p + size * count);
    return count;
}

Sint64 SDLCALL memorySize(SDL_RWops* rw) {
    return Sint64(bytesOf(rw).size());
}

Sint64 SDLCALL memorySeek(SDL_RWops* rw, Sint64 offset, int whence) {
    // Only "where am I" is answered: the end, as nothing but appending is done.
    const Sint64 end = Sint64(bytesOf(rw).size());
    if ((whence == RW_SEEK_CUR || whence == RW_SEEK_END) && offset == 0)
        return end;
    if (whence == RW_SEEK_SET && offset == end)
        return end;
    return SDL_SetError("seek in a picture being written");
}

size_t SDLCALL memoryRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

int SDLCALL memoryClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

} // namespace

bool saveSurfacePng(SDL_Surface* surface, const std::string& path) {
    std::string why;
    const ImageCalls* img = images(&why);
    if (!img)
        SDL_SetError("%s", why.c_str()); // what the caller reports
    if (!surface || !img)
        return false;
    std::vector<unsigned char> png;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw)
        return false;
    rw->size = memorySize;
    rw->seek = memorySeek;
    rw->read = memoryRead;
    rw->write = memoryWrite;
    rw->close = memoryClose;
    rw->hidden.unknown.data1 = &png;
    const bool encoded = img->SavePNG_RW(surface, rw, 1) == 0;
    if (!encoded)
        return false;
#ifdef _WIN32
    // Windows' open() writes text (every "\n" a "\r\n") unless told otherwise, and has no
    // close-on-exec to ask for.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_BINARY, 0644);
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
#endif
    if (fd < 0)
        return SDL_SetError("%s", std::strerror(errno)) == 0;
    std::size_t done = 0;
    while (done < png.size()) {
        const ssize_t n = ::write(fd, png.data() + done, png.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (done < png.size() || !closed) {
        SDL_SetError("%s", std::strerror(done < png.size() ? writeErrno : errno));
        return false;
    }
    return true;
}

} // namespace df
