#pragma once
#include "engine/core/sprite.hpp"

namespace df {

// Shows a sprite's picture as a pie that sweeps clockwise from 12 o'clock: percentage 100 shows it
// whole, 0 nothing. Content size and anchor follow the sprite.
class RadialProgress : public Node {
  public:
    static RadialProgress* create(Sprite* sprite);
    const char* className() const override { return "RadialProgress"; }
    std::string pictureName() const override;
    void setPercentage(float p);
    float percentage() const { return m_percentage; }
    Sprite* sprite() const { return m_sprite; }
    // Sweep direction: false (default) clockwise.
    void setReverseDirection(bool r) { m_reverse = r; }
    void draw(DrawContext& ctx, const Affine& worldTransform) override;
    bool initWithSprite(Sprite* sprite);
    void describeFields(FieldSink& out) const override { out.field("percentage", m_percentage); }

  private:
    Ref<Sprite> m_sprite;
    float m_percentage = 0;
    bool m_reverse = false;
};

} // namespace df
