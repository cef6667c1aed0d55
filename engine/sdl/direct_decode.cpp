#include "engine/sdl/direct_decode.hpp"
#include <algorithm>

namespace df {

// libjpeg decodes a cut-off file as far as its data goes and greys out the rest, which would show a
// damaged picture as if it were whole: a JPEG must end in its end-of-image marker (a few bytes of
// padding after it are allowed).
bool jpegIsCutOff(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || data[0] != 0xFF || data[1] != 0xD8)
        return false; // not a JPEG
    const std::size_t n = std::min<std::size_t>(size, 16);
    for (std::size_t i = size - n; i + 1 < size; ++i)
        if (data[i] == 0xFF && data[i + 1] == 0xD9)
            return false;
    return true;
}

} // namespace df

// The decoders themselves where the build has libpng and libjpeg (not the browser's).
#ifdef DF_DIRECT_DECODE
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <vector>

namespace df {

namespace {

// Pictures larger than this are refused before any pixel is allocated (a damaged header could
// otherwise ask for gigabytes); the largest picture of a 2x pack is a few million pixels.
constexpr std::uint32_t kMaxSide = 16384;
constexpr std::uint64_t kMaxPixels = std::uint64_t(8192) * 8192;

bool plausibleSize(std::uint32_t w, std::uint32_t h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && std::uint64_t(w) * h <= kMaxPixels;
}

// libpng and libjpeg report errors by longjmp. Each function that calls them with setjmp holds
// nothing with a destructor, so nothing is skipped when they jump; the rows live in the caller.

struct PngSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

void pngRead(png_structp png, png_bytep to, png_size_t n) {
    auto* s = static_cast<PngSource*>(png_get_io_ptr(png));
    if (n > s->size - s->at)
        png_error(png, "the file ends early");
    std::memcpy(to, s->data + s->at, n);
    s->at += n;
}

void pngFail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void pngIgnore(png_structp, png_const_charp) {}

// Reads the header, asks the sink for rows of that size and sets the transforms that give 8-bit
// rows in the sink's order whatever the file holds.
bool pngHeader(png_structp png, png_infop info, PixelSink& sink, PixelRows& rows, std::uint32_t& height) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, nullptr, nullptr, nullptr);
    if (!plausibleSize(w, h))
        return false;
    rows = sink.rowsFor(int(w), int(h));
    if (!rows.data || rows.pitch < std::size_t(w) * 4)
        return false;
    png_set_expand(png); // palettes, grey below 8 bits and tRNS become 8-bit channels with alpha
    png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER); // only where there is no alpha yet
    if (rows.bgra)
        png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    height = h;
    return png_get_rowbytes(png, info) == png_size_t(w) * 4;
}

bool pngRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    png_read_end(png, info); // a file cut off after its pixels is damaged too
    return true;
}

DirectDecode decodePng(const std::uint8_t* data, std::size_t size, PixelSink& sink) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngIgnore);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return DirectDecode::Damaged;
    }
    PngSource source{data, size, 0};
    png_set_read_fn(png, &source, pngRead);
    PixelRows target;
    std::uint32_t h = 0;
    bool ok = pngHeader(png, info, sink, target, h);
    if (ok) {
        std::vector<png_bytep> rows(h);
        for (std::uint32_t y = 0; y < h; ++y)
            rows[y] = target.data + std::size_t(y) * target.pitch;
        ok = pngRows(png, info, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return ok ? DirectDecode::Done : DirectDecode::Damaged;
}

struct JpegErrors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void jpegFail(j_common_ptr c) {
    std::longjmp(reinterpret_cast<JpegErrors*>(c->err)->jump, 1);
}

void jpegIgnore(j_common_ptr, int) {}

bool jpegHeader(jpeg_decompress_struct& c, JpegErrors& errors, const std::uint8_t* data, std::size_t size,
                PixelSink& sink, PixelRows& rows) {
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, data, static_cast<unsigned long>(size));
    jpeg_read_header(&c, TRUE);
    const std::uint32_t w = c.image_width, h = c.image_height;
    if (!plausibleSize(w, h))
        return false;
    rows = sink.rowsFor(int(w), int(h));
    if (!rows.data || rows.pitch < std::size_t(w) * 4)
        return false;
    c.out_color_space = rows.bgra ? JCS_EXT_BGRA : JCS_EXT_RGBA;
    jpeg_start_decompress(&c);
    return c.output_width == w && c.output_height == h && c.output_components == 4;
}

bool jpegRows(jpeg_decompress_struct& c, JpegErrors& errors, std::uint8_t* pixels, std::size_t pitch) {
    if (setjmp(errors.jump))
        return false;
    while (c.output_scanline < c.output_height) {
        JSAMPROW row = pixels + std::size_t(c.output_scanline) * pitch;
        if (jpeg_read_scanlines(&c, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(&c);
    return true;
}

DirectDecode decodeJpeg(const std::uint8_t* data, std::size_t size, PixelSink& sink) {
    if (jpegIsCutOff(data, size))
        return DirectDecode::Damaged;
    jpeg_decompress_struct c{};
    JpegErrors errors{};
    c.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = jpegFail;
    errors.mgr.emit_message = jpegIgnore;
    PixelRows target;
    bool ok = jpegHeader(c, errors, data, size, sink, target);
    if (ok)
        ok = jpegRows(c, errors, target.data, target.pitch);
    jpeg_destroy_decompress(&c);
    return ok ? DirectDecode::Done : DirectDecode::Damaged;
}

// Rows of an Image, its buffer's capacity kept.
class ImageSink : public PixelSink {
  public:
    explicit ImageSink(Image& out) : m_out(out) {}
    PixelRows rowsFor(int width, int height) override {
        m_out.rgba.resize(std::size_t(width) * std::size_t(height) * 4);
        m_width = width;
        m_height = height;
        return PixelRows{m_out.rgba.data(), std::size_t(width) * 4, false};
    }
    void finish(bool ok) {
        m_out.width = ok ? m_width : 0;
        m_out.height = ok ? m_height : 0;
        if (!ok)
            m_out.rgba.clear();
    }

  private:
    Image& m_out;
    int m_width = 0, m_height = 0;
};

} // namespace

DirectDecode decodePngOrJpegInto(const std::uint8_t* data, std::size_t size, PixelSink& sink) {
    if (size >= 8 && png_sig_cmp(data, 0, 8) == 0)
        return decodePng(data, size, sink);
    if (size >= 4 && data[0] == 0xFF && data[1] == 0xD8)
        return decodeJpeg(data, size, sink);
    return DirectDecode::Other;
}

DirectDecode decodePngOrJpeg(const std::uint8_t* data, std::size_t size, Image& out) {
    out.width = out.height = 0;
    out.rgba.clear();
    ImageSink sink(out);
    const DirectDecode result = decodePngOrJpegInto(data, size, sink);
    sink.finish(result == DirectDecode::Done);
    return result;
}

} // namespace df
#endif
