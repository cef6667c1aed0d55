#pragma once
// A power-up bubble: rises from the sea floor until the player takes it or it leaves the world.
#include "engine/core/sprite.hpp"
#include <string>

struct GameState;

class Bubble : public df::Sprite {
  public:
    int bubbleKind = 0; // 1..6: star, speed, double growth, clock, stun, extra life
    bool taken = false; // touched by the player; being swallowed

    // The rectangle (0, 0, w, h) of the picture `file` (texture pixels); autoreleased.
    static Bubble* create(const std::string& file, float w, float h);
    ~Bubble() override;
    // Clears the fields and starts the rise, at the pace of the level `state` plays.
    void start(const GameState& state);
    // One rise step (every 1/30 s until kill()).
    void update(float dt);
    // Stops the rise.
    void kill();
    // The rise per tick (design units) at a normal-campaign level.
    static float riseStep(int normalLevel);

    // The dump's name for this class, which scripts and kept dumps read: it stays as it is.
    const char* className() const override { return "PaoPaoSprite"; }
    void describeFields(df::FieldSink& out) const override;

  private:
    const GameState* m_state = nullptr;
};
