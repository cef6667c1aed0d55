// The .pvr.ccz reader: every pixel format, both PVR versions, and damaged files of every kind.
#include "engine/core/image.hpp"
#include "engine/core/rand48.hpp"
#include "tests/engine/pvr_builders.hpp"
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zlib.h>

using df::Image;

using namespace pvrtest;

// Builds each 2 x 2 sample as a PVR payload, wraps it with ccz() and compares the decoded pixels
// with the expected RGBA bytes. Both header versions must give the same picture from the same raw
// pixels.
TEST(PvrCcz, DecodesEveryPixelFormatInBothVersions) {
    for (const auto& c : pixelCases()) {
        for (int version : {2, 3}) {
            SCOPED_TRACE(std::string(c.name) + " v" + std::to_string(version));
            if (version == 2 && c.premultiplied)
                continue; // a v2 header has no premultiplied flag
            const auto payload =
                version == 3 ? pvr3(c.fmt, 2, 2, c.raw, 7, c.premultiplied) : pvr2(c.v2Type, 2, 2, c.raw);
            Image img;
            std::string err;
            // Stops here on failure, since the size and pixel checks below mean nothing without a
            // decoded picture.
            ASSERT_TRUE(df::decodePvrCcz(ccz(payload), img, &err)) << err;
            EXPECT_EQ(img.width, 2);
            EXPECT_EQ(img.height, 2);
            EXPECT_EQ(img.rgba, c.rgba);
        }
    }
}

// Each byte is i * 10 + k, so all 24 differ: the second row starts at pixel 3 with 30, 31, 32, 33.
// Swapped rows or channels would therefore show up. RGBA8888 is already in the output layout, so
// the result must equal the input.
TEST(PvrCcz, NonSquarePictureKeepsRowOrder) {
    std::vector<std::uint8_t> raw;
    for (int i = 0; i < 3 * 2; ++i) {
        for (int k = 0; k < 4; ++k)
            raw.push_back(std::uint8_t(i * 10 + k));
    }
    Image img;
    // Calls decodePvr without the CCZ wrapper. The two temporaries are built from the same
    // arguments, so their sizes agree, and both live until the full expression ends, which keeps
    // the data pointer valid during the call.
    ASSERT_TRUE(
        df::decodePvr(pvr3(Fmt::RGBA8888, 3, 2, raw).data(), pvr3(Fmt::RGBA8888, 3, 2, raw).size(), img));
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
    // Returns a function that builds a fresh file and overwrites one byte. The inner lambda copies
    // at and v because it runs later, in the loop over the cases.
    auto patchCcz = [](std::size_t at, std::uint8_t v) {
        return [=] {
            auto f = ccz(pvr3(Fmt::RGBA8888, 2, 2, pixelCases()[0].raw));
            f[at] = v;
            return f;
        };
    };
    // Overwrites a 32-bit header field, lowest byte first: 0x12345678 is stored as 78 56 34 12.
    // The field is changed before compression, so the CCZ layer stays valid and the PVR reader has
    // to reject it.
    auto patchPvr = [good](std::size_t at, std::uint32_t v) {
        return [=] {
            auto p = good;
            for (int i = 0; i < 4; ++i)
                p[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
            return ccz(p);
        };
    };
    // Each row breaks one thing, working inwards from the CCZ header through the compressed body
    // to the PVR header. The pairs one byte short and one byte long require the declared length to
    // match the unpacked length exactly.
    const Case cases[] = {
        {"empty file", [] { return std::vector<std::uint8_t>{}; }},
        {"wrong magic", patchCcz(0, 'X')},
        {"unknown compression", patchCcz(5, 1)},
        {"length too large", patchCcz(12, 0x7F)},
        {"length zero",
         [] {
             auto f = ccz(pvr3(Fmt::RGBA8888, 2, 2, pixelCases()[0].raw));
             f[12] = f[13] = f[14] = f[15] = 0;
             return f;
         }},
        {"declared length one short", [good] { return ccz(good, -1); }},
        {"declared length one long", [good] { return ccz(good, +1); }},
        {"zlib body damaged",
         [good] {
             auto f = ccz(good);
             // Starts at 18 to keep the 16-byte CCZ header and the two-byte zlib header intact, so
             // the failure has to come from the compressed data itself.
             for (std::size_t i = 18; i < f.size(); ++i)
                 f[i] ^= 0x5A;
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
        {"v2 header length",
         [] {
             auto p = pvr2(0x12, 2, 2, pixelCases()[0].raw);
             p[0] = 44;
             return ccz(p);
         }},
        {"v2 unknown type", [] { return ccz(pvr2(0x0D, 2, 2, pixelCases()[0].raw)); }},
        {"v2 data length short",
         [] {
             auto p = pvr2(0x12, 2, 2, pixelCases()[0].raw);
             // Four RGBA pixels need 16 bytes, but the header now declares 8.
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

// Cuts at two levels: the bare payload tests the PVR parser, the wrapped file tests the CCZ header
// and the unpacking. The full length is left out of both loops because it decodes. At n = 0 the
// buffer is empty and its data pointer may be null.
TEST(PvrCcz, EveryTruncationFailsWithoutOverRead) {
    // Each prefix is copied into a buffer of exactly its size, so the sanitizer build catches any read past
    // it.
    for (const auto& c : pixelCases()) {
        for (int version : {2, 3}) {
            SCOPED_TRACE(std::string(c.name) + " v" + std::to_string(version));
            if (version == 2 && c.premultiplied)
                continue; // a v2 header has no premultiplied flag
            const auto payload =
                version == 3 ? pvr3(c.fmt, 2, 2, c.raw, 3, c.premultiplied) : pvr2(c.v2Type, 2, 2, c.raw);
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
    // A fixed seed repeats the same damage on each run, so a failing iteration can be reproduced.
    df::seedRand48(7);
    const auto base = pvr3(Fmt::RGBA4444, 4, 3, std::vector<std::uint8_t>(4 * 3 * 2, 0x5A), 5);
    int decoded = 0;
    for (int iter = 0; iter < 4000; ++iter) {
        auto p = base;
        // One to four bytes are overwritten. A byte may be hit twice or receive its old value, so
        // decoding may still succeed.
        const int flips = 1 + int(df::rand48() % 4);
        for (int k = 0; k < flips; ++k)
            p[std::size_t(df::rand48()) % p.size()] = std::uint8_t(df::rand48());
        Image img;
        if (df::decodePvr(p.data(), p.size(), img)) {
            ++decoded;
            ASSERT_EQ(img.rgba.size(), std::size_t(img.width) * std::size_t(img.height) * 4);
            // An accepted picture must fit in its input: 52 header bytes plus two bytes per pixel.
            // For the undamaged 4 x 3 base that is 12 * 2 + 52 = 76.
            ASSERT_LE(std::size_t(img.width) * std::size_t(img.height) * 2 + 52, p.size());
        }
        auto f = ccz(p);
        // The mask runs from 1 to 255 and is never zero, so this XOR really changes the chosen
        // byte.
        f[std::size_t(df::rand48()) % f.size()] ^= std::uint8_t(1 + df::rand48() % 255);
        Image img2;
        if (df::decodePvrCcz(f, img2)) {
            ASSERT_FALSE(img2.empty());
        }
    }
    // Shows that the checks inside the success branch ran at all; if each input were rejected,
    // they would be skipped unnoticed.
    EXPECT_GT(decoded, 0) << "pixel-only damage still decodes";
}
