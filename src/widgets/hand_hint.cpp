/*
 * Runs the hand in two ways. A glide adds both pictures and ends its move in press, which swaps
 * the moving hand for the pressing one; the tutorial's pointer is a single hidden hand that
 * pointAt and hide then control.
 */
#include "src/widgets/hand_hint.hpp"
#include "engine/core/action.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/state/game_state.hpp"

void HandHint::glide(const GameState& state, df::Node* screen, const char* caption, df::Node* parent,
                     df::Point from, df::Point to) {
    // Kept by address because press reads it when the glide ends, 1.2 seconds later, so the state
    // must live at least that long.
    m_state = &state;
    const df::Size win = df::engine().winSize();
    for (const char* pic : {"yindao/dikuang.png", caption}) {
        df::Sprite* s = df::Sprite::create(pic);
        s->setPosition(win.width / 2, win.height / 2 + 70);
        screen->addChild(s);
    }
    hand = df::Sprite::create("shou1.png");
    hand->setPosition(from);
    parent->addChild(hand);
    hand->runAction(df::Sequence::create(df::MoveTo::create(kGlideSeconds, to),
                                         df::CallFuncN::create([this](df::Node* n) { press(n); })));
    pressed = df::Sprite::create("shou2.png");
    pressed->setVisible(false);
    parent->addChild(pressed);
}

void HandHint::press(df::Node* glided) {
    // The first run is tested at the end of the glide; if it is over by then, the gliding hand
    // stays where it stopped.
    if (!m_state || !m_state->isFirstRun() || !glided || !pressed)
        return;
    glided->setVisible(false);
    pressed->setPosition(hand->position());
    pressed->setVisible(true);
}

void HandHint::makePointer(df::Node* parent, df::Point at) {
    hand = df::Sprite::create("shou1.png");
    // Without a picture hand stays null, which pointAt, hide and isPointing all test for.
    if (!hand)
        return;
    hand->setPosition(at);
    hand->setVisible(false);
    if (parent)
        parent->addChild(hand);
}

void HandHint::pointAt(df::Point at) {
    if (!hand)
        return;
    hand->setPosition(at);
    hand->setVisible(true);
}

void HandHint::hide() {
    if (hand)
        hand->setVisible(false);
}
