#include "engine/core/notice.hpp"
#include <algorithm>

namespace df {

std::string wrapText(const std::string& line, std::size_t columns) {
    std::string out, current;
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t end = line.find(' ', start);
        if (end == std::string::npos)
            end = line.size();
        const std::string word = line.substr(start, end - start);
        if (!current.empty() && current.size() + 1 + word.size() > columns) {
            out += current + "\n";
            current.clear();
        }
        current += (current.empty() ? "" : " ") + word;
        start = end + 1;
    }
    return out + current;
}

void Notice::post(const std::string& line, std::uint64_t frame) {
    if (line.empty())
        return;
    const std::uint64_t until = frame + kShowFrames;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->line == line) {
            // Said again: it moves to the end and shows for longer, once.
            m_entries.erase(it);
            m_entries.push_back({line, until});
            return;
        }
    m_entries.push_back({line, until});
    if (m_entries.size() > kMaxLines) {
        m_entries.pop_front();
        ++m_more;
    }
    if (m_listener)
        m_listener(line);
}

void Notice::expire(std::uint64_t frame) {
    while (!m_entries.empty() && m_entries.front().until <= frame)
        m_entries.pop_front();
    if (m_entries.empty())
        m_more = 0;
}

void Notice::clear() {
    m_entries.clear();
    m_more = 0;
    m_strip.reset();
    m_label.reset();
    m_labelText.clear();
}

std::vector<std::string> Notice::lines() const {
    std::vector<std::string> out;
    for (const Entry& e : m_entries)
        out.push_back(e.line);
    return out;
}

std::string Notice::text() const {
    std::string out;
    // Appended piece by piece: GCC 12 at -O3 sees a false overlap in "literal" + string&&.
    for (const Entry& e : m_entries) {
        if (!out.empty())
            out += '\n';
        out += wrapText(e.line, kWrapColumns);
    }
    if (m_more > 0 && !out.empty()) {
        out += "\n(and ";
        out += std::to_string(m_more);
        out += m_more == 1 ? " more problem" : " more problems";
        out += "; the terminal lists them all)";
    }
    return out;
}

void Notice::draw(DrawContext& ctx, float designWidth) {
    if (!m_drawn || m_entries.empty())
        return;
    constexpr float kFontSize = 12, kPad = 4;
    const std::string shown = text();
    if (!m_label || shown != m_labelText) {
        // Made when the text changes only: a label renders its text to a texture.
        m_label = Label::create({.text = shown, .size = kFontSize, .color = {255, 236, 200}});
        m_labelText = shown;
        if (!m_label)
            return;
    }
    const Size text = m_label->contentSize();
    const float scale = text.width > designWidth - 2 * kPad ? (designWidth - 2 * kPad) / text.width : 1;
    const float height = text.height * scale + 2 * kPad;
    if (!m_strip)
        m_strip = ColorLayer::create(Color4B{20, 8, 4, 200}, designWidth, height);
    m_strip->setContentSize(Size(designWidth, height));
    m_label->setAnchorPoint(Point(0.5f, 0.5f));
    m_label->setScale(scale);
    m_label->setPosition(designWidth / 2, height / 2);
    const Affine identity;
    m_strip->visit(ctx, identity);
    m_label->visit(ctx, identity);
}

} // namespace df
