/*
 * Copies and blends blocks of 32-bit pixels whose top byte is alpha, one row at a time. Pixels
 * that lie mirrored or turned in memory are first gathered into ordinary left-to-right rows.
 * AlphaRuns scans a picture once when constructed and notes which stretches of each row are opaque
 * or need blending; drawing through it then skips the clear stretches, copies the opaque ones and
 * blends the rest. Sizes are not checked against the blocks, so callers must pass areas that lie
 * inside both.
 */
#include "engine/sdl/pixel_blend.hpp"
#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace df {

namespace {

#if defined(__SSE2__)
// Four pixels at once. Most runs of four in a sprite are wholly transparent or wholly opaque, and
// those cost a test and at most a store; the rest are blended on 16-bit lanes, two pixels to a
// register, where every product fits (255 * 255).
void blendRow(const std::uint32_t* s, std::uint32_t* d, int width) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi32(255);
    const __m128i ff = _mm_set1_epi16(0xFF);
    // The source's alpha lane is weighted by 255 where its colours are weighted by alpha.
    const __m128i alphaLanes = _mm_set_epi16(0xFF, 0, 0, 0, 0xFF, 0, 0, 0);
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        const __m128i a = _mm_srli_epi32(sp, 24);
        const __m128i none = _mm_cmpeq_epi32(a, zero), all = _mm_cmpeq_epi32(a, full);
        if (_mm_movemask_epi8(none) == 0xFFFF)
            continue;
        if (_mm_movemask_epi8(all) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), sp);
            continue;
        }
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        auto half = [&](__m128i s16, __m128i d16) {
            // Copies each pixel's alpha into all four of its 16-bit lanes. The xor with 255 below
            // then gives 255 - alpha, the destination's weight. For source 200, alpha 128 and
            // destination 100: 200 * 128 >> 8 = 100, 100 * 127 >> 8 = 49, result 149.
            const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
            const __m128i sw = _mm_or_si128(alpha, alphaLanes), dw = _mm_xor_si128(alpha, ff);
            return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, sw), 8),
                                 _mm_srli_epi16(_mm_mullo_epi16(d16, dw), 8));
        };
        __m128i out = _mm_packus_epi16(half(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero)),
                                       half(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero)));
        // Shifting by 8 divides by 256, not 255, so an opaque 255 would come out as 254 and a
        // destination under a clear pixel would darken a little at each draw. The two masks put
        // back the exact source or destination for those pixels in a mixed group.
        out = _mm_or_si128(_mm_and_si128(all, sp), _mm_andnot_si128(all, out));
        out = _mm_or_si128(_mm_and_si128(none, dp), _mm_andnot_si128(none, out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), out);
    }
    for (; x < width; ++x)
        d[x] = blendPixel(s[x], d[x]);
}
#else
void blendRow(const std::uint32_t* s, std::uint32_t* d, int width) {
    for (int x = 0; x < width; ++x)
        d[x] = blendPixel(s[x], d[x]);
}
#endif

} // namespace

// Gathers `count` pixels spaced `across` apart into a contiguous row. `across` may be negative, in
// which case `from` is still the first pixel wanted, at the high end of the memory read.
void readPixels(const std::uint32_t* from, std::ptrdiff_t across, std::uint32_t* to, int count) {
    if (across == 1) {
        std::memcpy(to, from, std::size_t(count) * 4);
        return;
    }
    int i = 0;
#if defined(__SSE2__)
    // For i = 0 the load covers from[-3] to from[0], and the shuffle reverses the lanes so that
    // to[0] is from[0] and to[3] is from[-3]. The loop below takes the pixels left over.
    if (across == -1) // a mirrored row: four pixels at a time, turned end to end
        for (; i + 4 <= count; i += 4)
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(to + i),
                _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from - i - 3)), 0x1B));
#endif
    for (; i < count; ++i)
        to[i] = from[std::ptrdiff_t(i) * across];
}

