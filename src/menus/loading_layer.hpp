#pragma once
// The short screen between the front end and play, both ways.
#include "engine/core/layer.hpp"
#include "engine/core/sprite.hpp"
#include "src/state/game_state.hpp"

class LoadingLayer : public df::Layer {
  public:
    df::Ref<df::SpriteBatch> stripBatch;
    df::Ref<df::Sprite> stripSprite;
    df::Ref<df::Sprite> stripFish;
    float loadFrames = 0;

    LoadingLayer(GameState& state, LoadingDestination destination)
        : m_state(state), m_destination(destination) {}
    // Play shows the level's card while it loads. Autoreleased; nullptr when it cannot be set up.
    static LoadingLayer* create(GameState& state, LoadingDestination destination);
    static df::Scene* scene(GameState& state, LoadingDestination destination);
    bool init() override;
    void update(float dt);
    LoadingDestination destination() const { return m_destination; }
    const char* className() const override { return "LoadingLayer"; }
    void describeFields(df::FieldSink& out) const override;

  private:
    GameState& m_state;
    LoadingDestination m_destination;
};
