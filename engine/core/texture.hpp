#pragma once
#include "engine/core/geometry.hpp"
#include "engine/core/image.hpp"
#include "engine/core/object.hpp"
#include "engine/core/renderer.hpp"
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace df {

class Texture : public Object {
  public:
    // width x height pixels; scale is the pixels per design unit (2 for a picture of a 2x pack).
    Texture(std::string name, int width, int height, std::unique_ptr<RenderTexture> handle, float scale = 1);
    // A picture decoded on first use (its size read from the file's header): what is never drawn
    // is never decoded, and unload() gives the pixels back until it is drawn again.
    Texture(std::string name, int width, int height, std::string path, float scale = 1);
    // Asset name the texture was loaded as ("fish/fish1.png"), or a generated name for text.
    const std::string& name() const { return m_name; }
    // Size in design units: what the picture covers on screen at scale 1. Rectangles of the texture
    // (sprite rects, atlas frames once loaded) are in these units too.
    float width() const { return float(m_width) / m_scale; }
    float height() const { return float(m_height) / m_scale; }
    Size size() const { return Size(width(), height()); }
    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }
    float scale() const { return m_scale; }
    // Decodes a picture loaded lazily on the first call; nullptr when it cannot be drawn.
    RenderTexture* handle() const {
        if (!m_handle && !m_path.empty() && !m_failed)
            decode();
        return m_handle.get();
    }
    // Decoded (or made whole) and held by the renderer now.
    bool isDecoded() const { return m_handle != nullptr; }
    // Drops the decoded pixels of a lazily loaded picture; the next draw decodes it again.
    void unload() {
        if (!m_path.empty())
            m_handle.reset();
    }
    // The mean colour of the picture's left and right edge columns (opaque pixels weigh most): what
    // the bars beside a full-screen picture are filled with. A lazily loaded picture decodes for it.
    Color4B edgeColour() const {
        if (!m_edgeKnown)
            handle();
        return m_edgeColour;
    }
    void setEdgeColour(Color4B c) {
        m_edgeColour = c;
        m_edgeKnown = true;
    }

  private:
    void decode() const;
    void markDamaged() const; // recorded as missing once, never decoded again

    mutable Color4B m_edgeColour{0, 0, 0, 255};
    mutable bool m_edgeKnown = false;
    std::string m_name;
    int m_width, m_height;
    float m_scale = 1;
    mutable std::unique_ptr<RenderTexture> m_handle;
    std::string m_path;            // set for a lazily loaded picture
    mutable bool m_failed = false; // a lazy decode failed (recorded as missing once)
};

// Loads each picture once, on first use, and shares it. Names are relative to the asset root.
class TextureCache {
  public:
    // nullptr when the file is missing or damaged (the name is recorded as missing).
    Texture* load(const std::string& name);
    Texture* find(const std::string& name) const;
    void clear();
    // Gives back the pixels of every lazily loaded picture not in `keep` (it stays in the cache
    // and decodes again when next drawn).
    void unloadExcept(const std::set<const Texture*>& keep);
    // Bytes of decoded pixels the cache holds (width x height x 4 of each decoded picture).
    std::size_t decodedBytes() const;
    std::size_t size() const { return m_textures.size(); }
    // On: PNG and JPEG pictures load lazily (see Texture), and unloadExcept can give their pixels
    // back.
    void setLazy(bool on) { m_lazy = on; }
    bool isLazy() const { return m_lazy; }
    // Where pictures decode before they become textures, where the renderer cannot lend its own
    // pixels. It keeps its memory from one picture to the next, so a screen's pictures do not each
    // fault in fresh pages; given back on clear and unloadExcept (a scene change), and after a
    // picture larger than kKeptDecodeBytes (a background), which would otherwise stay beside its
    // texture for as long as the screen.
    Image& decodeBuffer() { return m_decodeBuffer; }
    static constexpr std::size_t kKeptDecodeBytes = 2u << 20;
    void keepDecodeBufferSmall();

  private:
    // Holds a texture just made (under its name), with its edge colour where it is known already.
    Texture* keep(Texture* fresh, std::optional<Color4B> edge = std::nullopt);
    // Records `name` as missing: damaged where the file is there, else absent.
    static std::nullptr_t unloadable(const std::string& name, const std::string& path);
    std::map<std::string, Ref<Texture>> m_textures;
    Image m_decodeBuffer;
    bool m_lazy = false;
};

} // namespace df
