// The .pvr.ccz reader: any bytes give a picture of consistent size or an error, never a crash.
#include "engine/core/image.hpp"
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    df::Image img;
    std::string error;
    if (df::decodePvrCcz(bytes, img, &error)) {
        if (img.width <= 0 || img.height <= 0 ||
            img.rgba.size() != std::size_t(img.width) * std::size_t(img.height) * 4)
            std::abort(); // a picture whose pixels do not match its size
    } else if (error.empty()) {
        std::abort(); // a failure must say why
    }
    return 0;
}
