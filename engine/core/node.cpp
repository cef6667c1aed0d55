/*
 * Keeps the scene tree: parents hold references to their children, transforms chain from node to
 * root, and running state spreads down through enter and exit calls. Adding or reordering a child
 * only marks the list dirty; the sort waits until the children are next read or drawn. Actions and
 * timers are not stored here but passed to the scene manager's action manager and scheduler under
 * the node's address, so they must be dropped before the node dies. Calls that can change the tree
 * walk a snapshot of owning handles instead of the live list.
 */
#include "engine/core/node.hpp"
#include "engine/core/action.hpp"
#include "engine/core/scene_manager.hpp"
#include <algorithm>
#include <cmath>

namespace df {

namespace {
std::uint64_t nextArrival() {
    static std::uint64_t n = 0;
    return ++n;
}
constexpr float kPi = 3.14159265358979323846f;
} // namespace

// --- Affine ---

Affine Affine::operator*(const Affine& c) const {
    // The right-hand transform applies first. With a parent at scale 2 and tx 100, and a child at
    // tx 10, the result has tx = 2 * 10 + 100 = 120.
    Affine r;
    r.a = a * c.a + this->c * c.b;
    r.b = b * c.a + d * c.b;
    r.c = a * c.c + this->c * c.d;
    r.d = b * c.c + d * c.d;
    r.tx = a * c.tx + this->c * c.ty + tx;
    r.ty = b * c.tx + d * c.ty + ty;
    return r;
}

Affine Affine::inverse() const {
    const float det = a * d - b * c;
    // A node scaled to zero on either axis has no inverse. The all-zero result sends every point
    // to (0, 0) instead of spreading infinities or NaN.
    if (det == 0 || !std::isfinite(det))
        return Affine{0, 0, 0, 0, 0, 0};
    const float inv = 1.0f / det;
    Affine r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

// --- Node ---

Node* Node::create() {
    return createNode<Node>();
}

Node::~Node() {
    // A node may outlive the scene manager at shutdown, hence the check.
    if (SceneManager::exists()) {
        SceneManager& sm = SceneManager::instance();
        sm.actions().forgetTarget(this);
        sm.scheduler().unscheduleAllFor(this);
    }
    // The list is emptied first, so code run by a child's release finds no half-destroyed list.
    // Children held elsewhere survive, with no pointer back to this node.
    std::vector<Node*> children;
    children.swap(m_children);
    for (Node* child : children) {
        child->m_parent = nullptr;
        child->release();
    }
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child || child == this)
        return;
    // Adding a child again changes nothing, not even its z-order or tag; reorderChild does that.
    if (child->m_parent == this)
        return;
    // The old parent may own the last reference, so this one keeps the child alive during the
    // move. Passing false for cleanup lets its actions and timers carry on.
    Ref<Node> keep(child);
    if (child->m_parent)
        child->m_parent->removeChild(child, false);
    child->retain();
    child->m_parent = this;
    child->m_zOrder = zOrder;
    if (tag != -1)
        child->m_tag = tag;
    child->m_arrival = nextArrival();
    m_children.push_back(child);
    m_childrenDirty = true;
    // Comes last, so onEnter sees the parent, z-order and tag already set.
    if (m_running)
        child->onEnter();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->m_parent != this)
        return;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return;
    Ref<Node> keep(child);
    // The child leaves while still linked, so its onExit can still reach its parent.
    if (child->m_running)
        child->onExit();
    if (cleanup)
        child->cleanup();
    // onExit/cleanup may have changed the children: look again.
    it = std::find(m_children.begin(), m_children.end(), child);
    // If a callback already removed the child, the list's reference is gone, and a second release
    // would take one that belongs to somebody else.
    if (it == m_children.end())
        return;
    m_children.erase(it);
    child->m_parent = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag))
        removeChild(c, cleanup);
}

void Node::removeFromParent(bool cleanup) {
    if (m_parent)
        m_parent->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    for (auto& c : childrenSnapshot())
        removeChild(c, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    if (tag == -1)
        return nullptr;
    for (Node* c : children()) {
        if (c->m_tag == tag)
            return c;
    }
    return nullptr;
}

const std::vector<Node*>& Node::children() const {
    sortChildrenIfNeeded();
    return m_children;
}

std::vector<Ref<Node>> Node::childrenSnapshot() const {
    sortChildrenIfNeeded();
    return std::vector<Ref<Node>>(m_children.begin(), m_children.end());
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->m_parent != this)
        return;
    child->m_zOrder = zOrder;
    // A fresh arrival number puts the child last among siblings of equal z, even when its z-order
    // stays the same.
    child->m_arrival = nextArrival();
    m_childrenDirty = true;
}

void Node::sortChildrenIfNeeded() const {
    if (!m_childrenDirty)
        return;
    std::stable_sort(m_children.begin(), m_children.end(), [](const Node* x, const Node* y) {
        if (x->m_zOrder != y->m_zOrder)
            return x->m_zOrder < y->m_zOrder;
        return x->m_arrival < y->m_arrival;
    });
    m_childrenDirty = false;
}

