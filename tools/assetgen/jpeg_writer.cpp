/*
 * Encodes a picture as JPEG bytes in memory through libjpeg, one RGB row at a time, for
 * Pack::addJpeg to store.
 */
#include "tools/assetgen/pack.hpp"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace ag {

std::vector<uint8_t> encodeJpeg(const Image& image, int quality) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates this buffer with malloc and settles its address and size in
    // jpeg_finish_compress, so the bytes are copied out after that call and released with free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(image.pixelWidth());
    cinfo.image_height = JDIMENSION(image.pixelHeight());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; quality follows, because the
    // defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    image.flush();
    std::vector<unsigned char> row(size_t(image.pixelWidth()) * 3);
    for (int y = 0; y < image.pixelHeight(); ++y) {
        // JPEG has no alpha: pictures written here are opaque, so premultiplied = straight.
        for (int x = 0; x < image.pixelWidth(); ++x) {
            // Pixels are 0xAARRGGBB: 0xFF2C9BE8 puts 2C, 9B, E8 into the row.
            uint32_t p = image.pixel(x, y);
            row[size_t(x) * 3 + 0] = (p >> 16) & 255;
            row[size_t(x) * 3 + 1] = (p >> 8) & 255;
            row[size_t(x) * 3 + 2] = p & 255;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

} // namespace ag
