// Keys and a controller in play: the pause key, and steering in each of the three schemes as a
// finger or a tilt would.
#include "engine/core/scene_manager.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/pause_menu.hpp"
#include "src/state/game_state.hpp"
#include "src/widgets/joystick.hpp"
#include <algorithm>
#include <cmath>

namespace {

constexpr double kKeyTiltG = 0.6;       // what the launcher reads for a held arrow key
constexpr float kTargetLead = 120;      // design units: far enough ahead to swim at full speed
constexpr float kStickDeadzone = 0.15f; // of the stick's full travel

// Escape and B are the back key, which play has no other use for.
bool isPauseKey(df::Key key) {
    return key == df::Key::Escape || key == df::Key::PadB || key == df::Key::P || key == df::Key::PadStart;
}

bool isSteeringKey(df::Key key) {
    switch (df::keyAction(key)) {
    case df::KeyAction::Up:
    case df::KeyAction::Down:
    case df::KeyAction::Left:
    case df::KeyAction::Right:
        return true;
    default:
        return false;
    }
}

// The same press a finger makes on the button, sound included.
bool pressButton(df::MenuItem* item) {
    if (!df::isFocusable(item))
        return false;
    return static_cast<df::Menu*>(item->parent())->pressItem(item);
}

// The pause menu stacked on the running scene, if one is.
PauseMenu* shownPauseMenu() {
    if (df::Scene* running = df::engine().runningScene())
        for (df::Node* child : running->children())
            if (auto* menu = dynamic_cast<PauseMenu*>(child); menu && menu->isRunning())
                return menu;
    return nullptr;
}

df::Point clampedToUnit(df::Point d) {
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    return length > 1 ? d * (1 / length) : d;
}

} // namespace

bool GameLayer::togglePauseByKey() {
    df::SceneManager& sm = df::engine();
    if (PauseMenu* menu = shownPauseMenu()) {
        if (!pressButton(menu->resumeItem))
            return false;
        sm.focus().hide();
        return true;
    }
    if (!pressButton(hud.pauseButton.get())) {
        // The first-play tutorial keeps its pause button off for touches, but a key still pauses
        // live play there: a minute with no way out would be a trap.
        if (!inTutorial() || sm.isPaused() || leaving || !isRunning())
            return false;
        onPauseButton(nullptr);
    }
    // The pause menu came up from a key: its buttons get the focus at once.
    sm.focus().focus(nullptr);
    sm.focus().show(sm.runningScene());
    return true;
}

void GameLayer::onBackKey() {
    togglePauseByKey();
}

bool GameLayer::onKey(df::Key key, bool down) {
    df::SceneManager& sm = df::engine();
    if (isPauseKey(key)) {
        if (!down)
            return false;
        return togglePauseByKey();
    }
    if (!isSteeringKey(key))
        return false;
    auto held = std::find(heldKeys.begin(), heldKeys.end(), key);
    if (!down && held != heldKeys.end()) {
        heldKeys.erase(held);
        steerByKeys();
    }
    // While a dialog pauses play, the arrows move the dialog's focus instead.
    if (sm.isPaused())
        return false;
    if (down && held == heldKeys.end()) {
        heldKeys.push_back(key);
        steerByKeys();
    }
    return true;
}

bool GameLayer::onStick(float x, float y) {
    const bool inMiddle = std::abs(x) < kStickDeadzone && std::abs(y) < kStickDeadzone;
    const df::Point next = inMiddle ? df::Point() : df::Point(x, y);
    if (df::engine().isPaused()) {
        if (stickDirection.x != 0 || stickDirection.y != 0) {
            stickDirection = df::Point();
            steerByKeys();
        }
        return false;
    }
    stickDirection = next;
    steerByKeys();
    return true;
}

void GameLayer::steerByKeys() {
    df::Point keys;
    for (df::Key k : heldKeys) {
        switch (df::keyAction(k)) {
        case df::KeyAction::Up:
            keys.y += 1;
            break;
        case df::KeyAction::Down:
            keys.y -= 1;
            break;
        case df::KeyAction::Left:
            keys.x -= 1;
            break;
        case df::KeyAction::Right:
            keys.x += 1;
            break;
        default:
            break;
        }
    }
    keys.x = std::clamp(keys.x, -1.0f, 1.0f);
    keys.y = std::clamp(keys.y, -1.0f, 1.0f);
    const df::Point before = keyDirection;
    keyDirection = clampedToUnit(keys + stickDirection);
    const bool still = keyDirection.x == 0 && keyDirection.y == 0;
    switch (m_state.controlScheme) {
    case 1:
        if (!still)
            keepTouchTargetAhead();
        else if ((before.x != 0 || before.y != 0) && player) {
            touchTargetX = player->x();
            touchTargetY = player->y();
        }
        break;
    case 2:
        if (joystick) {
            // The scheme ignores a knob less than a unit off the vertical (a finger is never that
            // exact); a key held straight up or down is, so it leans 1.5 units the way the fish faces.
            df::Point drag = keyDirection;
            if (drag.y != 0 && std::abs(drag.x) * joystick->radius < 1 && joystick->radius > 0)
                drag.x = (player && !player->facingRight ? -1.5f : 1.5f) / joystick->radius;
            joystick->steer(drag);
        }
        break;
    case 3:
        // The launcher turns the stick into tilt readings itself; the keys read as it reads them.
        onAccelerometer(double(keys.x) * kKeyTiltG, double(keys.y) * kKeyTiltG, 0);
        break;
    default:
        break;
    }
}

void GameLayer::keepTouchTargetAhead() {
    if (m_state.controlScheme != 1 || !player || (keyDirection.x == 0 && keyDirection.y == 0))
        return;
    touchTargetX = player->x() + keyDirection.x * kTargetLead;
    touchTargetY = player->y() + keyDirection.y * kTargetLead;
}

df::Node* GameLayer::defaultFocus() {
    for (df::ImageMenuItem* skill : {hud.skillButton1.get(), hud.skillButton2.get(), hud.skillButton3.get()})
        if (df::isFocusable(skill))
            return skill;
    return nullptr;
}
