// Pictures decode with libpng and libjpeg directly. Whatever kind of PNG a maintainer drops into
// the pack must come out as the straight RGBA it stands for, the pack's own pictures exactly as
// SDL_image (the decoder this replaced) gives them, and a damaged file must be refused wherever it
// is cut.
#include "engine/core/layer.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/sprite.hpp"
#include "engine/core/texture.hpp"
#include "engine/sdl/sdl_media_loader.hpp"
#include "engine/sdl/sdl_renderer.hpp"
#include "tests/support/test_support.hpp"
#include <SDL.h>
#include <SDL_image.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <png.h>
#include <string>
#include <vector>

namespace {

// One row of the table of PNG kinds. writeKind turns it into a file and into the pixels that file
// means, so a new kind needs only a new row, provided writeKind covers its colour type and depth.
// The pair must be one PNG allows (a palette has at most 8 bits), and transparentEntry belongs to
// kinds without an alpha channel, since PNG forbids a tRNS chunk beside one.
struct PngKind {
    const char* name;
    int colourType;
    int bitDepth;
    bool interlaced;
    bool transparentEntry; // a tRNS chunk: palette alpha, or one grey/RGB value made transparent
};

// A 7 x 5 picture of the given kind with varied values in every channel; `want` gets the straight
// RGBA rows it stands for.
// Long on purpose: one PNG writer for every colour type and bit depth, each row beside its meaning.
void writeKind(const std::string& path, const PngKind& k, std::vector<std::uint8_t>& want) {
    // The size is small but still puts a pixel in each of the seven Adam7 passes: the second
    // starts at column 4 and the third at row 4. The odd width also leaves packed rows ending
    // inside a byte: 7 pixels of 4 bits are 28 bits in 4 bytes.
    const int w = 7, h = 5;
    FILE* f = std::fopen(path.c_str(), "wb");
    // A failed ASSERT returns from this function alone; the caller goes on, with `want` as it
    // passed it in.
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, k.bitDepth, k.colourType,
                 k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    const int channels = k.colourType == PNG_COLOR_TYPE_RGBA         ? 4
                         : k.colourType == PNG_COLOR_TYPE_RGB        ? 3
                         : k.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                     : 1;
    // Eight entries match the `(x + y) % 8` used for the samples below and fit a 4-bit index. The
    // colour formulas are repeated where `want` is built, so change both together.
    if (k.colourType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette;
        for (int i = 0; i < 8; ++i)
            palette.push_back(png_color{png_byte(i * 30), png_byte(255 - i * 20), png_byte(i * 11)});
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        // Only the first three entries get an alpha; PNG treats palette entries past the end of
        // tRNS as opaque.
        if (k.transparentEntry) {
            png_byte alpha[3] = {0, 128, 200};
            png_set_tRNS(png, info, alpha, 3, nullptr);
        }
    } else if (k.transparentEntry) {
        // The key is given in raw samples of the file's own depth. libpng writes `gray` for a grey
        // picture and the three colours for an RGB one.
        png_color_16 key{};
        key.gray = 1;
        key.red = 10, key.green = 20, key.blue = 30;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    const int maxValue = (1 << k.bitDepth) - 1;
    const int bytesPerSample = k.bitDepth == 16 ? 2 : 1;
    std::vector<std::vector<png_byte>> rows(h);
    want.clear();
    for (int y = 0; y < h; ++y) {
        std::vector<int> samples;
        for (int x = 0; x < w; ++x) {
            const std::size_t first = samples.size();
            for (int c = 0; c < channels; ++c) {
                // Later steps override this value, so their order matters: first the 8-bit mix,
                // then the low-depth range, then the widening to 16 bits, and last the transparent
                // key. For 8-bit RGBA at x=1, y=2, c=3 it is 37 + 106 + 213 = 356, which wraps to
                // 100.
                int v =
                    k.colourType == PNG_COLOR_TYPE_PALETTE ? (x + y) % 8 : (x * 37 + y * 53 + c * 71) % 256;
                if (k.bitDepth < 8 && k.colourType != PNG_COLOR_TYPE_PALETTE)
                    v = (x + y + c) % (maxValue + 1);
                // Multiplying by 257 puts the value in both bytes, and adding x makes the low one
                // differ past the first column: 100 at x=3 gives 25703, bytes 100 and 103. A
                // decoder that keeps the wrong byte is then caught.
                if (k.bitDepth == 16)
                    v = v * 257 + x;
                // Set after the depth steps, so that column 0 holds exactly the raw sample in the
                // tRNS key and each row has a transparent pixel.
                if (k.transparentEntry && k.colourType == PNG_COLOR_TYPE_GRAY && x == 0)
                    v = 1; // the transparent grey
                if (k.transparentEntry && k.colourType == PNG_COLOR_TYPE_RGB && x == 0)
                    v = 10 + 10 * c; // the transparent colour
                samples.push_back(v);
            }
            // Down to 8 bits as a viewer shows it: the high byte of 16, low depths stretched.
            auto eight = [&](int v) { return std::uint8_t(k.bitDepth == 16 ? v >> 8 : v * 255 / maxValue); };
            // Taken only once all of this pixel's samples are pushed, because push_back may move
            // the vector's storage.
            const int* px = samples.data() + first;
            std::uint8_t r, g, b, a = 255;
            if (k.colourType == PNG_COLOR_TYPE_PALETTE) {
                r = std::uint8_t(px[0] * 30), g = std::uint8_t(255 - px[0] * 20),
                b = std::uint8_t(px[0] * 11);
                const std::uint8_t alpha[3] = {0, 128, 200};
                if (k.transparentEntry && px[0] < 3)
                    a = alpha[px[0]];
            } else if (channels <= 2) {
                r = g = b = eight(px[0]);
                // Transparency is decided on the raw sample, not on the 8-bit result, so a pixel
                // outside column 0 that happens to equal the key is expected transparent too.
                if (channels == 2)
                    a = eight(px[1]);
                else if (k.transparentEntry && px[0] == 1)
                    a = 0;
            } else {
                r = eight(px[0]), g = eight(px[1]), b = eight(px[2]);
                if (channels == 4)
                    a = eight(px[3]);
                else if (k.transparentEntry && px[0] == 10 && px[1] == 20 && px[2] == 30)
                    a = 0;
            }
            want.insert(want.end(), {r, g, b, a});
        }
        std::vector<png_byte>& row = rows[y];
        // Samples below 8 bits are packed with the leftmost pixel in the high bits. At 4 bits,
        // sample 3 starts at bit 12: byte 1, shifted by 8 - 4 - 4 = 0, so it fills the low half.
        // The byte count rounds up and unused bits stay 0.
        if (k.bitDepth < 8) {
            row.assign((w * channels * k.bitDepth + 7) / 8, 0);
            for (std::size_t i = 0; i < samples.size(); ++i) {
                const std::size_t bit = i * std::size_t(k.bitDepth);
                row[bit / 8] |= png_byte(samples[i] << (8 - k.bitDepth - int(bit % 8)));
            }
        } else {
            for (int v : samples) {
                // PNG stores 16-bit samples high byte first.
                if (bytesPerSample == 2)
                    row.push_back(png_byte(v >> 8));
                row.push_back(png_byte(v & 0xFF));
            }
        }
    }
    // These point into `rows`, which must not change until the image is written. png_write_image
    // makes the interlace passes itself, so whole rows are passed for both layouts.
    std::vector<png_bytep> pointers;
    for (auto& r : rows)
        pointers.push_back(r.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing pushes out what stdio still buffers; callers read the file as soon as this returns.
    std::fclose(f);
}

// What SDL_image makes of the file, as straight RGBA rows.
std::vector<std::uint8_t> referenceRgba(const std::string& path, int& w, int& h) {
    // An empty result means the load or the conversion failed, and `w` and `h` are then left
    // alone.
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s)
        return {};
    // RGBA32 names the byte order in memory, red first on any CPU, which is the layout of
    // Image::rgba.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba)
        return {};
    w = rgba->w;
    h = rgba->h;
    std::vector<std::uint8_t> out;
    // Copied row by row, since a surface's pitch may be wider than its pixels.
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        out.insert(out.end(), row, row + w * 4);
    }
    SDL_FreeSurface(rgba);
    return out;
}

// A file that can't be opened gives an empty string, which the size checks in the test below turn
// into a failure.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

} // namespace

