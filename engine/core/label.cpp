#include "engine/core/label.hpp"
#include "engine/core/scene_manager.hpp"
#include <algorithm>

namespace df {

Label* Label::create(const LabelOptions& options) {
    auto* l = new Label();
    if (!l->initWithOptions(options)) {
        l->release();
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool Label::initWithOptions(const LabelOptions& options) {
    if (!Sprite::init())
        return false;
    m_options = options;
    m_color = options.color;
    rerender();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == m_options.text)
        return;
    m_options.text = text;
    rerender();
}

namespace {

// Without a text renderer, a size estimate keeps layouts (centring, hit boxes) sensible.
Size estimateSize(const std::string& text, float size) {
    std::size_t longest = 0, current = 0, lines = 1;
    for (unsigned char ch : text) {
        if (ch == '\n') {
            longest = std::max(longest, current);
            current = 0;
            ++lines;
        } else if ((ch & 0xC0) != 0x80) { // count code points, not UTF-8 continuation bytes
            ++current;
        }
    }
    longest = std::max(longest, current);
    return Size(0.6f * size * float(longest), size * float(lines));
}

} // namespace

void Label::rerender() {
    SceneManager& sm = SceneManager::instance();
    Image img;
    MediaLoader* media = sm.media();
    if (!m_options.text.empty() && media &&
        media->renderText(m_options.text, m_options.font, m_options.size * sm.contentScale(), img) &&
        !img.empty() && img.rgba.size() >= std::size_t(img.width) * std::size_t(img.height) * 4) {
        std::unique_ptr<RenderTexture> handle;
        if (Renderer* r = sm.renderer())
            handle = r->createTexture(img);
        // With a 2x pack the text is set at twice the size and drawn at half its pixels, as the
        // pack's pictures are, so it is as sharp as they are.
        Ref<Texture> tex(new Texture("text:" + std::to_string(objectId()), img.width, img.height,
                                     std::move(handle), sm.contentScale()));
        tex->release();
        m_texture = tex;
        setTextureRect(Rect(0, 0, tex->width(), tex->height()));
        return;
    }
    m_texture.reset();
    m_rect = Rect();
    m_frame.reset();
    setContentSize(m_options.text.empty() ? Size(0, m_options.size)
                                          : estimateSize(m_options.text, m_options.size));
}

} // namespace df
