#pragma once
// The short screen between the front end and play, both ways.
#include "engine/core/layer.hpp"
#include "engine/core/sprite.hpp"

class LoadingLayer : public df::Layer {
  public:
    df::Ref<df::SpriteBatch> stripBatch;
    df::Ref<df::Sprite> stripSprite;
    df::Ref<df::Sprite> stripFish;
    float loadFrames = 0;

    static LoadingLayer* create();
    static df::Scene* scene();
    bool init() override;
    void update(float dt);
    const char* className() const override { return "LoadingLayer"; }
    void describeFields(df::FieldSink& out) const override;
};
