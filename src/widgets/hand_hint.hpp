#pragma once
// The first run's pointing hand. On the menus it glides up to what to press under a caption and
// presses it; in the tutorial it points at one button after another.
#include "engine/core/geometry.hpp"
#include "engine/core/object.hpp"
#include "engine/core/sprite.hpp"

struct GameState;

class HandHint {
  public:
    static constexpr float kGlideSeconds = 1.2f;

    df::Ref<df::Sprite> hand;    // shou1.png
    df::Ref<df::Sprite> pressed; // shou2.png, shown where the glide ends; only on the menus

    // The caption (its frame, then `caption`) centred 70 above the middle of `screen`, then the
    // hand in `parent` gliding from `from` to `to`, where the pressing hand takes its place.
    // The press shows only while `state` is still on its first run.
    void glide(const GameState& state, df::Node* screen, const char* caption, df::Node* parent,
               df::Point from, df::Point to);
    // The tutorial's hand in `parent`, hidden until it points.
    void makePointer(df::Node* parent, df::Point at);
    // Shows the pointer at `at` in its parent's space.
    void pointAt(df::Point at);
    void hide();
    // The hand is there and shows.
    bool isPointing() const { return hand && hand->isVisible(); }

  private:
    void press(df::Node* glided);
    const GameState* m_state = nullptr; // the glide's
};
