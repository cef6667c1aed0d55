#pragma once
// A mine: sinks from the top of the world to a fixed depth and bobs there until it explodes.
#include "engine/core/sprite.hpp"
#include "engine/core/sprite_frame.hpp"

struct GameState;

class Mine : public df::Sprite {
  public:
    enum Phase { phase_sinking = 0, phase_rising = 1, phase_falling = 2 };
    int phase = phase_sinking;
    float worldHeight = 0;

    // nullptr when frame is null; autoreleased.
    static Mine* create(df::SpriteFrame* frame);
    ~Mine() override;
    // Sinking again in a world `worldHeight` high (it bobs 250 below the world's middle), at the
    // pace of the level `state` plays, and the tick started.
    void start(float worldHeight, const GameState& state);
    // One step (every 1/30 s).
    void update(float dt);
    // The sink per tick (design units) at a normal-campaign level.
    static float sinkStep(int normalLevel);

    // The dump's name for this class, which scripts and kept dumps read: it stays as it is.
    const char* className() const override { return "shuiLeiSprite"; }
    void describeFields(df::FieldSink& out) const override;

  private:
    const GameState* m_state = nullptr;
};
