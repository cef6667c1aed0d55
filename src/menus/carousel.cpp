/*
 * Turns touches and keys into page turns and card entries. No flag marks a running turn: the
 * cards' scales are the state, and while they are between values shownPage gives 0, which holds
 * back swipes and key steps. Swipes, taps on side cards and keys that cross a page's edge all go
 * through turnTo, which takes the ring and the dot along. The cards and dots must exist before
 * placeAt, and isOpen and enter must be set before a card is entered.
 */
#include "src/menus/carousel.hpp"
#include "engine/core/action.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/audio/game_sound.hpp"
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace swipe {

void registerHandler(df::TouchHandler* handler) {
    df::engine().touchDispatcher().addTargetedHandler(handler, kPriority, true);
}

bool isTap(df::Point start, df::Point end) {
    // Only horizontal travel counts, so a long vertical drag is still a tap. Truncation lets 4.9
    // through as 4, while 5 is too far.
    const int travel = int(end.x - start.x); // truncated toward zero
    return std::abs(travel) <= kTapTravel;
}

int stepDirection(df::Point start, df::Point now) {
    if (now.x > start.x)
        return -1;
    if (now.x < start.x)
        return +1;
    return 0;
}

int steppedIndex(int selected, int direction, int count) {
    int next = selected + direction;
    if (next < 1)
        next = 1;
    if (next > count)
        next = count;
    return next;
}

df::Rect atlasRect(const df::Sprite* sprite) {
    const df::Size s = sprite->textureRect().size;
    return df::Rect(-s.width / 2, -s.height / 2, s.width, s.height);
}

df::Point toAnchorSpace(const df::Sprite* sprite, df::Point screen) {
    const df::Point local = sprite->convertToNodeSpace(screen);
    const df::Size cs = sprite->contentSize();
    const df::Point a = sprite->anchorPoint();
    // Moves the origin from the sprite's corner to its anchor, as atlasRect expects: on a sprite
    // 100 wide with anchor 0.5, local x 50 becomes 0.
    return {local.x - cs.width * a.x, local.y - cs.height * a.y};
}

bool hits(const df::Sprite* sprite, df::Point screen) {
    return sprite && atlasRect(sprite).containsPoint(toAnchorSpace(sprite, screen));
}

KeyUse keyUse(df::Key key, bool down) {
    if (!down)
        return KeyUse::None;
    const bool onButton = df::engine().focus().item() != nullptr;
    switch (df::keyAction(key)) {
    case df::KeyAction::Left:
    case df::KeyAction::Right:
        return KeyUse::Step;
    case df::KeyAction::Press:
        return onButton ? KeyUse::None : KeyUse::Enter;
    case df::KeyAction::Down:
        return onButton ? KeyUse::BackToStrip : KeyUse::None;
    default:
        return KeyUse::None;
    }
}

int keyStep(df::Key key) {
    const df::KeyAction a = df::keyAction(key);
    return a == df::KeyAction::Left ? -1 : a == df::KeyAction::Right ? 1 : 0;
}

void ringEntry(df::Node* entry) {
    df::MenuFocus& focus = df::engine().focus();
    // A shown ring on a button (the back button) stays there; otherwise it follows the strip,
    // also while hidden, so that the next key shows it on the centred entry.
    if (!focus.isShown() || !focus.item())
        focus.focus(entry);
}

void focusEntry(df::Node* entry) {
    df::MenuFocus& focus = df::engine().focus();
    focus.focus(entry);
    focus.show(df::engine().runningScene());
}

} // namespace swipe

// Four pages give 400 - 75 = 325 for the first dot, then 375, 425 and 475.
float Carousel::dotX(int page) const {
    // The row is centred: 50 apart, the first page's dot leftmost.
    return kCentreX - 25.0f * float(pageCount() - 1) + 50.0f * float(page - 1);
}

float Carousel::cardX(int k, int page) const {
    const int q = pageOf(k);
    const float gap = q == page ? m_shape.shownHalfGap : m_shape.sideHalfGap;
    // With page 2 shown, page 1 is centred on 400 - 345 = 55 and page 4 on 400 + 690 = 1090.
    const float centre = kCentreX + kPageGap * float(q - page);
    if (m_shape.cardsPerPage == 1)
        return centre;
    // With two cards a page, card 3 goes left of the centre of page 2 and card 4 right of it.
    return (k - 1) % m_shape.cardsPerPage == 0 ? centre - gap : centre + gap;
}

void Carousel::makeDots(df::Node* parent) {
    for (int p = 1; p <= pageCount(); ++p) {
        df::Sprite* dot = df::Sprite::create("xuanguan/quan.png");
        dot->setPosition(dotX(p), kDotY);
        parent->addChild(dot);
    }
    m_pageDot = df::Sprite::create("xuanguan/dian.png");
    m_pageDot->setPosition(dotX(1), kDotY);
    parent->addChild(m_pageDot);
}

void Carousel::placeAt(int page, float y) {
    // Kept because later turns slide the cards at this same height.
    m_y = y;
    m_ring = m_shape.cardsPerPage * (page - 1) + 1;
    m_pageDot->setPosition(dotX(page), kDotY);
    for (int k = 1; k <= cardCount(); ++k) {
        // Set at once rather than animated, so shownPage finds the page straight away.
        card(k)->setScale(pageOf(k) == page ? m_shape.shownScale : m_shape.sideScale);
        card(k)->setPosition(cardX(k, page), y);
    }
}

