/*
 * Packs a picture as an uncompressed PVR version 3 texture, then deflates that with zlib behind a
 * CCZ header. The two headers differ in byte order: PVR fields are little-endian, CCZ fields
 * big-endian.
 */
#include "tools/assetgen/atlas_writer.hpp"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>

namespace ag {

namespace {
// Lowest byte first: 0x61626772 is stored as 72 67 62 61, which reads 'r', 'g', 'b', 'a'.
void putLe32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}
void putBe32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 3; i >= 0; --i)
        v.push_back(uint8_t(x >> (8 * i)));
}
void putBe16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}
} // namespace

std::vector<uint8_t> encodePvrCcz(const Image& image) {
    std::vector<uint8_t> pvr;
    putLe32(pvr, 0x03525650); // version
    putLe32(pvr, 0);          // flags
    putLe32(pvr, 0x61626772); // 'r','g','b','a'
    putLe32(pvr, 0x08080808); // 8 bits each
    putLe32(pvr, 0);          // colour space: linear RGB
    putLe32(pvr, 0);          // channel type: unsigned byte normalised
    // Height comes before width in this header; swapping them would garble any picture that is not
    // square.
    putLe32(pvr, uint32_t(image.pixelHeight()));
    putLe32(pvr, uint32_t(image.pixelWidth()));
    putLe32(pvr, 1); // depth
    putLe32(pvr, 1); // surfaces
    putLe32(pvr, 1); // faces
    putLe32(pvr, 1); // mipmaps
    putLe32(pvr, 0); // metadata size
    // The thirteen fields above take 52 bytes, and the pixels follow directly, with colour not
    // multiplied by alpha.
    auto pixels = image.rgbaStraight();
    pvr.insert(pvr.end(), pixels.begin(), pixels.end());

    // zlen goes in as the buffer's capacity and comes back as the real compressed size, to which z
    // is then cut.
    uLongf zlen = compressBound(uLong(pvr.size()));
    std::vector<uint8_t> z(zlen);
    if (compress2(z.data(), &zlen, pvr.data(), uLong(pvr.size()), 9) != Z_OK) {
        std::fprintf(stderr, "assetgen: zlib failed\n");
        std::abort();
    }
    z.resize(zlen);
    std::vector<uint8_t> out;
    out.reserve(16 + z.size());
    for (char c : {'C', 'C', 'Z', '!'})
        out.push_back(uint8_t(c));
    putBe16(out, 0); // zlib
    putBe16(out, 2); // version
    putBe32(out, 0); // reserved
    // The size before compression, which a reader needs to allocate its buffer: a 2 x 2 picture
    // gives 52 + 16 = 68.
    putBe32(out, uint32_t(pvr.size()));
    out.insert(out.end(), z.begin(), z.end());
    return out;
}

} // namespace ag
