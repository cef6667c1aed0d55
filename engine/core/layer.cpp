/*
 * Ties a layer's input to its time on stage and draws plain coloured rectangles. The enable
 * switches record a wish; the touch dispatcher and the accelerometer list hold the layer only
 * while it runs, so onEnter registers and onExit removes. ColorLayer builds on Layer's init and
 * then replaces the full-screen size with its own. Scene is a bare root of window size.
 */
#include "engine/core/layer.hpp"
#include "engine/core/renderer.hpp"
#include "engine/core/scene_manager.hpp"
#include <algorithm>

namespace df {

// --- Layer ---

Layer* Layer::create() {
    return createNode<Layer>();
}

bool Layer::init() {
    m_ignoreAnchorForPosition = true;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(SceneManager::instance().winSize());
    return true;
}

Layer::~Layer() {
    // The scene manager may already be gone when a layer dies late, and then there is nothing to
    // unregister from.
    if (SceneManager::exists()) {
        SceneManager& sm = SceneManager::instance();
        sm.touchDispatcher().removeHandler(this);
        sm.removeAccelerometerLayer(this);
    }
}

void Layer::setTouchEnabled(bool on) {
    if (on == m_touchEnabled)
        return;
    m_touchEnabled = on;
    // A layer that isn't running only keeps the flag; onEnter acts on it later.
    if (!m_running)
        return;
    if (on)
        registerWithTouchDispatcher();
    else
        SceneManager::instance().touchDispatcher().removeHandler(this);
}

void Layer::registerWithTouchDispatcher() {
    SceneManager::instance().touchDispatcher().addTargetedHandler(this, 0, false);
}

void Layer::setAccelerometerEnabled(bool on) {
    if (on == m_accelerometerEnabled)
        return;
    m_accelerometerEnabled = on;
    if (!m_running)
        return;
    if (on)
        SceneManager::instance().addAccelerometerLayer(this);
    else
        SceneManager::instance().removeAccelerometerLayer(this);
}

void Layer::onEnter() {
    // Before the children, so that their handlers (registered later) are asked first.
    if (m_touchEnabled)
        registerWithTouchDispatcher();
    if (m_accelerometerEnabled)
        SceneManager::instance().addAccelerometerLayer(this);
    Node::onEnter();
}

void Layer::onExit() {
    SceneManager& sm = SceneManager::instance();
    // Both removals run whatever the flags say, and the flags stay set, so a layer that enters
    // again is registered again.
    sm.touchDispatcher().removeHandler(this);
    sm.removeAccelerometerLayer(this);
    Node::onExit();
}

// --- ColorLayer ---

ColorLayer* ColorLayer::create(Color4B color) {
    Size s = SceneManager::instance().winSize();
    return create(color, s.width, s.height);
}

ColorLayer* ColorLayer::create(Color4B color, float width, float height) {
    auto* l = new ColorLayer();
    if (!l->initWithColor(color, width, height)) {
        l->release();
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool ColorLayer::initWithColor(Color4B color, float width, float height) {
    if (!Layer::init())
        return false;
    // Has to follow Layer::init(), which sets the window size.
    setContentSize(Size(width, height));
    m_color = Color3B{color.r, color.g, color.b};
    m_opacity = color.a;
    return true;
}

void ColorLayer::draw(DrawContext& ctx, const Affine& world) {
    if (!ctx.renderer || m_opacity == 0)
        return;
    const Size s = m_contentSize;
    // Order is top left, bottom left, top right, bottom right, so 0 and 3 are diagonal opposites.
    const Point corners[4] = {world.apply({0, s.height}), world.apply({0, 0}),
                              world.apply({s.width, s.height}), world.apply({s.width, 0})};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        Point w = ctx.toWindow(corners[i]);
        v[i].x = w.x;
        v[i].y = w.y;
        v[i].r = m_color.r;
        v[i].g = m_color.g;
        v[i].b = m_color.b;
        v[i].a = m_opacity;
    }
    // Without rotation or skew two opposite corners give the whole rectangle. min and max keep its
    // size positive when an axis is flipped.
    if (world.b == 0 && world.c == 0) {
        float x0 = std::min(v[0].x, v[3].x), x1 = std::max(v[0].x, v[3].x);
        float y0 = std::min(v[0].y, v[3].y), y1 = std::max(v[0].y, v[3].y);
        ctx.renderer->fillRect(Rect(x0, y0, x1 - x0, y1 - y0),
                               Color4B{m_color.r, m_color.g, m_color.b, m_opacity});
        return;
    }
    // Two triangles that share the diagonal from corner 1 to corner 2.
    static const int kIndices[6] = {0, 1, 2, 2, 1, 3};
    ctx.renderer->drawGeometry(nullptr, v, 4, kIndices, 6);
}

// --- Scene ---

Scene* Scene::create() {
    return createNode<Scene>();
}

Scene* Scene::createWith(Node* layer) {
    Scene* s = create();
    if (s && layer)
        s->addChild(layer, 0);
    return s;
}

bool Scene::init() {
    m_ignoreAnchorForPosition = true;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(SceneManager::instance().winSize());
    return true;
}

} // namespace df
