#pragma once
// The touch scheme shared by the area and level selection: a swallowing handler at the menus'
// priority, one step per move event while an entry shows at its exact selected scale, and a tap
// when the truncated horizontal travel is at most kTapTravel.
#include "engine/core/geometry.hpp"
#include "engine/core/key.hpp"
#include "engine/core/sprite.hpp"
#include "engine/core/touch.hpp"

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
