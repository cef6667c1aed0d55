#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace df {

// Decoded pixels: RGBA8888, straight alpha, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    bool empty() const { return width <= 0 || height <= 0; }
};

// Reads a ".pvr.ccz" file (CCZ container, zlib body, PVR v2 or v3 inside).
// On any damage returns false and leaves `out` empty; never reads past the data.
bool decodePvrCcz(const std::vector<std::uint8_t>& fileBytes, Image& out, std::string* error = nullptr);
// The PVR payload alone (after CCZ decompression).
bool decodePvr(const std::uint8_t* data, std::size_t size, Image& out, std::string* error = nullptr);

} // namespace df
