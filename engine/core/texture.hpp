#pragma once
#include "engine/core/geometry.hpp"
#include "engine/core/object.hpp"
#include "engine/core/renderer.hpp"
#include <map>
#include <memory>
#include <string>

namespace df {

class Texture : public Object {
  public:
    Texture(std::string name, int width, int height, std::unique_ptr<RenderTexture> handle);
    // Asset name the texture was loaded as ("fish/fish1.png"), or a generated name for text.
    const std::string& name() const { return m_name; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    Size size() const { return Size(float(m_width), float(m_height)); }
    RenderTexture* handle() const { return m_handle.get(); }
    // The mean colour of the picture's left and right edge columns (opaque pixels weigh most): what
    // the bars beside a full-screen picture are filled with.
    Color4B edgeColour() const { return m_edgeColour; }
    void setEdgeColour(Color4B c) { m_edgeColour = c; }

  private:
    Color4B m_edgeColour{0, 0, 0, 255};
    std::string m_name;
    int m_width, m_height;
    std::unique_ptr<RenderTexture> m_handle;
};

// Loads each picture once, on first use, and shares it. Names are relative to the asset root.
class TextureCache {
  public:
    // nullptr when the file is missing or damaged (the name is recorded as missing).
    Texture* load(const std::string& name);
    Texture* find(const std::string& name) const;
    void clear();
    std::size_t size() const { return m_textures.size(); }

  private:
    std::map<std::string, Ref<Texture>> m_textures;
};

} // namespace df
