// The enemy fish's own behaviour tick: cruise, flee, chase, stunned, and turning at the world's edges.
#include "engine/core/rand48.hpp"
#include "src/fish/fish_sprite.hpp"
#include "src/state/game_state.hpp"
#include <cmath>
#include <cstdlib>

// Runs once per tick: the guard wears off first, even for a fish without a sea, then the state
// acts, then the sprite is mirrored and the edges may change the direction.
void FishSprite::behaviourTick(float) {
    wearOffGuard(sea && sea->seaState().shengHuaCampaign);
    if (!sea)
        return;
    const GameState& game = sea->seaState();

    switch (state) {
    case state_pick:
        // The draw gives 1, 2 or 3. The chosen state first acts on the next tick, since this
        // switch has already taken its case.
        state = int(df::rand48() % 3 + 1);
        break;
    case state_cruise:
        cruiseStep();
        // Cruising turns into a chase or an escape near a player who is not invincible; size class
        // 4 ignores the player here.
        if (FishSprite* player = sea->playerFish();
            player && bodiesNear(this, player, 100) && sizeClass != 4 && !sea->playerInvincible()) {
            if (game.shengHuaCampaign) {
                // At size stage 2, a fish of class 3 chases, while classes 1 and 2 flee.
                state = sizeClass > game.shengHuaSizeStage ? state_chase : state_flee;
            } else if (sizeClass > game.normalSizeStage) {
                // Same size rule, except that on levels 1 and 3 a fish that is not larger than the
                // stage goes on cruising.
                state = state_chase;
            } else if (game.normalLevel != 1 && game.normalLevel != 3) {
                state = state_flee;
            }
        }
        break;
    case state_flee:
        fleePlayer();
        stateTicks += 1;
        // Fleeing and chasing share stateTicks, which is cleared on leaving either. From 0, the
        // 151st fleeing tick or the 31st chasing tick returns the fish to cruising.
        if (stateTicks > 150) {
            state = state_cruise;
            stateTicks = 0;
        }
        break;
    case state_chase:
        chasePlayer();
        stateTicks += 1;
        if (stateTicks > 30) {
            state = state_cruise;
            stateTicks = 0;
        }
        break;
    default: // state_stunned
        break;
    }

    // Chasing and fleeing just set facingRight, so the flip must follow them to show the turn in
    // the same tick.
    setFlipX(facingRight);

    const float x = position().x, y = position().y;
    const float w = contentSize().width * scale(), h = contentSize().height * scale();
    const df::Size seaSize = sea->seaSize();
    const float W = seaSize.width, H = seaSize.height;
    if (x < -w)
        direction = int(df::rand48() % 3 + 3);
    if (x > W + w)
        direction = int(df::rand48() % 3);
    // The vertical checks come last, so they see, and may replace, a direction drawn by the
    // horizontal ones.
    if (y < -h) {
        if (direction == dir_downLeft || direction == dir_downRight)
            direction = dir_upRight;
        else
            direction = int(df::rand48() % 6);
    }
    if (y > H + h) {
        if (direction == dir_upLeft || direction == dir_upRight)
            direction = dir_downRight;
        else
            direction = int(df::rand48() % 6);
    }
}

// Steps by speed on each axis separately. The second test of an axis sees the moved p: with the
// target at 100, a fish at 98 and speed 5, x goes to 103 and back to 98.
void FishSprite::chasePlayer() {
    const FishSprite* player = sea ? sea->playerFish() : nullptr;
    if (!player)
        return;
    const df::Point target = player->position();
    df::Point p = position();
    if (p.x < target.x) {
        facingRight = true;
        p.x += speed;
        setPosition(p);
    }
    if (p.x > target.x) {
        facingRight = false;
        p.x -= speed;
        setPosition(p);
    }
    if (p.y < target.y) {
        p.y += speed;
        setPosition(p);
    }
    if (p.y > target.y) {
        p.y -= speed;
        setPosition(p);
    }
}

// Mirror of chasePlayer, stepping away on each axis. An axis on which both positions are equal
// gets no step.
void FishSprite::fleePlayer() {
    const FishSprite* player = sea ? sea->playerFish() : nullptr;
    if (!player)
        return;
    const df::Point from = player->position();
    df::Point p = position();
    if (p.x < from.x) {
        facingRight = false;
        p.x -= speed;
        setPosition(p);
    }
    if (p.x > from.x) {
        facingRight = true;
        p.x += speed;
        setPosition(p);
    }
    if (p.y < from.y) {
        p.y -= speed;
        setPosition(p);
    }
    if (p.y > from.y) {
        p.y += speed;
        setPosition(p);
    }
}