TEST(PictureDecode, EveryKindOfPngDecodesToTheRgbaItStandsFor) {
    const PngKind kinds[] = {
        {"RGBA 8-bit", PNG_COLOR_TYPE_RGBA, 8, false, false},
        {"RGB 8-bit", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"RGB 8-bit with a transparent colour", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"RGBA 16-bit", PNG_COLOR_TYPE_RGBA, 16, false, false},
        {"RGB 16-bit", PNG_COLOR_TYPE_RGB, 16, false, false},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, false, false},
        {"palette with alpha entries", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"palette 4-bit", PNG_COLOR_TYPE_PALETTE, 4, false, true},
        {"grey 8-bit", PNG_COLOR_TYPE_GRAY, 8, false, false},
        {"grey 8-bit with a transparent grey", PNG_COLOR_TYPE_GRAY, 8, false, true},
        {"grey 1-bit", PNG_COLOR_TYPE_GRAY, 1, false, false},
        {"grey and alpha 8-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"RGBA interlaced", PNG_COLOR_TYPE_RGBA, 8, true, false},
        {"palette interlaced", PNG_COLOR_TYPE_PALETTE, 8, true, false},
    };
    const std::string dir = dftest::makeTempDir();
    df::SdlMediaLoader media;
    for (const PngKind& k : kinds) {
        SCOPED_TRACE(k.name);
        const std::string path = dir + "/kind.png";
        std::vector<std::uint8_t> want;
        writeKind(path, k, want);
        df::Image got;
        ASSERT_TRUE(media.loadImage(path, got));
        EXPECT_EQ(got.width, 7);
        EXPECT_EQ(got.height, 5);
        EXPECT_EQ(got.rgba, want);
    }
}

