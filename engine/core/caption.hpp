#pragma once
// A short word in the middle of the screen for a second, over every scene: what a key that
// changes the display (F10's scale mode) has just switched to.
#include "engine/core/text_panel.hpp"
#include <cstdint>
#include <string>

namespace df {

class Caption {
  public:
    static constexpr std::uint64_t kShowFrames = 60;

    void show(const std::string& text, std::uint64_t frame);
    void expire(std::uint64_t frame);
    void clear();
    // "" while none shows.
    const std::string& text() const { return m_text; }
    void draw(DrawContext& ctx, Size design);

  private:
    std::string m_text;
    std::uint64_t m_until = 0;
    TextPanel m_panel;
};

} // namespace df
