#pragma once
// Text on a dark box, drawn by the engine itself over the scene (the notice strip, the short
// caption of a display change): not a node of any scene, so no scene's tree or dump shows it.
#include "engine/core/label.hpp"
#include "engine/core/layer.hpp"
#include <string>

namespace df {

class TextPanel {
  public:
    struct Look {
        float fontSize = 12;
        Color3B textColour{255, 255, 255};
        Color4B boxColour{0, 0, 0, 200};
        float pad = 4;
    };
    // Draws `text` centred on its box, the box's `anchor` point (0..1 of its size) at `at` (design
    // units), the box `boxWidth` wide (0: the text's width and the padding), the text shrunk to
    // fit `maxWidth`.
    void draw(DrawContext& ctx, const std::string& text, const Look& look, Point at, Point anchor,
              float boxWidth, float maxWidth);
    // Lets go of the text's texture (before the renderer goes).
    void clear();

  private:
    Ref<ColorLayer> m_box;
    Ref<Label> m_label;
    std::string m_text;
};

} // namespace df
