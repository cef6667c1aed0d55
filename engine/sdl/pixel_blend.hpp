#pragma once
// The software renderer's 1:1 copies of a picture onto the output, done by the engine itself:
// SDL's blitter blends one pixel at a time, these four at once (SSE2) with the arithmetic SDL uses
// on x86, so there every pixel comes out exactly as SDL's own blit of the same picture leaves it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace df {

// 32-bit pixels, `pitch` bytes from one row to the next.
struct PixelBlock {
    std::uint32_t* pixels = nullptr;
    std::size_t pitch = 0;
    std::uint32_t* row(int y) const {
        return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels) +
                                                std::size_t(y) * pitch);
    }
};

// `count` pixels, `across` pixels apart from `from` (1: side by side, -1: mirrored, a row's pitch:
// down a column), into `to` side by side.
void readPixels(const std::uint32_t* from, std::ptrdiff_t across, std::uint32_t* to, int count);

// Four rows of a turned frame at once: rows y .. y + 3 of the frame whose pixel (x, y) lies at
// first[x * across - y] (a column of the picture read downwards is a row of the frame read
// leftwards), pixels 0 .. count - 1 of each into out[0] .. out[3].
void readFourTurnedRows(const std::uint32_t* first, std::ptrdiff_t across, int count,
                        std::uint32_t* const out[4]);

// A frame's pixels read where they lie in its picture, possibly mirrored or turned: pixel (x, y)
// of the frame is first[x * across + y * down] (steps in pixels, of either sign).
struct PixelView {
    const std::uint32_t* first = nullptr;
    std::ptrdiff_t across = 1, down = 0;
    const std::uint32_t* at(int x, int y) const { return first + x * across + y * down; }
    // Rows lie left to right in memory, `down` pixels apart: a PixelBlock.
    bool plain() const { return across == 1; }
    PixelBlock block() const {
        return PixelBlock{const_cast<std::uint32_t*>(first), std::size_t(down) * sizeof(std::uint32_t)};
    }
    // `width` pixels of row `y`, from its left edge, into `out`.
    void readRow(int y, int width, std::uint32_t* out) const { readPixels(at(0, y), across, out, width); }
    // Rows y .. y + rows - 1, `width` pixels each from their left edges, into rows of `out` that
    // lie `outPitch` pixels apart (a turned frame four rows at a time).
    void readRows(int y, int rows, int width, std::uint32_t* out, std::size_t outPitch) const;
};

// One ARGB8888 pixel over another (ARGB8888, or XRGB8888 whose top byte nobody reads), blended
// by the source's alpha the way SDL blends on x86: each channel (s * a >> 8) + (d * (255 - a) >> 8),
// the alpha (a * 255 >> 8) + (da * (255 - a) >> 8), a source of alpha 0 leaves the pixel and one of
// alpha 255 replaces it.
inline std::uint32_t blendPixel(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    if (a == 0)
        return d;
    if (a == 255)
        return s;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((s >> shift) & 255) * a >> 8) + (((d >> shift) & 255) * (255 - a) >> 8)) << shift;
    return out | ((a * 255 >> 8) + ((d >> 24) * (255 - a) >> 8)) << 24;
}

// `width` x `height` pixels of `src` blended onto `dst` (blendPixel for each).
void blendPixels(const PixelBlock& src, const PixelBlock& dst, int width, int height);
// The same pixels copied over as they are (an opaque picture drawn unblended).
void copyPixels(const PixelBlock& src, const PixelBlock& dst, int width, int height);

// A picture's rows cut into runs by alpha, found once and used for every blended copy: a sprite is
// mostly wholly transparent pixels, which need not be touched, and wholly opaque ones, which are
// copied without reading what lies under them. What is left is blended. Short runs join the
// blended ones around them (blendPixel leaves every pixel as the other two ways would).
class AlphaRuns {
  public:
    // The runs of `width` x `height` pixels; empty for a picture wider than a run can say.
    AlphaRuns(const PixelBlock& pixels, int width, int height);
    bool empty() const { return m_rowStart.empty(); }
    // The `width` x `height` pixels from (x, y) of the picture `src` (the one measured) blended
    // onto `dst`, exactly as blendPixels would.
    void blend(const PixelBlock& src, int x, int y, int width, int height, const PixelBlock& dst) const;
    // The same for one row: `width` pixels from x of row `y`, whose pixel x' lies at
    // row[x' * across] (see readPixels), onto `to`.
    void blendLine(int y, const std::uint32_t* row, std::ptrdiff_t across, int x, int width,
                   std::uint32_t* to) const;

  private:
    struct Run {
        std::uint16_t x, length;
        bool copy; // wholly opaque
    };
    std::vector<std::uint32_t> m_rowStart; // row y's runs are [m_rowStart[y], m_rowStart[y + 1])
    std::vector<Run> m_runs;
};

} // namespace df
