#pragma once
// The strip along the bottom of the screen, over every scene, that tells the player what would
// otherwise reach only the terminal: a save that cannot be read or written, a second copy that
// saves nothing, pictures or sounds missing from the pack. Every line the engine logs is posted
// here as well. A line shows for a few seconds; the same line posted again while it shows only
// keeps it longer. A platform with a strip of its own (the web page) hears each new line and
// turns the engine's drawing off.
#include "engine/core/text_panel.hpp"
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace df {

class Notice {
  public:
    static constexpr std::uint64_t kShowFrames = 8 * 60;
    // Lines shown at once; older ones still showing are counted in a last line.
    static constexpr std::size_t kMaxLines = 2;
    // Characters a shown line is wrapped at, so a long path still fits the 800-unit screen.
    static constexpr std::size_t kWrapColumns = 96;

    void post(const std::string& line, std::uint64_t frame);
    // Drops what has shown long enough.
    void expire(std::uint64_t frame);
    void clear();
    // The lines showing now, oldest first (what the dump and the web page see).
    std::vector<std::string> lines() const;
    // The text the strip shows: the lines, wrapped, and how many more there were.
    std::string text() const;
    void setListener(std::function<void(const std::string& line)> listener) {
        m_listener = std::move(listener);
    }
    void setDrawn(bool drawn) { m_drawn = drawn; }
    bool isDrawn() const { return m_drawn; }
    // Over the scene, in design units, at the bottom of the design screen.
    void draw(DrawContext& ctx, float designWidth);

  private:
    struct Entry {
        std::string line;
        std::uint64_t until = 0;
    };
    std::deque<Entry> m_entries;
    std::size_t m_more = 0; // lines pushed out of the strip while it kept showing
    std::function<void(const std::string&)> m_listener;
    bool m_drawn = true;
    TextPanel m_panel;
};

// Splits `line` at spaces into lines of at most `columns` characters (a longer word stands alone).
std::string wrapText(const std::string& line, std::size_t columns);

} // namespace df
