/*
 * Moves a menu fish one tick at a time: guard first, then state, then the turn at the edges. The
 * pick state only hands over to cruising, so the first cruise step comes a tick later.
 */
#include "src/menus/menu_fish.hpp"
#include "engine/core/rand48.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/fish/fish_sprite.hpp"
#include "src/state/game_state.hpp"
#include <cmath>
#include <cstdio>
#include <cstdlib>

MenuFish* MenuFish::createFish(df::SpriteFrame* frame, const GameState& state) {
    MenuFish* fish = createShowing<MenuFish>(frame, state.shengHuaCampaign != 0);
    if (fish)
        fish->m_state = &state;
    return fish;
}

void MenuFish::behaviourTick(float) {
    wearOffGuard(m_state && m_state->shengHuaCampaign);
    if (state == state_pick) {
        state = state_cruise;
    } else if (state == state_cruise) {
        cruiseStep();
    }
    setFlipX(facingRight);

    const df::Point p = position();
    const df::Size cs = contentSize();
    const float s = scale();
    // The margin is the fish's scaled size: at width 100 and scale 0.5 it turns past x -50 or 850.
    // The vertical checks run last, so in a corner their direction wins.
    if (p.x < -cs.width * s)
        direction = int(df::rand48() % 3 + 3);
    if (p.x > kScreenWidth + cs.width * s)
        direction = int(df::rand48() % 3);
    if (p.y < -cs.height * s) {
        if (direction == dir_downLeft || direction == dir_downRight)
            direction = dir_upRight;
        else
            direction = int(df::rand48() % 6);
    }
    if (p.y > kScreenHeight + cs.height * s) {
        if (direction == dir_upLeft || direction == dir_upRight)
            direction = dir_downRight;
        else
            direction = int(df::rand48() % 6);
    }
}
