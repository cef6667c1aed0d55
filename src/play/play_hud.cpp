// The HUD's state and what it does by itself. The player's fish never hides under the HUD: an
// element it swims under fades until it leaves. Only opacity changes; the elements keep their
// places and their touches, and play is untouched.
#include "src/play/play_hud.hpp"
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

// One sideways step of a skill button inside its menu: `sign` is the first direction.
void bob(df::ImageMenuItem* button, int& dir, float step, float sign) {
    if (!button)
        return;
    if (dir == 0) {
        button->setPosition(button->x() + sign * step, button->y());
        if (sign > 0 ? button->x() > 6 : button->x() < -6)
            dir = 1;
    }
    if (dir == 1) {
        button->setPosition(button->x() - sign * step, button->y());
        if (sign > 0 ? button->x() < -6 : button->x() > 6)
            dir = 0;
    }
}
} // namespace

void PlayHud::addElement(std::initializer_list<df::Node*> parts) {
    Element element;
    for (df::Node* part : parts)
        if (part)
            element.parts.emplace_back(part);
    if (!element.parts.empty())
        elements.push_back(std::move(element));
}

void PlayHud::fadeUnder(const df::Node* player) {
    const bool shown = player != nullptr;
    const df::Rect fish = shown ? screenBox(player) : df::Rect();
    for (Element& element : elements) {
        bool under = false;
        for (const Ref<df::Node>& part : element.parts)
            if (shown && part->isVisible() && part->parent() && part->contentSize().width > 0 &&
                overlap(fish, screenBox(part)))
                under = true;
        const int target = under ? kUnderPlayerOpacity : 255;
        if (element.opacity == target)
            continue;
        element.opacity = target > element.opacity ? std::min(target, element.opacity + kFadeStep)
                                                   : std::max(target, element.opacity - kFadeStep);
        for (const Ref<df::Node>& part : element.parts)
            setOpacityOfTree(part, std::uint8_t(element.opacity));
    }
}

void PlayHud::bobSkillButtons() {
    bob(skillButton1, bobDir1, 0.2f, +1);
    bob(skillButton2, bobDir2, 0.3f, -1);
    bob(skillButton3, bobDir3, 0.25f, +1);
}

void PlayHud::showGrowth(float growthProgress) {
    if (progressBar)
        progressBar->setTextureRect(df::Rect(0, 0, growthProgress * 10.3f, 28));
}

void PlayHud::showSkillCount(int skill, int count) {
    if (skill >= 1 && skill <= 3 && skillCountNumbers[skill - 1])
        skillCountNumbers[skill - 1]->setNumber(count);
}
