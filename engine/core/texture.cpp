#include "engine/core/texture.hpp"
#include "engine/core/image.hpp"
#include "engine/core/scene_manager.hpp"
#include <fstream>
#include <iterator>

namespace df {

Texture::Texture(std::string name, int width, int height, std::unique_ptr<RenderTexture> handle)
    : m_name(std::move(name)), m_width(width), m_height(height), m_handle(std::move(handle)) {}

namespace {

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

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

Color4B edgeColourOf(const Image& img) {
    double r = 0, g = 0, b = 0, weight = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x : {0, img.width - 1}) {
            const std::uint8_t* p = &img.rgba[(std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4];
            const double a = p[3] / 255.0;
            r += p[0] * a;
            g += p[1] * a;
            b += p[2] * a;
            weight += a;
        }
    if (weight <= 0)
        return Color4B{0, 0, 0, 255};
    return Color4B{std::uint8_t(r / weight + 0.5), std::uint8_t(g / weight + 0.5),
                   std::uint8_t(b / weight + 0.5), 255};
}

} // namespace

Texture* TextureCache::load(const std::string& name) {
    if (Texture* t = find(name))
        return t;
    SceneManager& sm = SceneManager::instance();
    if (name.empty()) {
        sm.recordMissing(name);
        return nullptr;
    }
    Image img;
    bool ok = false;
    const std::string path = sm.assetPath(name);
    if (endsWith(name, ".pvr.ccz")) {
        std::vector<std::uint8_t> bytes;
        ok = readFile(path, bytes) && decodePvrCcz(bytes, img);
    } else if (MediaLoader* media = sm.media()) {
        ok = media->loadImage(path, img) && !img.empty() &&
             img.rgba.size() >= std::size_t(img.width) * std::size_t(img.height) * 4;
    }
    if (!ok) {
        sm.recordMissing(name);
        return nullptr;
    }
    std::unique_ptr<RenderTexture> handle;
    if (Renderer* r = sm.renderer())
        handle = r->createTexture(img);
    Ref<Texture> tex(new Texture(name, img.width, img.height, std::move(handle)));
    tex->release(); // the handle holds the only reference
    tex->setEdgeColour(edgeColourOf(img));
    m_textures[name] = tex;
    return tex;
}

Texture* TextureCache::find(const std::string& name) const {
    auto it = m_textures.find(name);
    return it == m_textures.end() ? nullptr : it->second.get();
}

void TextureCache::clear() {
    std::map<std::string, Ref<Texture>> old;
    old.swap(m_textures);
}

} // namespace df