bool Carousel::cardShown(int k) const {
    // The exact comparison needs ScaleTo to finish on precisely its target: an end value off by
    // rounding would leave shownPage at 0 and the strip deaf to swipes. The two scales of the
    // shape must also differ, or side cards would count as shown.
    return card(k)->scale() == m_shape.shownScale;
}

int Carousel::shownPage() const {
    // The first card speaks for its page, since the cards of a page are scaled together.
    for (int p = 1; p <= pageCount(); ++p)
        if (cardShown(m_shape.cardsPerPage * (p - 1) + 1))
            return p;
    return 0;
}

// With two cards a page and the ring on card 4, a turn to page 3 gives 2 * 2 + 1 + 1 = 6. A ring
// already on the new page is left alone, which lets tap and key choose the card beforehand.
void Carousel::turnTo(int page) {
    // The ring goes with the page, on the same place in it, so it is never left on a side card.
    if (pageOf(m_ring) != page)
        m_ring = m_shape.cardsPerPage * (page - 1) + 1 + (m_ring - 1) % m_shape.cardsPerPage;
    swipe::ringEntry(card(m_ring));
    m_pageDot->setPosition(dotX(page), kDotY);
    // Zoom and slide both last slideTime, so the cards arrive as the page becomes the shown one.
    for (int k = 1; k <= cardCount(); ++k)
        card(k)->runAction(
            df::ScaleTo::create(slideTime, pageOf(k) == page ? m_shape.shownScale : m_shape.sideScale));
    for (int k = 1; k <= cardCount(); ++k)
        card(k)->runAction(df::MoveTo::create(slideTime, {cardX(k, page), m_y}));
}

void Carousel::touchMoved(df::Point at) {
    if (!m_state.hasProgress())
        return;
    const int page = shownPage();
    // touchStart stays where the finger went down, so a finger still moving on one side of it can
    // turn another page once the last turn is over.
    const int dir = swipe::stepDirection(touchStart, at);
    if (page == 0 || dir == 0)
        return;
    // At either end the step is clamped to the same page, and the turn then has nowhere to move
    // the cards.
    turnTo(swipe::steppedIndex(page, dir, pageCount()));
}

void Carousel::tap(int k) {
    GameSound::playEffect(m_state, Effect::ButtonPress);
    if (cardShown(k)) {
        // A shown card that is closed gives the press sound and nothing more.
        if (isOpen(k))
            enter(k);
        return;
    }
    // Set before turnTo, which would otherwise put the ring on the old card's place within the new
    // page.
    m_ring = k;
    turnTo(pageOf(k));
}

void Carousel::touchEnded(df::Point at) {
    if (!swipe::isTap(touchStart, at))
        return;
    const int last = m_state.hasProgress() ? cardCount() : 1;
    for (int k = 1; k <= last; ++k)
        if (swipe::hits(card(k), at))
            tap(k);
}

bool Carousel::key(df::Key key, bool down) {
    switch (swipe::keyUse(key, down)) {
    case swipe::KeyUse::Step: {
        // The ring moves card by card; across a page's edge the page turns as a swipe's move does,
        // and only when a swipe could turn it.
        const int page = shownPage();
        // The key still counts as taken: the break leads to focusEntry, so during a turn it only
        // shows the ring.
        if (page == 0 || !m_state.hasProgress())
            break;
        m_ring = std::clamp(m_ring + swipe::keyStep(key), 1, cardCount());
        if (pageOf(m_ring) != page)
            turnTo(pageOf(m_ring));
        break;
    }
    case swipe::KeyUse::Enter:
        if (m_shape.returnWaitsForTurn) {
            // A Return pressed during the turn is dropped, not saved up for its end.
            if (cardShown(m_ring))
                tap(m_ring);
            break;
        }
        GameSound::playEffect(m_state, Effect::ButtonPress);
        if (isOpen(m_ring)) {
            enter(m_ring);
            // Returns before focusEntry, since enter may already have begun a change of screen.
            return true;
        }
        break;
    // Nothing to do here, as focusEntry after the switch brings the focus back.
    case swipe::KeyUse::BackToStrip:
        break;
    case swipe::KeyUse::None:
        return false;
    }
    swipe::focusEntry(card(m_ring));
    return true;
}

void CarouselScreen::registerWithTouchDispatcher() {
    swipe::registerHandler(this);
}

bool CarouselScreen::onTouchBegan(df::Touch& t) {
    strip.touchBegan(t.location);
    // Claims the touch wherever it lands, so that its moves and end come here too and a swipe can
    // start beside the cards.
    return true;
}

void CarouselScreen::onTouchMoved(df::Touch& t) {
    strip.touchMoved(t.location);
}

void CarouselScreen::onTouchEnded(df::Touch& t) {
    strip.touchEnded(t.location);
}

bool CarouselScreen::onKey(df::Key key, bool down) {
    return strip.key(key, down);
}

df::Node* CarouselScreen::defaultFocus() {
    // Needs at least one card added: the ring starts at 1 and card() does not check its range.
    return strip.card(strip.ringCard());
}
