/*
 * Finds menu items that can be pressed and keeps one node as the keyboard and controller focus,
 * moving it by direction and drawing a glowing ring round it. The remembered node can leave the
 * scene or become hidden between calls, so show() and move() run validate() before relying on it.
 * Whether the focus is shown is kept apart from which node has it: press() acts only on a shown
 * focus, while move() works either way. Distances are compared between screen centres, so
 * differently nested items can be measured against each other.
 */
#include "engine/core/menu.hpp"
#include "engine/core/renderer.hpp"
#include "engine/core/scene_manager.hpp"
#include <algorithm>
#include <cmath>

namespace df {

// --- Driver helpers ---

namespace {

// The direct parent must be a Menu; one higher up the tree does not count. press() depends on this
// check for its cast. The item itself must not be null.
bool pressable(const MenuItem* item) {
    if (!item->isEnabled())
        return false;
    auto* menu = dynamic_cast<const Menu*>(item->parent());
    if (!menu || !menu->isEnabled() || !menu->isRunning())
        return false;
    return visibleWithAncestors(item);
}

// A later match overwrites an earlier one, so the walk never stops early.
void findItems(Node* n, const std::string& picture, MenuItem*& found) {
    if (auto* item = dynamic_cast<MenuItem*>(n)) {
        bool match = item->pictureName() == picture;
        if (!match) {
            // Text items also answer to their string, but an empty search never matches through
            // it.
            if (auto* text = dynamic_cast<TextMenuItem*>(item))
                match = !picture.empty() && text->string() == picture;
        }
        if (match && pressable(item))
            found = item; // the last in draw order is the topmost
    }
    for (Node* c : n->children())
        findItems(c, picture, found);
}

} // namespace

MenuItem* findPressableItem(Node* root, const std::string& picture) {
    if (!root)
        return nullptr;
    MenuItem* found = nullptr;
    findItems(root, picture, found);
    return found;
}

// The centre is taken in the item's own space and then transformed, so its anchor and scale need
// no separate handling.
Point itemCentreOnScreen(const MenuItem* item) {
    if (!item)
        return Point();
    const Size s = item->contentSize();
    return item->convertToWorldSpace(Point(s.width / 2, s.height / 2));
}

// --- Keyboard and controller focus ---

bool isFocusable(const MenuItem* item) {
    // Accepts null, unlike pressable(). An item without a handler can be found by name but never
    // takes the focus.
    return item && item->hasHandler() && pressable(item);
}

namespace {

// A hidden node cuts off its whole subtree. The order is draw order, which makes the first entry
// validate()'s last resort.
void collectFocusable(Node* n, std::vector<MenuItem*>& out) {
    if (!n->isVisible())
        return;
    if (auto* item = dynamic_cast<MenuItem*>(n); item && isFocusable(item))
        out.push_back(item);
    for (Node* c : n->children())
        collectFocusable(c, out);
}

// The root counts as under itself; a detached node runs out of parents and gives false.
bool isUnder(const Node* n, const Node* root) {
    for (; n; n = n->parent())
        if (n == root)
            return true;
    return false;
}

void collectKeyLayers(Node* n, std::vector<Layer*>& out) {
    if (auto* l = dynamic_cast<Layer*>(n); l && l->isKeyboardEnabled() && l->isRunning())
        out.push_back(l);
    for (Node* c : n->children())
        collectKeyLayers(c, out);
}

Point centreOf(const Rect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

} // namespace

std::vector<MenuItem*> focusableItems(Node* root) {
    std::vector<MenuItem*> out;
    if (root)
        collectFocusable(root, out);
    return out;
}

// Returns an index into centres, or -1 when nothing lies that way or dir is not a direction. Equal
// scores keep the earlier entry.
int nearestInDirection(Point from, KeyAction dir, const std::vector<Point>& centres) {
    // Items within the 45-degree cone of the direction come first: a row's neighbour beats a
    // nearer item of the row below. Only when the cone is empty does the whole side count.
    int best = -1;
    float bestScore = 0;
    bool bestInCone = false;
    for (size_t i = 0; i < centres.size(); ++i) {
        const float dx = centres[i].x - from.x, dy = centres[i].y - from.y;
        float along = 0, across = 0;
        switch (dir) {
        case KeyAction::Up:
            along = dy, across = dx;
            break;
        case KeyAction::Down:
            along = -dy, across = dx;
            break;
        case KeyAction::Left:
            along = -dx, across = dy;
            break;
        case KeyAction::Right:
            along = dx, across = dy;
            break;
        default:
            return -1;
        }
        // Items within half a unit count as level: a sway or rounding does not make them a step.
        if (along < 0.5f)
            continue;
        const bool inCone = std::abs(across) <= along;
        // Sideways distance costs double. Going right from (0, 0), a centre at (30, 40) scores 110
        // but lies outside the cone, so one at (200, 0) wins with 200.
        const float score = along + 2 * std::abs(across);
        if (best < 0 || (inCone && !bestInCone) || (inCone == bestInCone && score < bestScore)) {
            best = int(i);
            bestScore = score;
            bestInCone = inCone;
        }
    }
    return best;
}

// All four corners are transformed because a rotated node's extremes can be at any of them; the
// result is the upright box round them.
Rect screenBounds(const Node* node) {
    if (!node)
        return Rect();
    const Size s = node->contentSize();
    const Point corners[4] = {node->convertToWorldSpace({0, 0}), node->convertToWorldSpace({s.width, 0}),
                              node->convertToWorldSpace({0, s.height}),
                              node->convertToWorldSpace({s.width, s.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Forgetting the held direction means a stick still pushed out steps again on the next
// stickStep().
void MenuFocus::clear() {
    m_node.reset();
    m_shown = false;
    m_stickHeld = KeyAction::None;
}

MenuItem* MenuFocus::item() const {
    return m_shown ? dynamic_cast<MenuItem*>(m_node.get()) : nullptr;
}

// A node that is not a menu item may hold the focus too; it only has to be running and visible.
bool MenuFocus::isValid(Node* root) const {
    if (!m_node || !root || !isUnder(m_node.get(), root))
        return false;
    if (auto* item = dynamic_cast<MenuItem*>(m_node.get()))
        return isFocusable(item);
    return m_node->isRunning() && visibleWithAncestors(m_node.get());
}

// Keeps a valid focus. Otherwise it asks the keyboard layers, last drawn first, and then falls
// back to the first focusable item, or to null.
void MenuFocus::validate(Node* root) {
    if (isValid(root))
        return;
    m_node.reset();
    if (!root)
        return;
    std::vector<Layer*> layers;
    collectKeyLayers(root, layers);
    // Stops at the first layer that offers a node. If that node proves invalid, the item list is
    // used, not the next layer.
    for (auto it = layers.rbegin(); it != layers.rend() && !m_node; ++it)
        m_node = (*it)->defaultFocus();
    if (m_node && isValid(root))
        return;
    std::vector<MenuItem*> items = focusableItems(root);
    m_node = items.empty() ? nullptr : items.front();
}

void MenuFocus::show(Node* root) {
    validate(root);
    m_shown = true;
}

// Keeps the focus on a pair of nodes that swap visibility; otherwise the hidden one would fail
// isValid() and the focus would jump elsewhere.
void MenuFocus::followToggle(Node* a, Node* b, bool aShows) {
    if (!a || !b || (m_node.get() != a && m_node.get() != b))
        return;
    m_node = aShows ? a : b;
}

bool MenuFocus::move(Node* root, KeyAction dir) {
    validate(root);
    if (!m_node)
        return false;
    const Point from = centreOf(screenBounds(m_node.get()));
    std::vector<MenuItem*> items = focusableItems(root);
    // Must come before centres is filled: the index found there is used on items, so both lists
    // need the same order and length.
    std::erase_if(items, [this](MenuItem* i) { return i == m_node.get(); });
    std::vector<Point> centres;
    for (MenuItem* i : items)
        centres.push_back(centreOf(screenBounds(i)));
    const int next = nearestInDirection(from, dir, centres);
    if (next < 0)
        return false;
    m_node = items[size_t(next)];
    return true;
}

bool MenuFocus::press() {
    MenuItem* focused = item();
    if (!isFocusable(focused))
        return false;
    // The cast holds because isFocusable() has just checked that the parent is a Menu.
    auto* menu = static_cast<Menu*>(focused->parent());
    return menu->pressItem(focused);
}

KeyAction MenuFocus::stickStep(float x, float y) {
    // Out past 0.5 steps once; the stick must come back inside 0.3 before it steps again.
    KeyAction now = KeyAction::None;
    // The longer axis decides, and a tie goes to the horizontal: (0.7, 0.7) is Right.
    if (std::abs(x) >= 0.5f || std::abs(y) >= 0.5f) {
        if (std::abs(x) >= std::abs(y))
            now = x > 0 ? KeyAction::Right : KeyAction::Left;
        else
            now = y > 0 ? KeyAction::Up : KeyAction::Down;
    } else if (std::abs(x) > 0.3f || std::abs(y) > 0.3f) {
        // Leaves m_stickHeld alone, so x going 0.6, 0.4, 0.6 steps once, while 0.6, 0.2, 0.6 steps
        // twice.
        return KeyAction::None;
    }
    if (now == m_stickHeld)
        return KeyAction::None;
    m_stickHeld = now;
    return now;
}

std::string MenuFocus::pictureName() const {
    if (!m_node)
        return {};
    if (auto* text = dynamic_cast<const TextMenuItem*>(m_node.get()))
        return text->string();
    return m_node->pictureName();
}

void MenuFocus::draw(DrawContext& ctx, std::uint64_t frame) const {
    const Node* n = node();
    if (!n || !ctx.renderer)
        return;
    // A stadium ring hugging the item (a circle round a round button, a pill round a pill), a warm
    // glow that breathes, so it reads over the dark sea and the light boards alike.
    const Rect r = screenBounds(n);
    const Point c = centreOf(r);
    const float hw = r.size.width / 2 + 4, hh = r.size.height / 2 + 4;
    // The smaller half-size becomes the corner radius. A 100 by 40 item gives 54, 24 and radius
    // 24, a pill; a square gives a circle.
    const float corner = std::min(hw, hh);
    // One breath takes 90 frames. The remainder is taken before the conversion to float, so a
    // large frame count loses no precision.
    const float pulse = 0.5f + 0.5f * std::sin(float(frame % 90) / 90.0f * 6.2831853f);
    struct Band {
        float inner, outer;
        Color4B colour;
    };
    // Band edges are offsets from the corner radius in design units. The glow comes first so that
    // the bright line lies over it; alpha peaks at 130 and 255, within a byte.
    const Band bands[] = {
        {-3, 11, Color4B{255, 214, 90, std::uint8_t(70 + 60 * pulse)}},
        {0, 4, Color4B{255, 252, 225, std::uint8_t(215 + 40 * pulse)}},
    };
    constexpr int kPerCorner = 12;
    constexpr int kPoints = kPerCorner * 4;
    auto outline = [&](int i, float grow) {
        const int quarter = (i / kPerCorner) % 4;
        // Each quarter includes both its ends: points 11 and 12 are both at 90 degrees but round
        // different corner centres, and joining them makes the straight side.
        const float a = (float(quarter) + float(i % kPerCorner) / (kPerCorner - 1)) * 1.5707963f;
        const float sx = quarter == 0 || quarter == 3 ? 1.f : -1.f;
        const float sy = quarter < 2 ? 1.f : -1.f;
        const Point centre{c.x + sx * (hw - corner), c.y + sy * (hh - corner)};
        return ctx.toWindow(
            {centre.x + (corner + grow) * std::cos(a), centre.y + (corner + grow) * std::sin(a)});
    };
    for (const Band& b : bands) {
        std::vector<Vertex> v;
        v.reserve(kPoints * 6);
        auto vertex = [&](Point w) {
            Vertex out;
            out.x = w.x;
            out.y = w.y;
            out.r = b.colour.r;
            out.g = b.colour.g;
            out.b = b.colour.b;
            out.a = b.colour.a;
            return out;
        };
        for (int i = 0; i < kPoints; ++i) {
            // Wraps so that the last point joins the first and closes the ring; each step adds two
            // triangles.
            const int j = (i + 1) % kPoints;
            const Vertex i0 = vertex(outline(i, b.inner)), o0 = vertex(outline(i, b.outer));
            const Vertex i1 = vertex(outline(j, b.inner)), o1 = vertex(outline(j, b.outer));
            v.insert(v.end(), {i0, o0, o1, i0, o1, i1});
        }
        ctx.renderer->drawGeometry(nullptr, v.data(), int(v.size()), nullptr, 0);
    }
}

} // namespace df