// --- Transform ---

Affine Node::nodeToParentTransform() const {
    const float rad = m_rotation * kPi / 180.0f;
    const float cs = m_rotation == 0 ? 1.0f : std::cos(rad);
    const float sn = m_rotation == 0 ? 0.0f : std::sin(rad);
    const Point anchorPts{m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height};
    Affine t;
    // Clockwise for positive degrees, with y up.
    t.a = cs * m_scaleX;
    t.b = -sn * m_scaleX;
    t.c = sn * m_scaleY;
    t.d = cs * m_scaleY;
    Point pos = m_position;
    if (m_ignoreAnchorForPosition)
        pos = pos + anchorPts;
    // The translation is chosen so the anchor lands on pos. For a 100 x 40 node with anchor (0.5,
    // 0.5), scale 2 and position (200, 100), tx = 200 - 2 * 50 = 100 and ty = 100 - 2 * 20 = 60.
    t.tx = pos.x - (t.a * anchorPts.x + t.c * anchorPts.y);
    t.ty = pos.y - (t.b * anchorPts.x + t.d * anchorPts.y);
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each ancestor multiplies from the left, so the nearest parent applies before the more
    // distant ones.
    for (const Node* p = m_parent; p; p = p->m_parent)
        t = p->nodeToParentTransform() * t;
    return t;
}

Point Node::convertToWorldSpace(Point local) const {
    return nodeToWorldTransform().apply(local);
}

Point Node::convertToNodeSpace(Point world) const {
    return nodeToWorldTransform().inverse().apply(world);
}

Rect Node::boundingBox() const {
    const Affine t = nodeToParentTransform();
    // Rotation can make any corner the extreme one, so all four are compared: a 100 x 40 node
    // turned 90 degrees gives a box 40 wide and 100 high.
    const Point corners[4] = {t.apply({0, 0}), t.apply({m_contentSize.width, 0}),
                              t.apply({0, m_contentSize.height}),
                              t.apply({m_contentSize.width, m_contentSize.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// --- Actions ---

Action* Node::runAction(Action* action) {
    if (!action)
        return nullptr;
    // Running an action that already runs restarts it rather than stepping it twice a frame.
    ActionManager& actions = SceneManager::instance().actions();
    // Removal may drop the last reference to the action before it is started again.
    Ref<Action> keep(action);
    if (action->target() == this)
        actions.remove(action);
    action->startWithTarget(this);
    actions.add(action, this);
    return action;
}

void Node::stopAction(Action* action) {
    if (action && action->target() == this)
        SceneManager::instance().actions().remove(action);
}

void Node::stopAllActions() {
    SceneManager::instance().actions().removeAllFor(this);
}

int Node::numberOfRunningActions() const {
    return SceneManager::instance().actions().countFor(this);
}

// --- Timers ---

void Node::schedule(const std::string& name, std::function<void(float)> fn, float intervalSeconds) {
    SceneManager& sm = SceneManager::instance();
    sm.scheduler().schedule(this, name, std::move(fn), intervalSeconds, sm.frameCount());
}

void Node::unschedule(const std::string& name) {
    SceneManager::instance().scheduler().unschedule(this, name);
}

void Node::unscheduleAll() {
    SceneManager::instance().scheduler().unscheduleAllFor(this);
}

bool Node::isScheduled(const std::string& name) const {
    return SceneManager::instance().scheduler().isScheduled(this, name);
}

// --- Lifecycle ---

void Node::onEnter() {
    // Set before the walk, so a child added by an onEnter below enters at once through addChild;
    // the loop's checks then skip children already entered or moved away.
    m_running = true;
    for (auto& c : childrenSnapshot()) {
        if (c->m_parent == this && !c->m_running)
            c->onEnter();
    }
}

void Node::onExit() {
    for (auto& c : childrenSnapshot()) {
        if (c->m_parent == this && c->m_running)
            c->onExit();
    }
    // Cleared after the children have left, so they still see a running parent during their own
    // onExit.
    m_running = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    for (auto& c : childrenSnapshot())
        c->cleanup();
}

// --- Drawing ---

void Node::visit(DrawContext& ctx, const Affine& parentTransform) {
    if (!m_visible)
        return;
    // Sorting must come before the loops, since the first stops at the first child whose z is not
    // negative. Children at z -1 draw behind this node's own picture, those at 0 or above in
    // front.
    const Affine world = parentTransform * nodeToParentTransform();
    sortChildrenIfNeeded();
    // Indices, not iterators: drawing must not change the tree, but a stray change must not crash.
    std::size_t i = 0;
    for (; i < m_children.size() && m_children[i]->m_zOrder < 0; ++i)
        m_children[i]->visit(ctx, world);
    draw(ctx, world);
    for (; i < m_children.size(); ++i)
        m_children[i]->visit(ctx, world);
}

void Node::draw(DrawContext&, const Affine&) {}

} // namespace df