// Fills four output rows at once from a picture turned so that going down one row means going back
// one pixel in memory: out[k][x] is first[x * across - k].
void readFourTurnedRows(const std::uint32_t* first, std::ptrdiff_t across, int count,
                        std::uint32_t* const out[4]) {
    int x = 0;
#if defined(__SSE2__)
    // Each column of four is one load from the picture's row (rows 3, 2, 1, 0 in its lanes); four
    // columns are turned into four rows as a 4 x 4 block.
    for (; x + 4 <= count; x += 4) {
        __m128i c[4];
        for (int k = 0; k < 4; ++k)
            c[k] =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + std::ptrdiff_t(x + k) * across - 3));
        const __m128i lo01 = _mm_unpacklo_epi32(c[0], c[1]), lo23 = _mm_unpacklo_epi32(c[2], c[3]);
        const __m128i hi01 = _mm_unpackhi_epi32(c[0], c[1]), hi23 = _mm_unpackhi_epi32(c[2], c[3]);
        // Lane 0 of each load is the pixel furthest back, which belongs to row 3, so the low
        // halves go to out[3] and out[2] and the high halves to out[1] and out[0].
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out[3] + x), _mm_unpacklo_epi64(lo01, lo23));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out[2] + x), _mm_unpackhi_epi64(lo01, lo23));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out[1] + x), _mm_unpacklo_epi64(hi01, hi23));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out[0] + x), _mm_unpackhi_epi64(hi01, hi23));
    }
#endif
    for (; x < count; ++x)
        for (int k = 0; k < 4; ++k)
            out[k][x] = first[std::ptrdiff_t(x) * across - k];
}

// `outPitch` counts pixels, not bytes, because it is added to a 32-bit pointer. When `down` is -1,
// rows are read in fours and the remaining zero to three go through readRow().
void PixelView::readRows(int y, int rows, int width, std::uint32_t* out, std::size_t outPitch) const {
    int r = 0;
    if (down == -1)
        for (; r + 4 <= rows; r += 4) {
            std::uint32_t* const four[4] = {out + r * outPitch, out + (r + 1) * outPitch,
                                            out + (r + 2) * outPitch, out + (r + 3) * outPitch};
            readFourTurnedRows(at(0, y + r), across, width, four);
        }
    for (; r < rows; ++r)
        readRow(y + r, width, out + r * outPitch);
}

void blendPixels(const PixelBlock& src, const PixelBlock& dst, int width, int height) {
    for (int y = 0; y < height; ++y)
        blendRow(src.row(y), dst.row(y), width);
}

// Replaces the destination outright, alpha included. The rows are copied with memcpy, so source
// and destination must not overlap.
void copyPixels(const PixelBlock& src, const PixelBlock& dst, int width, int height) {
    for (int y = 0; y < height; ++y)
        std::memcpy(dst.row(y), src.row(y), std::size_t(width) * 4);
}

namespace {

enum class Kind : std::uint8_t { Clear, Opaque, Blend };

// A run shorter than this costs more as a run of its own than blended with its neighbours.
constexpr int kShortOpaque = 8, kShortClear = 4;

struct RawRun {
    int x, length;
    Kind kind;
};

// One row's runs of like pixels, short ones merged into the blended runs beside them.
void cutRow(const std::uint32_t* row, int width, std::vector<RawRun>& out) {
    out.clear();
    // First pass: cuts the row into the longest runs of one kind, so neighbouring runs differ in
    // kind. Later passes change runs only to Blend, which is why only Blend runs can need joining.
    for (int x = 0; x < width; ++x) {
        const std::uint32_t a = row[x] >> 24;
        const Kind k = a == 0 ? Kind::Clear : a == 255 ? Kind::Opaque : Kind::Blend;
        if (!out.empty() && out.back().kind == k)
            ++out.back().length;
        else
            out.push_back({x, 1, k});
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        RawRun& r = out[i];
        // A clear run at either end of the row stays clear however short, since leaving it out
        // does not split a blended run in two.
        const bool inside = i > 0 && i + 1 < out.size();
        if ((r.kind == Kind::Opaque && r.length < kShortOpaque) ||
            (r.kind == Kind::Clear && inside && r.length < kShortClear))
            r.kind = Kind::Blend;
    }
    // Joins neighbouring Blend runs in place; n never passes the run being read. Lengths of 3
    // clear, 5 blend, 2 clear, 6 opaque and 4 blend become 3 clear and 17 blend.
    std::size_t n = 0;
    for (const RawRun& r : out) {
        if (n > 0 && out[n - 1].kind == r.kind && r.kind == Kind::Blend)
            out[n - 1].length += r.length;
        else
            out[n++] = r;
    }
    out.resize(n);
}

} // namespace

