#pragma once
// The swipe strip of the area and level selections. Its touch scheme: a swallowing handler at the
// menus' priority, one step per move event while a page shows at its exact shown scale, and a tap
// when the truncated horizontal travel is at most kTapTravel.
#include "engine/core/geometry.hpp"
#include "engine/core/key.hpp"
#include "engine/core/layer.hpp"
#include "engine/core/sprite.hpp"
#include "engine/core/touch.hpp"
#include "src/state/game_state.hpp"
#include <functional>
#include <vector>

namespace swipe {

constexpr int kPriority = -128;
constexpr int kTapTravel = 4;

// Registers `handler` for targeted touches at kPriority, swallowing.
void registerHandler(df::TouchHandler* handler);

// A touch that began at `start` and ended at `end` is a tap.
bool isTap(df::Point start, df::Point end);

// Which way a move event steps: -1 toward the first entry (finger right of where it began),
// +1 toward the last (finger left of it), 0 when it is level with the start.
int stepDirection(df::Point start, df::Point now);

// The entry after one step from `selected` (1-based) in `direction`, kept within 1..count.
int steppedIndex(int selected, int direction, int count);

// The rectangle (-w/2, -h/2, w, h) of the sprite's picture, relative to its anchor, unscaled.
df::Rect atlasRect(const df::Sprite* sprite);

// The touch (design units on screen) in `sprite`'s own coordinates, relative to its anchor.
df::Point toAnchorSpace(const df::Sprite* sprite, df::Point screen);

// The touch lies inside atlasRect of the sprite.
bool hits(const df::Sprite* sprite, df::Point screen);

// Keys on a swipe screen: Left / Right step the strip as a swipe does (-1 toward the first entry),
// Return / A enter the selected entry as a tap on it does (unless a button holds the focus: then
// the focus presses it), and Down from a button brings the focus back to the strip. Up goes on to
// the menus' focus, which reaches the buttons.
enum class KeyUse { None, Step, Enter, BackToStrip };
KeyUse keyUse(df::Key key, bool down);
int keyStep(df::Key key);

// After a key the layer took: its own entry `entry` holds the focus, shown.
void focusEntry(df::Node* entry);
// The strip moved to `entry` (a swipe, a tap, a key): the ring goes with it unless it is shown
// on one of the screen's buttons.
void ringEntry(df::Node* entry);

} // namespace swipe

// What a screen's strip looks like and how its Return behaves.
struct CarouselShape {
    int pages = 1;
    int cardsPerPage = 1;
    float shownScale = 1, sideScale = 1;
    // Each card's distance from its page's centre, on the shown page and on the side pages.
    float shownHalfGap = 0, sideHalfGap = 0;
    // Return waits for the ringed card to come to the middle and then taps it (the area strip);
    // otherwise it enters the ringed card at once, while the page still turns (the level strip).
    bool returnWaitsForTurn = false;
};

// Cards in pages: the shown page big in the middle, the others small at its sides, a row of page
// dots, and the focus ring on a card of the shown page. A swipe turns the page, a tap on a side
// card turns to it and a tap on a shown one enters it, Left / Right walk the ring card by card.
// Before any progress only the first card answers and nothing swipes. The screen makes the cards
// (pictures, padlocks, labels are its own), says which are open and what entering one does.
class Carousel {
  public:
    static constexpr float kPageGap = 345;
    static constexpr float kSlideSeconds = 0.26f;
    static constexpr float kCentreX = 400;
    static constexpr float kDotY = 30;

    std::function<bool(int card)> isOpen;
    std::function<void(int card)> enter;

    // The state says whether any progress was made (before it, only the first card answers).
    Carousel(CarouselShape shape, const GameState& state) : m_shape(shape), m_state(state) {}

    // Card 1, 2, ... up to cardCount(), in order; the screen has made it and given it its parent.
    void addCard(df::Sprite* card) { m_cards.push_back(card); }
    // One ring per page and the dot of the shown page, children of `parent` at `z` 0.
    void makeDots(df::Node* parent);
    // Every card and the dot where `page` shows, at once; the ring on its first card.
    void placeAt(int page, float y);

    int cardCount() const { return m_shape.pages * m_shape.cardsPerPage; }
    int pageCount() const { return m_shape.pages; }
    int pageOf(int card) const { return (card - 1) / m_shape.cardsPerPage + 1; }
    df::Sprite* card(int k) const { return m_cards[std::size_t(k - 1)]; }
    df::Sprite* pageDot() const { return m_pageDot; }
    const CarouselShape& shape() const { return m_shape; }
    // Strip x of `card` while `page` is shown.
    float cardX(int card, int page) const;
    // The page whose cards have their exact shown scale, or 0 while a turn runs.
    int shownPage() const;
    // The card keys act on, always on the page last shown: where the focus ring sits.
    int ringCard() const { return m_ring; }

    void touchBegan(df::Point at) { touchStart = at; }
    void touchMoved(df::Point at);
    void touchEnded(df::Point at);
    // Left / Right, Return / A and Down as swipe::keyUse reads them; false when the key is not ours.
    bool key(df::Key key, bool down);

    // Dumped by the screens under their own names.
    df::Point touchStart;
    float slideTime = kSlideSeconds;

  private:
    CarouselShape m_shape;
    const GameState& m_state;
    std::vector<df::Sprite*> m_cards; // children of the screen
    df::Sprite* m_pageDot = nullptr;  // child of the screen
    int m_ring = 1;
    float m_y = 0;

    float dotX(int page) const;
    bool cardShown(int card) const;
    // The zoom and slide to `page`; the ring goes with it, on the same place within the page.
    void turnTo(int page);
    void tap(int card);
};

// A screen around one strip: its touches and keys drive the strip, its focus starts on the ring.
class CarouselScreen : public df::Layer {
  public:
    CarouselScreen(CarouselShape shape, GameState& state) : strip(shape, state), m_state(state) {}
    Carousel strip;

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(df::Touch& t) override;
    void onTouchMoved(df::Touch& t) override;
    void onTouchEnded(df::Touch& t) override;
    bool onKey(df::Key key, bool down) override;
    df::Node* defaultFocus() override;

  protected:
    GameState& m_state;
};
