/*
 * Holds short messages for a set number of frames and draws them as wrapped text at the bottom of
 * the screen. New and repeated lines both go to the end with the same showing time, so entries
 * stay sorted by end frame as long as the frames passed in never go back. expire() relies on that
 * order and looks only at the front.
 */
#include "engine/core/notice.hpp"
#include <algorithm>

namespace df {

// The joining space counts: at 7 columns "one two three" becomes "one two" and "three", since 3 +
// 1 + 3 just fits.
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

// A repeated line returns early, so the listener hears only lines not already showing.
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
    // Each call adds at most one entry, so dropping one restores the limit.
    if (m_entries.size() > kMaxLines) {
        m_entries.pop_front();
        ++m_more;
    }
    if (m_listener)
        m_listener(line);
}

// The end frame is exclusive: a line posted at frame 100 goes at 580. The overflow count lasts
// until the strip is empty.
void Notice::expire(std::uint64_t frame) {
    while (!m_entries.empty() && m_entries.front().until <= frame)
        m_entries.pop_front();
    if (m_entries.empty())
        m_more = 0;
}

// The listener and the drawn setting survive.
void Notice::clear() {
    m_entries.clear();
    m_more = 0;
    m_panel.clear();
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
    const TextPanel::Look look{.fontSize = 12, .textColour = {255, 236, 200}, .boxColour = {20, 8, 4, 200}};
    m_panel.draw(ctx, text(), look, Point(designWidth / 2, 0), Point(0.5f, 0), designWidth, designWidth);
}

} // namespace df
