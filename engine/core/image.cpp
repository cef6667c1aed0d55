/*
 * Decodes PVR textures, bare or wrapped in a zlib-compressed CCZ container, into rows of 8-bit
 * RGBA. decodePvrCcz checks the container, inflates its body and passes the result to decodePvr,
 * which picks the v2 or v3 decoder from the header. Both decoders check dimensions, format and
 * available bytes before convert touches a pixel, then apply the alpha or row-order step their
 * flags ask for. Every failure goes through fail, so the output image is empty whenever false is
 * returned.
 */
#include "engine/core/image.hpp"
#include <cstring>
#include <limits>
#include <zlib.h>

namespace df {

namespace {

constexpr std::uint32_t kPvr3Version = 0x03525650; // "PVR\3" read little-endian
constexpr std::uint32_t kPvr2Tag = 0x21525650;     // "PVR!"
constexpr std::size_t kPvrHeaderSize = 52;
constexpr std::size_t kCczHeaderSize = 16;
// 64 MiB, the most a CCZ header can make decodePvrCcz allocate.
constexpr std::uint32_t kMaxCczLength = 64u << 20;
// Keeps sizes in range: 16384 * 16384 * 4 is 2^30 bytes, which fits even a 32-bit size_t.
constexpr std::uint32_t kMaxSide = 16384;

// Assembling the value byte by byte makes it independent of host byte order and alignment. The
// caller guarantees that four bytes are readable.
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
std::uint64_t le64(const std::uint8_t* p) {
    return std::uint64_t(le32(p)) | (std::uint64_t(le32(p + 4)) << 32);
}
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}
std::uint16_t be16(const std::uint8_t* p) {
    return std::uint16_t((p[0] << 8) | p[1]);
}

// Returns false so callers can report and leave in one statement. `error` may be null.
bool fail(std::string* error, const char* why, Image& out) {
    if (error)
        *error = why;
    out = Image{};
    return false;
}

enum class Format { RGBA8888, RGBA4444, RGB565, RGBA5551 };

int bytesPerPixel(Format f) {
    return f == Format::RGBA8888 ? 4 : 2;
}

// 17 is 255 / 15, so 0 stays 0, 8 becomes 136 and 15 becomes 255.
std::uint8_t expand4(unsigned v) {
    return std::uint8_t(v * 17);
}
// Repeats the top bits in the low ones so the full range is reached: 31 gives 248 | 7 = 255, where
// a plain shift would stop at 248.
std::uint8_t expand5(unsigned v) {
    return std::uint8_t((v << 3) | (v >> 2));
}
std::uint8_t expand6(unsigned v) {
    return std::uint8_t((v << 2) | (v >> 4));
}

// Converts w*h pixels starting at `src` (already bounds-checked by the caller).
void convert(const std::uint8_t* src, Format f, std::uint32_t w, std::uint32_t h, Image& out) {
    out.width = int(w);
    out.height = int(h);
    const std::size_t n = std::size_t(w) * h;
    out.rgba.resize(n * 4);
    std::uint8_t* dst = out.rgba.data();
    if (f == Format::RGBA8888) {
        std::memcpy(dst, src, n * 4);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // 16-bit pixels are stored low byte first, with red in the highest bits. As RGB565, 0xF800
        // splits into 31, 0, 0 and becomes (255, 0, 0, 255).
        const unsigned v = unsigned(src[2 * i]) | (unsigned(src[2 * i + 1]) << 8);
        std::uint8_t* d = dst + 4 * i;
        switch (f) {
        case Format::RGBA4444:
            d[0] = expand4((v >> 12) & 15);
            d[1] = expand4((v >> 8) & 15);
            d[2] = expand4((v >> 4) & 15);
            d[3] = expand4(v & 15);
            break;
        case Format::RGB565:
            d[0] = expand5((v >> 11) & 31);
            d[1] = expand6((v >> 5) & 63);
            d[2] = expand5(v & 31);
            d[3] = 255;
            break;
        case Format::RGBA5551:
            d[0] = expand5((v >> 11) & 31);
            d[1] = expand5((v >> 6) & 31);
            d[2] = expand5((v >> 1) & 31);
            d[3] = (v & 1) ? 255 : 0;
            break;
        // Already handled by the early return; listed so the switch covers every format.
        case Format::RGBA8888:
            break;
        }
    }
}

// Divides colour by alpha, rounding to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128.
// Alpha 0 cannot be divided by, and alpha 255 would change nothing.
void unpremultiply(Image& img) {
    for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
        const unsigned a = img.rgba[i + 3];
        if (a == 0 || a == 255)
            continue;
        for (int c = 0; c < 3; ++c) {
            unsigned v = (unsigned(img.rgba[i + c]) * 255 + a / 2) / a;
            // A colour larger than its alpha would overflow the byte: 200 at alpha 100 gives 510,
            // stored as 255.
            img.rgba[i + c] = std::uint8_t(v > 255 ? 255 : v);
        }
    }
}

