// The .pvr.ccz reader: every pixel format, both PVR versions, and damaged files of every kind.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include <zlib.h>
#include "engine/core/image.hpp"

using df::Image;

namespace {

void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
void put64(std::vector<std::uint8_t>& b, std::uint64_t v) {
    put32(b, std::uint32_t(v));
    put32(b, std::uint32_t(v >> 32));
}
void putBe32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(std::uint8_t(v >> (8 * i)));
}

enum class Fmt { RGBA8888, RGBA4444, RGB565, RGBA5551 };

std::uint64_t v3Format(Fmt f) {
    auto code = [](const char ch[4], const std::uint8_t bits[4]) {
        std::uint64_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint64_t(std::uint8_t(ch[i])) << (8 * i);
        for (int i = 0; i < 4; ++i) v |= std::uint64_t(bits[i]) << (32 + 8 * i);
        return v;
    };
    static const std::uint8_t b8888[4] = {8, 8, 8, 8}, b4444[4] = {4, 4, 4, 4}, b565[4] = {5, 6, 5, 0},
                              b5551[4] = {5, 5, 5, 1};
    switch (f) {
    case Fmt::RGBA8888: return code("rgba", b8888);
    case Fmt::RGBA4444: return code("rgba", b4444);
    case Fmt::RGB565: return code("rgb\0", b565);
    case Fmt::RGBA5551: return code("rgba", b5551);
    }
    return 0;
}

// Pixels of a 2x2 picture in each format, with the RGBA they decode to.
struct PixelCase {
    const char* name;
    Fmt fmt;
    std::uint32_t v2Type;
    std::vector<std::uint8_t> raw;   // 4 pixels, file order
    std::vector<std::uint8_t> rgba;  // decoded
};

std::vector<PixelCase> pixelCases() {
    return {
        {"RGBA8888", Fmt::RGBA8888, 0x12,
         {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40},
         {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40}},
        // little-endian 16-bit words
        {"RGBA4444", Fmt::RGBA4444, 0x10,
         {0x0F, 0xF0, 0x8F, 0x0F, 0x00, 0x00, 0x21, 0x43},
         {255, 0, 0, 255, 0, 255, 136, 255, 0, 0, 0, 0, 68, 51, 34, 17}},
        {"RGB565", Fmt::RGB565, 0x13,
         {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF},
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}},
        {"RGBA5551", Fmt::RGBA5551, 0x11,
         {0x01, 0xF8, 0xC0, 0x07, 0x3E, 0x00, 0x00, 0x00},
         {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0}},
    };
}

std::vector<std::uint8_t> pvr3(Fmt f, std::uint32_t w, std::uint32_t h, const std::vector<std::uint8_t>& pixels,
                               std::uint32_t metaSize = 0) {
    std::vector<std::uint8_t> b;
    put32(b, 0x03525650);
    put32(b, 0);           // flags
    put64(b, v3Format(f)); // pixel format
    put32(b, 0);           // colour space
    put32(b, 0);           // channel type
    put32(b, h);
    put32(b, w);
    put32(b, 1); // depth
    put32(b, 1); // surfaces
    put32(b, 1); // faces
    put32(b, 1); // mipmaps
    put32(b, metaSize);
    for (std::uint32_t i = 0; i < metaSize; ++i) b.push_back(0xAB);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

std::vector<std::uint8_t> pvr2(std::uint32_t type, std::uint32_t w, std::uint32_t h,
                               const std::vector<std::uint8_t>& pixels) {
    std::vector<std::uint8_t> b;
    put32(b, 52);
    put32(b, h);
    put32(b, w);
    put32(b, 0);    // mipmaps
    put32(b, type); // flags: pixel type in the low byte
    put32(b, std::uint32_t(pixels.size()));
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

std::vector<std::uint8_t> ccz(const std::vector<std::uint8_t>& payload, int declaredDelta = 0) {
    uLongf bound = compressBound(uLong(payload.size()));
    std::vector<std::uint8_t> z(bound);
    EXPECT_EQ(compress(z.data(), &bound, payload.data(), uLong(payload.size())), Z_OK);
    z.resize(bound);
    std::vector<std::uint8_t> b = {'C', 'C', 'Z', '!', 0, 0, 0, 2};
    putBe32(b, 0);
    putBe32(b, std::uint32_t(int(payload.size()) + declaredDelta));
    b.insert(b.end(), z.begin(), z.end());
    return b;
}

} // namespace

TEST(PvrCcz, DecodesEveryPixelFormatInBothVersions) {
    for (const auto& c : pixelCases()) {
        for (int version : {2, 3}) {
            SCOPED_TRACE(std::string(c.name) + " v" + std::to_string(version));
            const auto payload = version == 3 ? pvr3(c.fmt, 2, 2, c.raw, 7) : pvr2(c.v2Type, 2, 2, c.raw);
            Image img;
            std::string err;
            ASSERT_TRUE(df::decodePvrCcz(ccz(payload), img, &err)) << err;
            EXPECT_EQ(img.width, 2);
            EXPECT_EQ(img.height, 2);
            EXPECT_EQ(img.rgba, c.rgba);
        }
    }
}

TEST(PvrCcz, NonSquarePictureKeepsRowOrder) {
    std::vector<std::uint8_t> raw;
    for (int i = 0; i < 3 * 2; ++i) {
        for (int k = 0; k < 4; ++k) raw.push_back(std::uint8_t(i * 10 + k));
    }
    Image img;
    ASSERT_TRUE(df::decodePvr(pvr3(Fmt::RGBA8888, 3, 2, raw).data(), pvr3(Fmt::RGBA8888, 3, 2, raw).size(), img));
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.rgba, raw);
}

