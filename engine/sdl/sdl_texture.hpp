#pragma once

// The SDL renderer's textures, their laid-out and scaled copies and the registry that outlives them,
// shared by the renderer proper (sdl_renderer.cpp) and its software blitter (sdl_software_blit.cpp).
#include "engine/sdl/late_libraries.hpp"
#include "engine/sdl/sdl_renderer.hpp"
#include "engine/sdl/triangle_clip.hpp"
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <unordered_map>
#include <vector>

namespace df {

class SdlTexture;

// The hashes of the caches' keys: `seed` mixed with each of `values`.
inline std::size_t hashInts(std::size_t seed, std::initializer_list<int> values) {
    for (int v : values)
        seed = seed * 1000003u ^ std::size_t(unsigned(v));
    return seed;
}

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

// Where a streaming texture's pixels stay after `SDL_UnlockTexture`: on the software renderer, in
// the texture's own surface, where the lock put them. Checked by locking again; none if they moved.
inline PixelBlock pixelsInPlace(SDL_Texture* t, void* locked, int pitch) {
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
inline SDL_Texture* lockedStreamingTexture(SDL_Renderer* r, int w, int h, void*& pixels, int& pitch) {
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
inline SDL_Texture* streamingTexture(SDL_Renderer* r, int w, int h, PixelBlock& inPlace, Write write) {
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

// Every pixel of `width` x `height` 32-bit pixels, `pitch` bytes a row, fully opaque; the alpha is
// the fourth byte both in RGBA32 and in ARGB8888 on the little-endian machines the game runs on.
inline bool allOpaque(const std::uint8_t* pixels, std::size_t pitch, int width, int height) {
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels + std::size_t(y) * pitch;
        for (int x = 0; x < width; ++x)
            if (row[std::size_t(x) * 4 + 3] != 255)
                return false;
    }
    return true;
}

// std::lround, without the library call for the whole numbers that most places and sizes are.
inline int roundToInt(float v) {
    if (v > -1e9f && v < 1e9f && v == float(int(v)))
        return int(v);
    return int(std::lround(v));
}

// `v` cut towards zero as SDL cuts a rectangle's place, where that fits an int.
inline bool truncates(float v, int& out) {
    if (!(v > -1e9f && v < 1e9f))
        return false;
    out = int(v);
    return true;
}

inline bool nearWhole(float v) {
    return std::fabs(v - std::round(v)) < 1e-3f;
}

// Each triangle maps texels to pixels by a shift of whole pixels: every corner on a whole pixel,
// and the texture offset between any two corners the same as their offset on the output.
inline bool texelForPixel(const Vertex* v, int vertexCount, const int* indices, int indexCount, float tw,
                          float th) {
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

inline SDL_Texture* sdlTextureOf(RenderTexture* t) {
    auto* st = static_cast<SdlTexture*>(t);
    return st ? st->get() : nullptr;
}

inline SDL_FRect toFRect(Rect r) {
    return SDL_FRect{r.origin.x, r.origin.y, r.size.width, r.size.height};
}

} // namespace df