// Swaps rows from the outside in. With 5 rows, 0 swaps with 4 and 1 with 3, while the middle one
// stays.
void flipRows(Image& img) {
    const std::size_t row = std::size_t(img.width) * 4;
    std::vector<std::uint8_t> tmp(row);
    for (int y = 0; y < img.height / 2; ++y) {
        std::uint8_t* a = img.rgba.data() + std::size_t(y) * row;
        std::uint8_t* b = img.rgba.data() + std::size_t(img.height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

bool pixelsFit(std::size_t size, std::size_t offset, std::uint32_t w, std::uint32_t h, Format f) {
    // Must come first, because the unsigned `size - offset` below would wrap around.
    if (offset > size)
        return false;
    const std::uint64_t need = std::uint64_t(w) * h * std::uint64_t(bytesPerPixel(f));
    return need <= std::uint64_t(size - offset);
}

// Relies on decodePvr having checked that the whole 52-byte header is present. Several surfaces,
// faces or mipmaps are accepted, but just the first width * height pixels after the metadata are
// decoded.
bool decodeV3(const std::uint8_t* data, std::size_t size, Image& out, std::string* error) {
    const std::uint32_t flags = le32(data + 4);
    const std::uint64_t pixelFormat = le64(data + 8);
    const std::uint32_t height = le32(data + 24);
    const std::uint32_t width = le32(data + 28);
    const std::uint32_t depth = le32(data + 32);
    const std::uint32_t surfaces = le32(data + 36);
    const std::uint32_t faces = le32(data + 40);
    const std::uint32_t mipmaps = le32(data + 44);
    const std::uint32_t metaSize = le32(data + 48);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return fail(error, "bad PVR size", out);
    if (depth > 1 || surfaces == 0 || faces == 0 || mipmaps == 0)
        return fail(error, "unsupported PVR layout", out);
    Format f;
    // The whole 64-bit value must match, so the same bit depths in another channel order are
    // rejected.
    switch (pixelFormat) {
    case 0x0808080861626772ull:
        f = Format::RGBA8888;
        break;
    case 0x0404040461626772ull:
        f = Format::RGBA4444;
        break;
    case 0x0005060500626772ull:
        f = Format::RGB565;
        break;
    case 0x0105050561626772ull:
        f = Format::RGBA5551;
        break;
    default:
        return fail(error, "unsupported PVR pixel format", out);
    }
    // Comparing against the remaining size avoids an addition that could overflow where size_t is
    // 32 bits.
    if (metaSize > size - kPvrHeaderSize)
        return fail(error, "PVR metadata past the end", out);
    const std::size_t offset = kPvrHeaderSize + metaSize;
    if (!pixelsFit(size, offset, width, height, f))
        return fail(error, "PVR pixels truncated", out);
    convert(data + offset, f, width, height, out);
    if (flags & 0x02)
        unpremultiply(out);
    return true;
}

bool decodeV2(const std::uint8_t* data, std::size_t size, Image& out, std::string* error) {
    const std::uint32_t headerLength = le32(data + 0);
    const std::uint32_t height = le32(data + 4);
    const std::uint32_t width = le32(data + 8);
    const std::uint32_t flags = le32(data + 16);
    const std::uint32_t dataLength = le32(data + 20);
    if (headerLength != kPvrHeaderSize)
        return fail(error, "bad PVR v2 header length", out);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return fail(error, "bad PVR size", out);
    Format f;
    switch (flags & 0xff) {
    case 0x10:
        f = Format::RGBA4444;
        break;
    case 0x11:
        f = Format::RGBA5551;
        break;
    case 0x12:
        f = Format::RGBA8888;
        break;
    case 0x13:
        f = Format::RGB565;
        break;
    default:
        return fail(error, "unsupported PVR v2 pixel type", out);
    }
    const std::uint64_t need = std::uint64_t(width) * height * std::uint64_t(bytesPerPixel(f));
    // The declared length may exceed one image, but it proves nothing about the buffer, so
    // pixelsFit also checks the bytes really present.
    if (dataLength < need)
        return fail(error, "PVR v2 data length too small", out);
    if (!pixelsFit(size, headerLength, width, height, f))
        return fail(error, "PVR pixels truncated", out);
    convert(data + headerLength, f, width, height, out);
    // Runs after convert because flipRows assumes four bytes per pixel.
    if (flags & 0x00010000)
        flipRows(out);
    return true;
}

} // namespace

bool decodePvr(const std::uint8_t* data, std::size_t size, Image& out, std::string* error) {
    out = Image{};
    if (!data || size < kPvrHeaderSize)
        return fail(error, "PVR header truncated", out);
    if (le32(data) == kPvr3Version)
        return decodeV3(data, size, out, error);
    // A v2 file starts with its header length, so the tag at offset 44 is needed to confirm the
    // type.
    if (le32(data) == kPvrHeaderSize && le32(data + 44) == kPvr2Tag)
        return decodeV2(data, size, out, error);
    return fail(error, "not a PVR file", out);
}

bool decodePvrCcz(const std::vector<std::uint8_t>& fileBytes, Image& out, std::string* error) {
    out = Image{};
    const std::uint8_t* p = fileBytes.data();
    if (fileBytes.size() < kCczHeaderSize)
        return fail(error, "CCZ header truncated", out);
    if (std::memcmp(p, "CCZ!", 4) != 0)
        return fail(error, "not a CCZ file", out);
    // Container fields are big-endian, unlike those of the PVR data inside.
    const std::uint16_t compression = be16(p + 4);
    const std::uint16_t version = be16(p + 6);
    const std::uint32_t length = be32(p + 12);
    if (compression != 0)
        return fail(error, "unsupported CCZ compression", out);
    if (version > 2)
        return fail(error, "unsupported CCZ version", out);
    // Checked before the buffer is allocated, since the length comes straight from the file.
    if (length == 0 || length > kMaxCczLength)
        return fail(error, "bad CCZ length", out);
    std::vector<std::uint8_t> body(length);
    // In: the buffer's capacity; out: the bytes written. A stream that inflates to more than
    // `length` makes uncompress fail, and a shorter one is caught by the comparison after it.
    uLongf destLen = length;
    const uLong srcLen = uLong(fileBytes.size() - kCczHeaderSize);
    const int rc = uncompress(body.data(), &destLen, p + kCczHeaderSize, srcLen);
    if (rc != Z_OK)
        return fail(error, "CCZ body damaged", out);
    if (destLen != length)
        return fail(error, "CCZ length mismatch", out);
    return decodePvr(body.data(), body.size(), out, error);
}

} // namespace df
