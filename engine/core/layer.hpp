#pragma once
#include "engine/core/node.hpp"
#include "engine/core/touch.hpp"

namespace df {

// A full-screen node that can take targeted touches, accelerometer readings and the back key.
class Layer : public Node, public TouchHandler {
  public:
    static Layer* create();
    const char* className() const override { return "Layer"; }
    bool init() override;
    ~Layer() override;

    // While running, switching touch on registers at once (through registerWithTouchDispatcher).
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return m_touchEnabled; }
    // Default: priority 0, not swallowing. Override to register differently (or not at all).
    virtual void registerWithTouchDispatcher();
    void setAccelerometerEnabled(bool on);
    bool isAccelerometerEnabled() const { return m_accelerometerEnabled; }
    void setBackKeyEnabled(bool on) { m_backKeyEnabled = on; }
    bool isBackKeyEnabled() const { return m_backKeyEnabled; }

    // Accelerometer reading in g.
    virtual void onAccelerometer(double x, double y, double z) {
        (void)x;
        (void)y;
        (void)z;
    }
    virtual void onBackKey() {}

    void onEnter() override;
    void onExit() override;

  private:
    bool m_touchEnabled = false;
    bool m_accelerometerEnabled = false;
    bool m_backKeyEnabled = false;
};

// A rectangle of one colour with alpha; by default the whole design screen.
class ColorLayer : public Layer {
  public:
    static ColorLayer* create(Color4B color);
    static ColorLayer* create(Color4B color, float width, float height);
    const char* className() const override { return "ColorLayer"; }
    bool initWithColor(Color4B color, float width, float height);
    void draw(DrawContext& ctx, const Affine& worldTransform) override;
};

// The root of what is shown. Scene::create() makes an empty one.
class Scene : public Node {
  public:
    static Scene* create();
    // A new scene holding `layer` (z 0).
    static Scene* createWith(Node* layer);
    const char* className() const override { return "Scene"; }
    bool init() override;
};

} // namespace df
