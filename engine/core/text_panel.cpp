/*
 * Draws a text over a box outside any scene: both nodes are kept between calls, laid out anew on
 * each draw and visited directly, box first so that the text lands on top.
 */
#include "engine/core/text_panel.hpp"

namespace df {

void TextPanel::draw(DrawContext& ctx, const std::string& text, const Look& look, Point at, Point anchor,
                     float boxWidth, float maxWidth) {
    if (!m_label || text != m_text) {
        // Made when the text changes only: a label renders its text to a texture.
        m_label = Label::create({.text = text, .size = look.fontSize, .color = look.textColour});
        m_text = text;
        if (!m_label)
            return;
    }
    const Size size = m_label->contentSize();
    const float room = maxWidth - 2 * look.pad;
    // Shrinks but never enlarges: with maxWidth 200 and pad 4 the room is 192, so a label 384 wide
    // gets scale 0.5. The second test keeps an empty label from dividing by zero when the padding
    // leaves a negative room.
    const float scale = size.width > room && size.width > 0 ? room / size.width : 1;
    const float width = boxWidth > 0 ? boxWidth : size.width * scale + 2 * look.pad;
    const float height = size.height * scale + 2 * look.pad;
    if (!m_box)
        m_box = ColorLayer::create(look.boxColour, width, height);
    m_box->setContentSize(Size(width, height));
    const Point origin(at.x - anchor.x * width, at.y - anchor.y * height);
    m_box->setPosition(origin);
    m_label->setAnchorPoint(Point(0.5f, 0.5f));
    m_label->setScale(scale);
    m_label->setPosition(origin.x + width / 2, origin.y + height / 2);
    const Affine identity;
    m_box->visit(ctx, identity);
    m_label->visit(ctx, identity);
}

void TextPanel::clear() {
    m_box.reset();
    m_label.reset();
    m_text.clear();
}

} // namespace df
