/*
 * Assembles texture files byte by byte, so tests know the exact pixels a reader should return
 * without keeping assets on disk. The pixel cases pair raw file bytes with their decoded RGBA; the
 * raw bytes go into either PVR builder, and the CCZ builder can wrap the result. Everything is
 * appended to a vector, so the order of the calls is the file layout. The builders do not compare
 * the stated sizes with the pixels given, which lets a test describe a file that contradicts
 * itself.
 */
#pragma once
// Builds small PVR (v2, v3) and CCZ files in memory for the reader's tests.
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>
#include <zlib.h>

namespace pvrtest {

// Shifting the bytes out lowest first fixes the file order whatever the byte order of the host.
inline void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t(v >> (8 * i)));
}
// The low half goes first, which keeps all eight bytes little-endian.
inline void put64(std::vector<std::uint8_t>& b, std::uint64_t v) {
    put32(b, std::uint32_t(v));
    put32(b, std::uint32_t(v >> 32));
}
// The CCZ header stores its numbers highest byte first, unlike the PVR headers.
inline void putBe32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 3; i >= 0; --i)
        b.push_back(std::uint8_t(v >> (8 * i)));
}

enum class Fmt { RGBA8888, RGBA4444, RGB565, RGBA5551 };

// Packs a v3 pixel format: channel letters in the low four bytes, the bit width of each channel in
// the high four. RGB565 becomes 'r' 'g' 'b' 0 5 6 5 0 in file order.
inline std::uint64_t v3Format(Fmt f) {
    auto code = [](const char ch[4], const std::uint8_t bits[4]) {
        std::uint64_t v = 0;
        // char may be signed, so it goes through uint8_t first; a negative value would otherwise
        // fill the upper bytes with ones.
        for (int i = 0; i < 4; ++i)
            v |= std::uint64_t(std::uint8_t(ch[i])) << (8 * i);
        for (int i = 0; i < 4; ++i)
            v |= std::uint64_t(bits[i]) << (32 + 8 * i);
        return v;
    };
    static const std::uint8_t b8888[4] = {8, 8, 8, 8}, b4444[4] = {4, 4, 4, 4}, b565[4] = {5, 6, 5, 0},
                              b5551[4] = {5, 5, 5, 1};
    switch (f) {
    case Fmt::RGBA8888:
        return code("rgba", b8888);
    case Fmt::RGBA4444:
        return code("rgba", b4444);
    case Fmt::RGB565:
        // There is no alpha channel, so the fourth letter is a zero byte, matching the zero width
        // in b565.
        return code("rgb\0", b565);
    case Fmt::RGBA5551:
        return code("rgba", b5551);
    }
    // Reached only for a value outside the enumerators, since each of those returns above.
    return 0;
}

// Pixels of a 2x2 picture in each format, with the RGBA they decode to.
struct PixelCase {
    const char* name;
    Fmt fmt;
    std::uint32_t v2Type;
    std::vector<std::uint8_t> raw;  // 4 pixels, file order
    std::vector<std::uint8_t> rgba; // decoded
    bool premultiplied;             // the v3 header's premultiplied-alpha flag (v2 has none)
};

