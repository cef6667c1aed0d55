#pragma once
#include "engine/core/field_sink.hpp"
#include "engine/core/geometry.hpp"
#include "engine/core/object.hpp"
#include <functional>
#include <string>
#include <vector>

namespace df {

class Action;
class Renderer;
class Node;

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty (design units, y up).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine operator*(const Affine& child) const; // this ∘ child
    Affine inverse() const;
};

// What a node's draw gets: the renderer and the design-to-window mapping.
struct DrawContext {
    Renderer* renderer = nullptr;
    float scaleX = 1, scaleY = 1;   // window pixels per design unit
    float offsetX = 0, offsetY = 0; // window pixels left of and above the design picture (bars)
    float designHeight = 480;
    // Design point (y up) to window pixel (y down).
    Point toWindow(Point p) const {
        return {offsetX + p.x * scaleX, offsetY + (designHeight - p.y) * scaleY};
    }
};

class Node : public Object {
  public:
    static Node* create();
    ~Node() override;

    // Class name shown by the dump ("Node", "Sprite", "GameLayer", ...).
    virtual const char* className() const { return "Node"; }
    // The game's own classes report their scalar fields here.
    virtual void describeFields(FieldSink&) const {}
    // Picture (file or frame name) shown, if any.
    virtual std::string pictureName() const { return {}; }

    // --- Tree ---
    // Children draw by z-order, then in the order added. tag -1 means none.
    virtual void addChild(Node* child, int zOrder = 0, int tag = -1);
    // Removing a node that is not (or no longer) a child is a harmless no-op.
    // With cleanup, the child's (and its descendants') actions and timers stop.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    Node* getChildByTag(int tag) const;
    // The children in draw order. Valid until the children change.
    const std::vector<Node*>& children() const;
    // The children in draw order as owning handles: safe to walk while children are removed.
    std::vector<Ref<Node>> childrenSnapshot() const;
    int childCount() const { return int(m_children.size()); }
    Node* parent() const { return m_parent; }
    void reorderChild(Node* child, int zOrder);

    // --- Placement (in the parent's space, design units) ---
    Point position() const { return m_position; }
    float x() const { return m_position.x; }
    float y() const { return m_position.y; }
    void setPosition(Point p) { m_position = p; }
    void setPosition(float x, float y) { m_position = {x, y}; }
    Point anchorPoint() const { return m_anchor; }
    void setAnchorPoint(Point a) { m_anchor = a; }
    Size contentSize() const { return m_contentSize; }
    virtual void setContentSize(Size s) { m_contentSize = s; }
    float scale() const { return m_scaleX; } // the x scale when they differ
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    void setScale(float s) { m_scaleX = m_scaleY = s; }
    void setScaleX(float s) { m_scaleX = s; }
    void setScaleY(float s) { m_scaleY = s; }
    float rotation() const { return m_rotation; }
    void setRotation(float degrees) { m_rotation = degrees; }
    bool isVisible() const { return m_visible; }
    virtual void setVisible(bool v) { m_visible = v; }
    int tag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }
    int zOrder() const { return m_zOrder; }
    // Colour and opacity used by drawable nodes (sprites, labels, colour layers).
    virtual std::uint8_t opacity() const { return m_opacity; }
    virtual void setOpacity(std::uint8_t o) { m_opacity = o; }
    virtual Color3B color() const { return m_color; }
    virtual void setColor(Color3B c) { m_color = c; }

    // Transform from this node's space to its parent's / to the screen (design units).
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Point convertToWorldSpace(Point local) const;
    Point convertToNodeSpace(Point world) const;
    // Content rectangle in the parent's space.
    Rect boundingBox() const;

    // --- Actions (stepped once per frame, in the order started) ---
    // Runs the action on this node; returns it. The node keeps the action alive while it runs.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    int numberOfRunningActions() const;

    // --- Timers (frame-exact; see Scheduler) ---
    // Calls fn every round(intervalSeconds * 60) frames (0: every frame), first one interval from now.
    // Scheduling a name that is already scheduled only changes its interval and keeps its elapsed count.
    void schedule(const std::string& name, std::function<void(float)> fn, float intervalSeconds = 0);
    void unschedule(const std::string& name);
    void unscheduleAll();
    bool isScheduled(const std::string& name) const;

    // --- Lifecycle ---
    // Entering/leaving the running scene; touch handlers register on enter (a parent before its children).
    virtual void onEnter();
    virtual void onExit();
    // Stops this node's and its descendants' actions and timers.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // --- Drawing ---
    // Draws this node and its children (skipped when invisible).
    virtual void visit(DrawContext& ctx, const Affine& parentTransform);
    // Draws this node alone; the default draws nothing.
    virtual void draw(DrawContext& ctx, const Affine& worldTransform);

    // Construction is public for createNode<T>(); use the factories.
    Node() = default;
    virtual bool init() { return true; }

  protected:
    void sortChildrenIfNeeded() const;

    Point m_position;
    Point m_anchor;
    Size m_contentSize;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    bool m_visible = true;
    int m_tag = -1;
    int m_zOrder = 0;
    std::uint8_t m_opacity = 255;
    Color3B m_color;
    bool m_running = false;
    // Layers and scenes: the position names the bottom-left corner, scale and rotation still turn
    // about the anchor.
    bool m_ignoreAnchorForPosition = false;

  private:
    friend class SceneManager;
    Node* m_parent = nullptr;
    mutable std::vector<Node*> m_children; // each retained; sorted by (z, arrival) on demand
    mutable bool m_childrenDirty = false;
    std::uint64_t m_arrival = 0;
};

// Creates a node of type T (default-constructible, with a bool init()), autoreleased; nullptr when init
// fails.
template <class T, class... Args> T* createNode(Args&&... args) {
    T* n = new T();
    if (!n->init(std::forward<Args>(args)...)) {
        n->release();
        return nullptr;
    }
    n->autorelease();
    return n;
}

// The same for a T constructed from `args` (a screen handed what it works on), with a bool init().
template <class T, class... Args> T* createNodeWith(Args&&... args) {
    T* n = new T(std::forward<Args>(args)...);
    if (!n->init()) {
        n->release();
        return nullptr;
    }
    n->autorelease();
    return n;
}

} // namespace df

// Schedules a method of this object by its own name, so the dump can show it.
#define DF_SCHEDULE(method, seconds)                                                                         \
    this->schedule(                                                                                          \
        #method, [this](float dt) { this->method(dt); }, (seconds))
#define DF_UNSCHEDULE(method) this->unschedule(#method)
