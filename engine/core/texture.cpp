/*
 * Turns picture files into textures shared by name, and records a reason when one cannot be made.
 * A load either reads just the size from a PNG or JPEG header and leaves the pixels for the first
 * handle() call, or decodes at once. Both routes first try to let the decoder write into rows lent
 * by the renderer, and fall back to the cache's one decode buffer; PVR files go straight to that
 * buffer. The renderer, the media loader and the missing records are all reached through
 * SceneManager.
 */
#include "engine/core/texture.hpp"
#include "engine/core/image.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/utf8_path.hpp"
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace df {

// A scale of zero or less becomes 1, because width() and height() divide by it. m_path stays empty
// here, which is how handle() and unload() know that these pixels cannot be decoded again.
Texture::Texture(std::string name, int width, int height, std::unique_ptr<RenderTexture> handle, float scale)
    : m_name(std::move(name)), m_width(width), m_height(height), m_scale(scale > 0 ? scale : 1),
      m_handle(std::move(handle)) {}

Texture::Texture(std::string name, int width, int height, std::string path, float scale)
    : m_name(std::move(name)), m_width(width), m_height(height), m_scale(scale > 0 ? scale : 1),
      m_path(std::move(path)) {}

namespace {

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// An empty file succeeds with an empty `out`; a failed tellg (-1) or a file over 256 MiB is
// refused before any memory is taken for it.
bool readFile(const std::string& path, std::vector<std::uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0 || size > (std::streamoff(256) << 20))
        return false;
    in.seekg(0, std::ios::beg);
    out.resize(std::size_t(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size))
        return false;
    return true;
}

// Mean of columns 0 and width - 1, weighted by alpha, so the colour hidden in transparent pixels
// does not count. A red of 200 at full alpha and one of 100 at half alpha give 250 / 1.5 = 166.7,
// rounded to 167. Edges that are wholly transparent give opaque black.
Color4B edgeColourOf(const PixelRows& rows, int width, int height) {
    double r = 0, g = 0, b = 0, weight = 0;
    const int red = rows.bgra ? 2 : 0, blue = rows.bgra ? 0 : 2;
    for (int y = 0; y < height; ++y)
        for (int x : {0, width - 1}) {
            const std::uint8_t* p = rows.data + std::size_t(y) * rows.pitch + std::size_t(x) * 4;
            const double a = p[3] / 255.0;
            r += p[red] * a;
            g += p[1] * a;
            b += p[blue] * a;
            weight += a;
        }
    if (weight <= 0)
        return Color4B{0, 0, 0, 255};
    return Color4B{std::uint8_t(r / weight + 0.5), std::uint8_t(g / weight + 0.5),
                   std::uint8_t(b / weight + 0.5), 255};
}

Color4B edgeColourOf(Image& img) {
    return edgeColourOf(PixelRows{img.rgba.data(), std::size_t(img.width) * 4, false}, img.width, img.height);
}

// Lends a decoder the rows of a texture the renderer fills in place, so a picture's pixels are
// written once, by the decoder. A lazily loaded picture must be the size its header gave.
class TextureSink : public PixelSink {
  public:
    TextureSink(Renderer& r, int wantWidth, int wantHeight)
        : m_renderer(r), m_wantW(wantWidth), m_wantH(wantHeight) {}
    PixelRows rowsFor(int width, int height) override {
        // A wanted width of 0 takes any size. A mismatch returns empty rows before the renderer is
        // asked, so unavailable() stays false and the failure counts against the picture.
        if (m_wantW > 0 && (width != m_wantW || height != m_wantH))
            return {};
        m_fill = m_renderer.fillTexture(width, height);
        m_unavailable = !m_fill;
        if (!m_fill)
            return {};
        m_width = width;
        m_height = height;
        m_rows = m_fill->rows();
        return m_rows;
    }
    // After a whole decode: the texture, and the picture's edge colour into `edge`.
    std::unique_ptr<RenderTexture> finish(Color4B& edge) {
        if (!m_fill)
            return nullptr;
        // Read before finish(), while the fill still lends its rows.
        edge = edgeColourOf(m_rows, m_width, m_height);
        return m_fill->finish();
    }
    // The renderer could not lend a texture: not the picture's fault.
    bool unavailable() const { return m_unavailable; }
    int width() const { return m_width; }
    int height() const { return m_height; }

  private:
    Renderer& m_renderer;
    int m_wantW, m_wantH;
    std::unique_ptr<TextureFill> m_fill;
    PixelRows m_rows;
    int m_width = 0, m_height = 0;
    bool m_unavailable = false;
};

// The size in a PNG file's header (signature, then the IHDR chunk), without decoding it.
bool pngSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    // 8 bytes of signature, 4 of chunk length, 4 of chunk type, then width and height at offsets
    // 16 and 20.
    std::uint8_t h[24];
    if (!in.read(reinterpret_cast<char*>(h), sizeof h))
        return false;
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(std::begin(kSignature), std::end(kSignature), h) || std::string(h + 12, h + 16) != "IHDR")
        return false;
    // Big-endian: the bytes 00 00 04 00 give 1024. The result stays unsigned until the 16384 limit
    // has been checked, so a set top bit reads as too large and not as a negative size.
    auto be = [&](int at) {
        return (std::uint32_t(h[at]) << 24) | (std::uint32_t(h[at + 1]) << 16) |
               (std::uint32_t(h[at + 2]) << 8) | std::uint32_t(h[at + 3]);
    };
    const std::uint32_t w = be(16), hh = be(20);
    if (w == 0 || hh == 0 || w > 16384 || hh > 16384)
        return false;
    width = int(w);
    height = int(hh);
    return true;
}

