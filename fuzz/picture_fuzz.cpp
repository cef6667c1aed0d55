// The PNG and JPEG decoder: any bytes give a picture of consistent size, a refusal that leaves
// nothing behind, or "not mine" for SDL_image, never a crash, a leak or a read past the data.
#include "engine/sdl/direct_decode.hpp"
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    df::Image img;
    img.rgba.assign(64, 0xAB); // what a decode before it left in the reused buffer
    switch (df::decodePngOrJpeg(data, size, img)) {
    case df::DirectDecode::Done:
        if (img.width <= 0 || img.height <= 0 ||
            img.rgba.size() != std::size_t(img.width) * std::size_t(img.height) * 4)
            std::abort(); // a picture whose pixels do not match its size
        break;
    case df::DirectDecode::Damaged:
    case df::DirectDecode::Other:
        if (!img.rgba.empty() || !img.empty())
            std::abort(); // a refusal must not look like a picture
        break;
    }
    return 0;
}