TEST(PvrCcz, DamagedHeadersFail) {
    const auto good = pvr3(Fmt::RGBA8888, 2, 2, pixelCases()[0].raw);
    struct Case {
        const char* name;
        std::function<std::vector<std::uint8_t>()> file;
    };
    auto patchCcz = [](std::size_t at, std::uint8_t v) {
        return [=] {
            auto f = ccz(pvr3(Fmt::RGBA8888, 2, 2, pixelCases()[0].raw));
            f[at] = v;
            return f;
        };
    };
    auto patchPvr = [good](std::size_t at, std::uint32_t v) {
        return [=] {
            auto p = good;
            for (int i = 0; i < 4; ++i) p[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
            return ccz(p);
        };
    };
    const Case cases[] = {
        {"empty file", [] { return std::vector<std::uint8_t>{}; }},
        {"wrong magic", patchCcz(0, 'X')},
        {"unknown compression", patchCcz(5, 1)},
        {"length too large", patchCcz(12, 0x7F)},
        {"length zero", [] {
             auto f = ccz(pvr3(Fmt::RGBA8888, 2, 2, pixelCases()[0].raw));
             f[12] = f[13] = f[14] = f[15] = 0;
             return f;
         }},
        {"declared length one short", [good] { return ccz(good, -1); }},
        {"declared length one long", [good] { return ccz(good, +1); }},
        {"zlib body damaged", [good] {
             auto f = ccz(good);
             for (std::size_t i = 18; i < f.size(); ++i) f[i] ^= 0x5A;
             return f;
         }},
        {"not a PVR inside", [] { return ccz(std::vector<std::uint8_t>(80, 7)); }},
        {"v3 width zero", patchPvr(28, 0)},
        {"v3 height huge", patchPvr(24, 0x7FFFFFFF)},
        {"v3 width huge (size overflow)", patchPvr(28, 0xFFFFFFFF)},
        {"v3 metadata past the end", patchPvr(48, 0xFFFFFFF0)},
        {"v3 metadata eats the pixels", patchPvr(48, 4)},
        {"v3 unsupported format", patchPvr(8, 0x12345678)},
        {"v3 depth 2", patchPvr(32, 2)},
        {"v3 no mipmaps", patchPvr(44, 0)},
        {"v2 header length", [] {
             auto p = pvr2(0x12, 2, 2, pixelCases()[0].raw);
             p[0] = 44;
             return ccz(p);
         }},
        {"v2 unknown type", [] { return ccz(pvr2(0x0D, 2, 2, pixelCases()[0].raw)); }},
        {"v2 data length short", [] {
             auto p = pvr2(0x12, 2, 2, pixelCases()[0].raw);
             p[20] = 8;
             return ccz(p);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image img;
        img.width = 5; // must be cleared
        std::string err;
        EXPECT_FALSE(df::decodePvrCcz(c.file(), img, &err));
        EXPECT_TRUE(img.empty());
        EXPECT_TRUE(img.rgba.empty());
        EXPECT_FALSE(err.empty());
    }
}

TEST(PvrCcz, EveryTruncationFailsWithoutOverRead) {
    // Each prefix is copied into a buffer of exactly its size, so the sanitizer build catches any read past it.
    for (const auto& c : pixelCases()) {
        for (int version : {2, 3}) {
            SCOPED_TRACE(std::string(c.name) + " v" + std::to_string(version));
            const auto payload = version == 3 ? pvr3(c.fmt, 2, 2, c.raw, 3) : pvr2(c.v2Type, 2, 2, c.raw);
            for (std::size_t n = 0; n < payload.size(); ++n) {
                std::vector<std::uint8_t> cut(payload.begin(), payload.begin() + long(n));
                Image img;
                ASSERT_FALSE(df::decodePvr(cut.data(), cut.size(), img)) << "payload cut to " << n;
            }
            const auto file = ccz(payload);
            for (std::size_t n = 0; n < file.size(); ++n) {
                std::vector<std::uint8_t> cut(file.begin(), file.begin() + long(n));
                Image img;
                ASSERT_FALSE(df::decodePvrCcz(cut, img)) << "file cut to " << n;
            }
        }
    }
}

TEST(PvrCcz, RandomCorruptionNeverCrashes) {
    srand48(7);
    const auto base = pvr3(Fmt::RGBA4444, 4, 3, std::vector<std::uint8_t>(4 * 3 * 2, 0x5A), 5);
    int decoded = 0;
    for (int iter = 0; iter < 4000; ++iter) {
        auto p = base;
        const int flips = 1 + int(lrand48() % 4);
        for (int k = 0; k < flips; ++k) p[std::size_t(lrand48()) % p.size()] = std::uint8_t(lrand48());
        Image img;
        if (df::decodePvr(p.data(), p.size(), img)) {
            ++decoded;
            ASSERT_EQ(img.rgba.size(), std::size_t(img.width) * std::size_t(img.height) * 4);
            ASSERT_LE(std::size_t(img.width) * std::size_t(img.height) * 2 + 52, p.size());
        }
        auto f = ccz(p);
        f[std::size_t(lrand48()) % f.size()] ^= std::uint8_t(1 + lrand48() % 255);
        Image img2;
        if (df::decodePvrCcz(f, img2)) {
            ASSERT_FALSE(img2.empty());
        }
    }
    EXPECT_GT(decoded, 0) << "pixel-only damage still decodes";
}