// The size in a JPEG file's frame header (its SOF marker), without decoding it: the segments
// before it are skipped by their lengths.
bool jpegSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    if (in.get() != 0xFF || in.get() != 0xD8)
        return false;
    // The bound ends the walk even in a file made of nothing but markers.
    for (int segments = 0; segments < 256; ++segments) {
        if (in.get() != 0xFF)
            return false;
        int marker = in.get();
        while (marker == 0xFF) // fill bytes before a marker
            marker = in.get();
        if (marker < 0 || marker == 0xD9 || marker == 0xDA) // the end, or a scan before any frame
            return false;
        // No length follows these, so reading one would swallow the start of the next marker.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) // markers without a segment
            continue;
        std::uint8_t seg[7];
        if (!in.read(reinterpret_cast<char*>(seg), 2))
            return false;
        // The length counts its own two bytes, hence the minimum of 2 here and the `length - 2`
        // when skipping.
        const int length = seg[0] << 8 | seg[1];
        if (length < 2)
            return false;
        // SOF0-SOF15 but DHT (C4), JPG (C8) and DAC (CC), which share the range.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (length < 7 || !in.read(reinterpret_cast<char*>(seg + 2), 5))
                return false;
            // seg[2] is the sample precision, and height comes before width: 02 D0 05 00 is 720
            // high and 1280 wide.
            const int h = seg[3] << 8 | seg[4], w = seg[5] << 8 | seg[6];
            if (w == 0 || h == 0 || w > 16384 || h > 16384)
                return false;
            width = w;
            height = h;
            return true;
        }
        // For a length of 16 this moves 14 bytes on, to the 0xFF of the next marker.
        in.seekg(length - 2, std::ios::cur);
    }
    return false;
}

} // namespace

void Texture::markDamaged() const {
    m_failed = true;
    SceneManager::instance().recordMissing(
        m_name, "damaged picture: it does not decode to the size its header gives");
}

// Fills the mutable handle and edge colour behind the const handle(). Without a renderer or a
// loader it returns with m_failed unset, so a later call tries again.
void Texture::decode() const {
    SceneManager& sm = SceneManager::instance();
    Renderer* r = sm.renderer();
    MediaLoader* media = sm.media();
    if (!r || !media)
        return;
    if (r->canFillTextures()) {
        TextureSink sink(*r, m_width, m_height);
        const DecodeInto result = media->decodeInto(m_path, sink);
        if (result == DecodeInto::Done)
            m_handle = sink.finish(m_edgeColour);
        if (m_handle) {
            m_edgeKnown = true;
            return;
        }
        // A renderer that could not lend a texture says nothing about the picture, so that case
        // goes on to the buffer below.
        if (result == DecodeInto::Failed && !sink.unavailable())
            return markDamaged();
    }
    Image& img = sm.textures().decodeBuffer();
    // The header promised this size; a picture that decodes to another (or not at all) is damaged.
    if (!media->loadImage(m_path, img) || img.width != m_width || img.height != m_height ||
        img.rgba.size() < std::size_t(img.width) * std::size_t(img.height) * 4)
        return markDamaged();
    m_handle = r->createTexture(img);
    m_edgeColour = edgeColourOf(img);
    m_edgeKnown = true;
    // `img` is the cache's own buffer, so it may be dropped only after the texture and the edge
    // colour have been taken from it.
    sm.textures().keepDecodeBufferSmall();
}