TEST(PictureDecode, ThePacksPicturesDecodeAsSdlImageDoes) {
    df::SdlMediaLoader media;
    // A photograph, a picture with alpha and an opaque one.
    for (const char* name : {"bg1.jpg", "mainmenu/about.png", "guanyu.png"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(DF_TEST_ASSETS_DIR) + "/" + name;
        int w = 0, h = 0;
        const std::vector<std::uint8_t> want = referenceRgba(path, w, h);
        ASSERT_FALSE(want.empty()) << IMG_GetError();
        df::Image got;
        ASSERT_TRUE(media.loadImage(path, got));
        EXPECT_EQ(got.width, w);
        EXPECT_EQ(got.height, h);
        // Byte for byte with no tolerance, for the JPEG as well, so a decoder setting that shifts
        // one channel by one fails here.
        EXPECT_EQ(got.rgba, want);
    }
}

TEST(PictureDecode, AFileCutAnywhereIsRefusedAndTheNextPictureStillDecodes) {
    const std::string dir = dftest::makeTempDir();
    const std::string whole = dir + "/whole.png";
    std::vector<std::uint8_t> pixels;
    writeKind(whole, {"RGBA", PNG_COLOR_TYPE_RGBA, 8, false, false}, pixels);
    const std::string png = readAll(whole);
    const std::string jpeg = readAll(std::string(DF_TEST_ASSETS_DIR) + "/bg1.jpg");
    ASSERT_GT(png.size(), 60u);
    ASSERT_GT(jpeg.size(), 1000u);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cuts follow the PNG layout: 8 bytes of signature, then the header chunk, whose width
    // ends at byte 20 and whose height is thus lost. The end chunk is 12 bytes: length, type and
    // checksum, with no data.
    const Case cases[] = {
        {"PNG signature only", png.substr(0, 8)},
        {"PNG cut inside its header", png.substr(0, 20)},
        {"PNG cut inside its pixels", png.substr(0, png.size() / 2)},
        {"PNG without its end chunk", png.substr(0, png.size() - 12)},
        {"PNG with a pixel chunk's checksum broken",
         [&] {
             std::string b = png;
             const std::size_t idat = b.find("IDAT");
             // The data starts 4 bytes after the type's first letter and opens with the two-byte
             // zlib header, so this alters the first compressed byte. The stored checksum stays as
             // it was and no longer matches.
             b[idat + 6] = char(b[idat + 6] ^ 0x55);
             return b;
         }()},
        {"JPEG cut at its start", jpeg.substr(0, 4)},
        {"JPEG cut in the middle", jpeg.substr(0, jpeg.size() / 2)},
        {"JPEG without its end marker", jpeg.substr(0, jpeg.size() - 2)},
    };
    df::SdlMediaLoader media;
    // Shared by all the cases on purpose: from the second one on it still holds the whole picture
    // when the damaged file is loaded, so the checks for emptiness show that a refusal clears it.
    df::Image img;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/damaged";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is loaded.
        std::ofstream(path, std::ios::binary) << c.bytes;
        EXPECT_FALSE(media.loadImage(path, img));
        EXPECT_TRUE(img.empty());
        EXPECT_TRUE(img.rgba.empty());
        // The buffer a failed decode leaves behind holds nothing of it for the next picture.
        ASSERT_TRUE(media.loadImage(whole, img));
        EXPECT_EQ(img.width, 7);
        EXPECT_EQ(img.rgba.size(), 7u * 5u * 4u);
    }
}