AlphaRuns::AlphaRuns(const PixelBlock& pixels, int width, int height) {
    // Runs store position and length in 16 bits, hence the width limit. A picture turned away here
    // gets no row table, which blendLine() indexes directly, so it must not be blended through
    // this object.
    if (width <= 0 || height <= 0 || width > 0xFFFF || !pixels.pixels)
        return;
    m_rowStart.reserve(std::size_t(height) + 1);
    std::vector<RawRun> row;
    for (int y = 0; y < height; ++y) {
        m_rowStart.push_back(std::uint32_t(m_runs.size()));
        cutRow(pixels.row(y), width, row);
        for (const RawRun& r : row)
            if (r.kind != Kind::Clear)
                m_runs.push_back({std::uint16_t(r.x), std::uint16_t(r.length), r.kind == Kind::Opaque});
    }
    // One closing entry, so row y always spans m_rowStart[y] to m_rowStart[y + 1], the last row
    // included. A wholly clear row has both equal.
    m_rowStart.push_back(std::uint32_t(m_runs.size()));
}

// x and y pick the part of the source to draw, while `dst` is written from its own first row and
// column.
void AlphaRuns::blend(const PixelBlock& src, int x, int y, int width, int height,
                      const PixelBlock& dst) const {
    for (int r = 0; r < height; ++r)
        blendLine(y + r, src.row(y + r), 1, x, width, dst.row(r));
}

// `from` is column 0 of the source row, not column x, because runs hold positions in the whole
// row; `to` receives column x. Its alpha must match the picture the runs were made from, as opaque
// runs are copied without looking at alpha.
void AlphaRuns::blendLine(int y, const std::uint32_t* from, std::ptrdiff_t across, int x, int width,
                          std::uint32_t* to) const {
    const int end = x + width;
    const Run* first = m_runs.data() + m_rowStart[std::size_t(y)];
    const Run* last = m_runs.data() + m_rowStart[std::size_t(y) + 1];
    // Runs are in order and do not overlap, so a binary search finds the first that ends beyond x.
    first = std::partition_point(first, last, [&](const Run& run) { return run.x + run.length <= x; });
    for (; first != last && first->x < end; ++first) {
        // Clips the run to the columns asked for. With x = 10 and width = 20, a run at 5 of length
        // 10 gives a = 10 and b = 15: five pixels, written from to[0].
        const int a = std::max(int(first->x), x), b = std::min(first->x + first->length, end);
        const std::uint32_t* run = from + std::ptrdiff_t(a) * across;
        if (first->copy) {
            readPixels(run, across, to + (a - x), b - a);
        } else if (across == 1) {
            blendRow(run, to + (a - x), b - a);
        } else {
            // Read side by side a piece at a time, then blended as any row.
            constexpr int kPiece = 64;
            // A fixed stack buffer keeps this free of allocation whatever the run's length; 150
            // pixels go as 64, 64 and 22.
            std::uint32_t piece[kPiece];
            for (int k = 0; k < b - a; k += kPiece) {
                const int n = std::min(kPiece, b - a - k);
                readPixels(run + std::ptrdiff_t(k) * across, across, piece, n);
                blendRow(piece, to + (a - x) + k, n);
            }
        }
    }
}

} // namespace df
