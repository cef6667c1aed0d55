#pragma once
#include "engine/core/geometry.hpp"
#include "engine/core/object.hpp"
#include "engine/core/texture.hpp"
#include <string>

namespace df {

// A picture inside a texture: `rect` is the trimmed picture in texture pixels (origin top left) with
// its displayed (unrotated) size; when `rotated`, it is stored turned 90 degrees clockwise and occupies
// rect.size.height x rect.size.width pixels. `offset` is the trimmed centre minus the untrimmed centre
// (y up); `originalSize` the untrimmed size.
class SpriteFrame : public Object {
  public:
    static SpriteFrame* create(Texture* texture, Rect rect, bool rotated = false, Point offset = {},
                               Size originalSize = {}, std::string name = {});
    Texture* texture() const { return m_texture; }
    Rect rect() const { return m_rect; }
    bool rotated() const { return m_rotated; }
    Point offset() const { return m_offset; }
    Size originalSize() const { return m_originalSize; }
    const std::string& name() const { return m_name; }

  private:
    Ref<Texture> m_texture;
    Rect m_rect;
    bool m_rotated = false;
    Point m_offset;
    Size m_originalSize;
    std::string m_name;
};

} // namespace df
