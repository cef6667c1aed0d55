#pragma once
#include "engine/core/image.hpp"
#include "engine/core/renderer.hpp"
#include <cstddef>
#include <cstdint>

namespace df {

enum class DirectDecode {
    Done,    // `out` holds the picture
    Damaged, // a PNG or JPEG that does not decode whole; `out` is empty
    Other,   // neither PNG nor JPEG: left to SDL_image
};

// PNG and JPEG straight from their bytes with libpng and libjpeg into RGBA rows. Start-up time is
// mostly decoding, and SDL_image decodes into a surface of its own that then has to be copied;
// here the rows are written once, into `out.rgba`, whose capacity is kept from the last picture so
// its pages are not faulted in again.
DirectDecode decodePngOrJpeg(const std::uint8_t* data, std::size_t size, Image& out);
// A JPEG that does not end in its end-of-image marker; false for anything that is not a JPEG.
bool jpegIsCutOff(const std::uint8_t* data, std::size_t size);
// The same into the rows `sink` gives once the size is known (in its byte order); a sink that
// gives none makes the picture Damaged.
DirectDecode decodePngOrJpegInto(const std::uint8_t* data, std::size_t size, PixelSink& sink);

} // namespace df