// Narrow channels are widened to 0..255 before alpha is divided out, and results round to nearest.
// The bytes 0x08 0x44 form 0x4408: red 4 becomes 68, alpha 8 becomes 136, and 68 * 255 / 136 =
// 127.5 gives 128. Without the flag, 0x21 0x43 forms 0x4321, whose digits times 17 are 68, 51, 34,
// 17.
inline std::vector<PixelCase> pixelCases() {
    return {
        {"RGBA8888",
         Fmt::RGBA8888,
         0x12,
         {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40},
         {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40},
         false},
        // Colour stored multiplied by alpha is divided back: (64, 32, 0) at alpha 128 is (128, 64, 0);
        // alpha 0 and 255 are left as they are.
        {"RGBA8888 premultiplied",
         Fmt::RGBA8888,
         0x12,
         {64, 32, 0, 128, 10, 20, 30, 255, 0, 0, 0, 0, 30, 15, 3, 60},
         {128, 64, 0, 128, 10, 20, 30, 255, 0, 0, 0, 0, 128, 64, 13, 60},
         true},
        {"RGBA8888 flag clear",
         Fmt::RGBA8888,
         0x12,
         {64, 32, 0, 128, 10, 20, 30, 255, 0, 0, 0, 0, 30, 15, 3, 60},
         {64, 32, 0, 128, 10, 20, 30, 255, 0, 0, 0, 0, 30, 15, 3, 60},
         false},
        // little-endian 16-bit words
        {"RGBA4444 premultiplied",
         Fmt::RGBA4444,
         0x10,
         {0x08, 0x44, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
         {128, 128, 0, 136, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         true},
        {"RGBA4444",
         Fmt::RGBA4444,
         0x10,
         {0x0F, 0xF0, 0x8F, 0x0F, 0x00, 0x00, 0x21, 0x43},
         {255, 0, 0, 255, 0, 255, 136, 255, 0, 0, 0, 0, 68, 51, 34, 17},
         false},
        {"RGB565",
         Fmt::RGB565,
         0x13,
         {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF},
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255},
         false},
        {"RGBA5551",
         Fmt::RGBA5551,
         0x11,
         {0x01, 0xF8, 0xC0, 0x07, 0x3E, 0x00, 0x00, 0x00},
         {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0},
         false},
    };
}

// Writes a 52-byte header, then metaSize bytes of metadata, then the pixels, which therefore start
// at 52 + metaSize.
inline std::vector<std::uint8_t> pvr3(Fmt f, std::uint32_t w, std::uint32_t h,
                                      const std::vector<std::uint8_t>& pixels, std::uint32_t metaSize = 0,
                                      bool premultiplied = false) {
    std::vector<std::uint8_t> b;
    put32(b, 0x03525650);
    put32(b, premultiplied ? 0x02 : 0); // flags
    put64(b, v3Format(f));              // pixel format
    put32(b, 0);                        // colour space
    put32(b, 0);                        // channel type
    // Height comes before width. A swap would go unnoticed with a square picture, so only unequal
    // sides test this order.
    put32(b, h);
    put32(b, w);
    put32(b, 1); // depth
    put32(b, 1); // surfaces
    put32(b, 1); // faces
    put32(b, 1); // mipmaps
    put32(b, metaSize);
    // The filler is not zero, so a reader that fails to skip the metadata gets visibly wrong
    // pixels.
    for (std::uint32_t i = 0; i < metaSize; ++i)
        b.push_back(0xAB);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// Thirteen 32-bit fields make up the header, which is the 52 stated in the first of them. The
// pixel data follows directly.
inline std::vector<std::uint8_t> pvr2(std::uint32_t type, std::uint32_t w, std::uint32_t h,
                                      const std::vector<std::uint8_t>& pixels) {
    std::vector<std::uint8_t> b;
    put32(b, 52);
    put32(b, h);
    put32(b, w);
    put32(b, 0);    // mipmaps
    put32(b, type); // flags: pixel type in the low byte
    put32(b, std::uint32_t(pixels.size()));
    // Bits per pixel: of the types in pixelCases() only 0x12 takes four bytes, and any other type
    // is written as 16.
    put32(b, type == 0x12 ? 32 : 16);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0x21525650); // "PVR!"
    put32(b, 1);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// Wraps a payload in a 16-byte header and a zlib stream. A non-zero declaredDelta makes the stated
// unpacked length wrong on purpose: 68 bytes with a delta of -1 are declared as 67.
inline std::vector<std::uint8_t> ccz(const std::vector<std::uint8_t>& payload, int declaredDelta = 0) {
    uLongf bound = compressBound(uLong(payload.size()));
    std::vector<std::uint8_t> z(bound);
    EXPECT_EQ(compress(z.data(), &bound, payload.data(), uLong(payload.size())), Z_OK);
    // compress() has replaced the worst-case bound with the length really used; the unused tail
    // must go or it would end up in the file.
    z.resize(bound);
    std::vector<std::uint8_t> b = {'C', 'C', 'Z', '!', 0, 0, 0, 2};
    putBe32(b, 0);
    putBe32(b, std::uint32_t(int(payload.size()) + declaredDelta));
    b.insert(b.end(), z.begin(), z.end());
    return b;
}

} // namespace pvrtest
