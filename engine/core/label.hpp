#pragma once
#include "engine/core/sprite.hpp"
#include <string>

namespace df {

struct LabelOptions {
    std::string text;
    std::string font = "DejaVu Sans"; // resolved through fontconfig, falling back to DejaVu Sans
    float size = 20;                  // points, design units
    Color3B color{255, 255, 255};
};

// A line of text rendered to a texture (re-rendered when the text, font or size changes).
class Label : public Sprite {
  public:
    static Label* create(const LabelOptions& options);
    const char* className() const override { return "Label"; }
    void setString(const std::string& text);
    const std::string& string() const { return m_options.text; }
    const std::string& fontName() const { return m_options.font; }
    float fontSize() const { return m_options.size; }
    bool initWithOptions(const LabelOptions& options);
    std::string pictureName() const override { return {}; }

  private:
    void rerender();
    LabelOptions m_options;
};

} // namespace df
