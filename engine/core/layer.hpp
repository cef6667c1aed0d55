#pragma once
#include "engine/core/key.hpp"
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
    // Layers with keys on are asked about every key and stick reading before the menus' focus,
    // the last in tree order (the topmost) first.
    void setKeyboardEnabled(bool on) { m_keyboardEnabled = on; }
    bool isKeyboardEnabled() const { return m_keyboardEnabled; }

    // Accelerometer reading in g.
    virtual void onAccelerometer(double x, double y, double z) {
        (void)x;
        (void)y;
        (void)z;
    }
    virtual void onBackKey() {}
    // A key or button went down or up. Return true to take it from the layers below and the focus.
    virtual bool onKey(Key key, bool down) {
        (void)key;
        (void)down;
        return false;
    }
    // What the focus shows when it appears or its node goes away (e.g. a swipe screen's card);
    // nullptr: the first focusable item.
    virtual Node* defaultFocus() { return nullptr; }
    // The controller's left stick, each axis -1..1 with y up. Return true to take it.
    virtual bool onStick(float x, float y) {
        (void)x;
        (void)y;
        return false;
    }

    void onEnter() override;
    void onExit() override;

  private:
    bool m_touchEnabled = false;
    bool m_accelerometerEnabled = false;
    bool m_backKeyEnabled = false;
    bool m_keyboardEnabled = false;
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
