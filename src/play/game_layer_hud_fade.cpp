// The player's fish never hides under the HUD: an element it swims under fades until it leaves.
// Only opacity changes; the elements keep their places and their touches, and play is untouched.
#include "src/play/game_layer.hpp"
#include <algorithm>

namespace {

// Opacity steps per tick: about a sixth of a second from full to faded.
constexpr int kFadeStep = 34;

// The node's content box on the screen (design units).
df::Rect screenBox(const df::Node* node) {
    const df::Size s = node->contentSize();
    const df::Point a = node->convertToWorldSpace({0, 0});
    const df::Point b = node->convertToWorldSpace({s.width, s.height});
    return df::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

bool overlap(const df::Rect& a, const df::Rect& b) {
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

// A node and everything under it: a button's pictures, its badge's digits, a bar's pieces.
void setOpacityOfTree(df::Node* node, std::uint8_t opacity) {
    node->setOpacity(opacity);
    for (df::Node* child : node->children())
        setOpacityOfTree(child, opacity);
}

} // namespace

void GameLayer::addHudElement(std::initializer_list<df::Node*> parts) {
    HudElement element;
    for (df::Node* part : parts)
        if (part)
            element.parts.emplace_back(part);
    if (!element.parts.empty())
        hudElements.push_back(std::move(element));
}

void GameLayer::fadeHudUnderPlayer() {
    // From the landing on: the drop-in passes the bars in half a second, faster than a fade.
    const bool shown = introDone && player && player->isVisible() && player->parent();
    const df::Rect fish = shown ? screenBox(player) : df::Rect();
    for (HudElement& element : hudElements) {
        bool under = false;
        for (const Ref<df::Node>& part : element.parts)
            if (shown && part->isVisible() && part->parent() && part->contentSize().width > 0 &&
                overlap(fish, screenBox(part)))
                under = true;
        const int target = under ? kHudUnderPlayerOpacity : 255;
        if (element.opacity == target)
            continue;
        element.opacity = target > element.opacity ? std::min(target, element.opacity + kFadeStep)
                                                   : std::max(target, element.opacity - kFadeStep);
        for (const Ref<df::Node>& part : element.parts)
            setOpacityOfTree(part, std::uint8_t(element.opacity));
    }
}
