/*
 * Builds an autoreleased sprite frame from its parts; an original size without two positive sides
 * is replaced by the rectangle's own size, as for an untrimmed picture.
 */
#include "engine/core/sprite_frame.hpp"

namespace df {

SpriteFrame* SpriteFrame::create(Texture* texture, Rect rect, bool rotated, Point offset, Size originalSize,
                                 std::string name) {
    auto* f = new SpriteFrame();
    f->m_texture = texture;
    f->m_rect = rect;
    f->m_rotated = rotated;
    f->m_offset = offset;
    f->m_originalSize = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    f->m_name = std::move(name);
    f->autorelease();
    return f;
}

} // namespace df
