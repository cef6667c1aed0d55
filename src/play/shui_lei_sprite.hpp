#pragma once
// A mine: sinks from the top of the world to a fixed depth and bobs there until it explodes.
#include "engine/core/sprite.hpp"
#include "engine/core/sprite_frame.hpp"

class FishSprite;

class shuiLeiSprite : public df::Sprite {
  public:
    enum Phase { phase_sinking = 0, phase_rising = 1, phase_falling = 2 };
    int phase = phase_sinking;

    // nullptr when frame is null; autoreleased.
    static shuiLeiSprite* createShuiLei(df::SpriteFrame* frame);
    ~shuiLeiSprite() override;
    // Sinking again, and the tick started.
    void shuiLeiInit();
    // One step (every 1/30 s); needs the running play layer for the world height, else does nothing.
    void update(float dt);
    // The sink per tick (design units) at a normal-campaign level.
    static float sinkStep(int normalLevel);
    // The fish's mouth box against the mine's scaled box.
    static bool EvadeRect(FishSprite* fish, df::Sprite* mine, float margin);

    const char* className() const override { return "shuiLeiSprite"; }
    void describeFields(df::FieldSink& out) const override;
};
