/*
 * Holds one short text until its time runs out; expire() needs the same frame counter as show(),
 * since draw() checks only whether there is text.
 */
#include "engine/core/caption.hpp"

namespace df {

void Caption::show(const std::string& text, std::uint64_t frame) {
    m_text = text;
    // Shown at frame 100, the text is cleared by expire(160).
    m_until = frame + kShowFrames;
}

void Caption::expire(std::uint64_t frame) {
    if (!m_text.empty() && frame >= m_until)
        m_text.clear();
}

void Caption::clear() {
    m_text.clear();
    m_panel.clear();
}

void Caption::draw(DrawContext& ctx, Size design) {
    if (m_text.empty())
        return;
    const TextPanel::Look look{
        .fontSize = 28, .textColour = {255, 255, 255}, .boxColour = {0, 0, 0, 170}, .pad = 12};
    m_panel.draw(ctx, m_text, look, Point(design.width / 2, design.height / 2), Point(0.5f, 0.5f), 0,
                 design.width);
}

} // namespace df