// A failure leaves nothing in the map, so asking for the same name again repeats the checks.
Texture* TextureCache::load(const std::string& name) {
    if (Texture* t = find(name))
        return t;
    SceneManager& sm = SceneManager::instance();
    if (name.empty()) {
        sm.recordMissing(name, "empty picture name");
        return nullptr;
    }
    const std::string path = sm.assetPath(name);
    // Another picture of the pack swapped in, or one cut short, is damaged before any decoding.
    if (std::string why = sm.packDamage(path); !why.empty()) {
        sm.recordMissing(name, "damaged picture: " + why);
        return nullptr;
    }
    // A photograph of a background is the largest picture of a screen: lazily loaded like the rest,
    // it is given back with the screen that drew it.
    const bool png = endsWith(name, ".png"), jpeg = endsWith(name, ".jpg");
    if (m_lazy && (png || jpeg) && sm.renderer() && sm.media()) {
        int w = 0, h = 0;
        if (!(png ? pngSize(path, w, h) : jpegSize(path, w, h))) {
            return unloadable(name, path);
        }
        // No edge colour is passed, so edgeColour() decodes the picture when it is first asked.
        return keep(new Texture(name, w, h, path, sm.contentScale()));
    }
    const bool pvr = endsWith(name, ".pvr.ccz");
    Renderer* renderer = sm.renderer();
    if (!pvr && renderer && renderer->canFillTextures() && sm.media()) {
        TextureSink sink(*renderer, 0, 0);
        const DecodeInto result = sm.media()->decodeInto(path, sink);
        Color4B edge{0, 0, 0, 255};
        std::unique_ptr<RenderTexture> handle = result == DecodeInto::Done ? sink.finish(edge) : nullptr;
        if (handle)
            return keep(new Texture(name, sink.width(), sink.height(), std::move(handle), sm.contentScale()),
                        edge);
        // Anything but a plain decode failure falls through to the buffer route.
        if (result == DecodeInto::Failed && !sink.unavailable()) {
            return unloadable(name, path);
        }
    }
    Image& img = m_decodeBuffer;
    bool ok = false;
    if (pvr) {
        std::vector<std::uint8_t> bytes;
        ok = readFile(path, bytes);
        // Checks the very bytes about to be decoded, beyond the earlier check by path. After a
        // failed read `why` is empty and unloadable() gives the reason.
        if (std::string why = ok ? sm.packDamage(path, bytes.data(), bytes.size()) : ""; !why.empty()) {
            sm.recordMissing(name, "damaged picture: " + why);
            return nullptr;
        }
        ok = ok && decodePvrCcz(bytes, img);
    } else if (MediaLoader* media = sm.media()) {
        ok = media->loadImage(path, img) && !img.empty() &&
             img.rgba.size() >= std::size_t(img.width) * std::size_t(img.height) * 4;
    }
    if (!ok)
        return unloadable(name, path);
    std::unique_ptr<RenderTexture> handle;
    // With no renderer the texture still gets its name and size, but its handle stays null.
    if (renderer)
        handle = renderer->createTexture(img);
    Texture* made = keep(new Texture(name, img.width, img.height, std::move(handle), sm.contentScale()),
                         edgeColourOf(img));
    keepDecodeBufferSmall();
    return made;
}

void TextureCache::keepDecodeBufferSmall() {
    // Capacity is what counts, since a vector keeps it when a smaller picture follows: 1024 x 1024
    // needs 4 MiB and is given back, 512 x 512 needs 1 MiB and may stay.
    if (m_decodeBuffer.rgba.capacity() > kKeptDecodeBytes)
        m_decodeBuffer = Image{};
}

// Takes over the reference `fresh` was made with; callers get a plain pointer and must hold a Ref
// if they need it beyond clear().
Texture* TextureCache::keep(Texture* fresh, std::optional<Color4B> edge) {
    Ref<Texture> tex(fresh);
    tex->release(); // the cache's handle holds the only reference
    if (edge)
        tex->setEdgeColour(*edge);
    m_textures[tex->name()] = tex;
    return tex;
}

std::nullptr_t TextureCache::unloadable(const std::string& name, const std::string& path) {
    // With the error code, a failed file query reads as "no such file" and does not throw.
    std::error_code ec;
    SceneManager::instance().recordMissing(name, std::filesystem::is_regular_file(pathFromUtf8(path), ec)
                                                     ? "damaged or not a picture"
                                                     : "no such file");
    return nullptr;
}

Texture* TextureCache::find(const std::string& name) const {
    auto it = m_textures.find(name);
    return it == m_textures.end() ? nullptr : it->second.get();
}

// Entries stay in the map, so Texture pointers remain valid; eagerly loaded pictures have no path
// and keep their pixels.
void TextureCache::unloadExcept(const std::set<const Texture*>& keep) {
    for (auto& [name, tex] : m_textures)
        if (!keep.count(tex.get()))
            tex->unload();
    m_decodeBuffer = Image{};
}

std::size_t TextureCache::decodedBytes() const {
    std::size_t n = 0;
    // Uses isDecoded() and not handle(), which would decode the lazy pictures being counted.
    for (const auto& [name, tex] : m_textures)
        if (tex->isDecoded())
            n += std::size_t(tex->pixelWidth()) * std::size_t(tex->pixelHeight()) * 4;
    return n;
}

void TextureCache::clear() {
    std::map<std::string, Ref<Texture>> old;
    // Swapped out first, so the map is already empty when the textures lose the cache's references
    // at the end of the function.
    old.swap(m_textures);
    m_decodeBuffer = Image{};
}

} // namespace df
