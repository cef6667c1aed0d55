// The engine's own blits for the software renderer: frames drawn upright at 1:1 straight into the
// output's pixels, and the readable copies they blend from.
#include "engine/sdl/sdl_texture.hpp"

namespace df {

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

} // namespace df