namespace {

class PictureInPlace : public dftest::DrawingFixture {
  protected:
    struct Drawn {
        std::vector<std::uint8_t> pixels;
        df::Color4B edge;
        long created;
    };
    // The picture loaded afresh (decoded into its texture in place, or into rows uploaded after),
    // drawn over a coloured ground, faded, so that a wrong byte order, alpha or opacity flag shows.
    // The frame compared is drawn by the general paths: the fast ones round a little differently
    // by design.
    Drawn draw(const std::string& path, bool inPlace, bool lazy) {
        df::SdlRenderer* r = surface();
        // Without this a second draw of the same path could find its texture in the cache and
        // decode nothing.
        sm().textures().clear();
        sm().textures().setLazy(lazy);
        // Must be set before the sprite is created, which decodes at once when not lazy, and stay
        // until the first drawNow, which decodes when lazy.
        r->setFastPaths(inPlace);
        const long before = r->stats().texturesCreated;
        df::Scene* scene = df::Scene::create();
        df::ColorLayer* ground = df::ColorLayer::create({40, 160, 90, 255});
        scene->addChild(ground);
        df::Sprite* s = df::Sprite::create(path);
        s->setPosition(400, 240);
        s->setOpacity(200);
        scene->addChild(s);
        sm().replaceSceneNow(scene);
        drawNow();              // decodes a lazily loaded picture
        r->setFastPaths(false); // the frame compared is drawn the same way for both
        drawNow();
        // SDL may still be holding queued draws, and the surface's pixels are read directly below.
        SDL_RenderFlush(r->sdlRenderer());
        SDL_Surface* out = r->surface();
        const auto* p = static_cast<const std::uint8_t*>(out->pixels);
        // A braced list is evaluated in order: the frame is copied first, and the count is read
        // last, so it would include a texture made by asking for the edge colour.
        Drawn d{std::vector<std::uint8_t>(p, p + std::size_t(out->pitch) * std::size_t(out->h)),
                s->texture() ? s->texture()->edgeColour() : df::Color4B{},
                r->stats().texturesCreated - before};
        sm().textures().setLazy(false);
        r->setFastPaths(true);
        return d;
    }
};

} // namespace

TEST_F(PictureInPlace, APictureDecodedIntoItsTextureDrawsAsOneUploadedFromRows) {
    const std::string dir = dftest::makeTempDir();
    std::vector<std::uint8_t> unused;
    writeKind(dir + "/palette.png", {"palette with alpha", PNG_COLOR_TYPE_PALETTE, 8, false, true}, unused);
    const std::string pack = DF_TEST_ASSETS_DIR;
    for (const std::string& path :
         {pack + "/bg1.jpg", pack + "/mainmenu/about.png", pack + "/guanyu.png", dir + "/palette.png"})
        for (bool lazy : {false, true}) {
            SCOPED_TRACE(path + (lazy ? ", decoded when first drawn" : ", decoded at load"));
            const Drawn rows = draw(path, false, lazy);
            const Drawn inPlace = draw(path, true, lazy);
            EXPECT_EQ(rows.created, 1);
            EXPECT_EQ(inPlace.created, 1);
            EXPECT_EQ(inPlace.pixels, rows.pixels);
            EXPECT_EQ(inPlace.edge.r, rows.edge.r);
            EXPECT_EQ(inPlace.edge.g, rows.edge.g);
            EXPECT_EQ(inPlace.edge.b, rows.edge.b);
            // A picture that failed to load both ways would give two equal frames; this and the
            // counts of 1 rule that out.
            EXPECT_TRUE(sm().missingAssets().empty());
        }
}

TEST_F(PictureInPlace, ABackgroundGivesItsDecodeBufferBackWhereASmallPictureKeepsIt) {
    const std::string pack = DF_TEST_ASSETS_DIR;
    struct Case {
        const char* name;
        bool kept; // the buffer keeps its memory for the next picture
    };
    for (const Case& c : {Case{"bg1.jpg", false}, Case{"mainmenu/about.png", true}})
        for (bool lazy : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (lazy ? ", decoded when first drawn" : ", decoded at load"));
            const Drawn d = draw(pack + "/" + c.name, false, lazy);
            ASSERT_EQ(d.created, 1);
            // Capacity rather than size, because a vector that is merely cleared has size 0 yet
            // still holds its memory.
            const std::size_t capacity = sm().textures().decodeBuffer().rgba.capacity();
            EXPECT_EQ(capacity > 0, c.kept) << capacity;
            EXPECT_LE(capacity, df::TextureCache::kKeptDecodeBytes);
        }
}
