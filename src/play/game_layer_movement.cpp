#include "engine/core/action.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/play/game_layer.hpp"
#include "src/state/game_state.hpp"
#include "src/widgets/joystick.hpp"
#include "src/widgets/number_display.hpp"
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {
// Movement bounds of the player in world coordinates, each truncated to an integer.
struct Bounds {
    int left, right, bottom, top;
};

// The limits apply to the fish's centre, so half its scaled size is kept free on each side. In a
// world 1600 wide, a fish 100 wide at scale 0.5 with margin 10 gets left 35 and right 1565.
Bounds playerBounds(const FishSprite* player, df::Size playerSize, df::Size worldSize, float margin) {
    const float s = player->scale();
    const float hw = playerSize.width * s / 2;
    const float hh = playerSize.height * s / 2;
    return {int(hw + margin), int(worldSize.width - margin - hw), int(hh + margin),
            int(worldSize.height - margin - hh)};
}

void clampInto(float& px, float& py, const Bounds& b) {
    if (px < b.left)
        px = float(b.left);
    if (px > b.right)
        px = float(b.right);
    if (py < b.bottom)
        py = float(b.bottom);
    if (py > b.top)
        py = float(b.top);
}

// One axis of the touch scheme: step towards the target, never past it, never past a bound.
void stepTowards(float& p, float target, float step, int low, int high, bool* facingRight) {
    // A step beyond the target is cut back to it: from 95 towards 100 with step 14, p becomes 109
    // and then 100. It then equals the target, so the second block does not run.
    if (target > p) {
        if (facingRight)
            *facingRight = true;
        if (p >= high)
            p = float(high);
        else
            p += step;
        if (p > target)
            p = target;
    }
    if (p > target) {
        if (facingRight)
            *facingRight = false;
        if (p <= low)
            p = float(low);
        else
            p -= step;
        if (p < target)
            p = target;
    }
}
} // namespace

// --- The tick ---

void GameLayer::update(float) {
    if (introDone) {
        if (isFirstPlay())
            updateTutorial();
        else
            runTimer(playtimer::kSpawn, &GameLayer::spawnTick, 1.0f);
    }

    updateScoreTexts();

    if (!leaving) {
        checkPlayerContacts();
        explodeTouchedMines();
        takeTouchedBubbles();
        dropInStep();
        fishMove();
        invincibilityFadeStep();
        easeToStageScale();
        decayCombo();
        checkEnemyContacts();
        removeBubblesAboveWorld();
        removeDecorBubblesAboveWorld();
    }

    // Each badge reads its count, 0 included: an empty badge looks like a number that failed to show.
    const int counts[] = {m_state.speedSkillUses, m_state.growthSkillUses, m_state.invincibilitySkillUses};
    for (int skill : {1, 2, 3})
        hud.showSkillCount(skill, counts[skill - 1]);

    hud.bobSkillButtons();
    updateCues();
    // From the landing on: the drop-in passes the bars in half a second, faster than a fade.
    hud.fadeUnder(introDone && player && player->isVisible() && player->parent() ? player.get() : nullptr);
}

// --- Drop-in, movement and scrolling ---

void GameLayer::dropInStep() {
    if (introDone || playerDying)
        return;
    playerPos.y -= 15;
    if (player)
        player->setPosition(playerPos);
    ++introTicks;
    if (introTicks > 30) {
        introDone = true;
        introTicks = 0;
        // The touch target still holds the previous tick's point, 15 units up; left there, the
        // landed fish would swim back up to it.
        if (m_state.controlScheme == 1) {
            touchTargetX = playerPos.x;
            touchTargetY = playerPos.y;
        }
    }
}

void GameLayer::fishMove() {
    if (!player)
        return;
    float px = player->x();
    float py = player->y();
    playerPos = player->position();
    const bool canSteer = introDone && !playerDying;

    if (m_state.controlScheme == 2) {
        if (canSteer && joystick && joystick->isVisible()) {
            const df::Point knob = joystick->knobPoint;
            const df::Point centre = joystick->centrePoint;
            // A knob pulled straight up or down by less than a unit sideways leaves the fish alone.
            if (int(knob.x - centre.x) != 0) {
                // The sine and cosine of the knob's angle, by a root and divisions, which every
                // platform rounds alike: the browser's C library rounds atan2, sin and cos unlike
                // glibc's now and then, and a game recorded there would depart here.
                const double dx = double(knob.x - centre.x), dy = double(knob.y - centre.y);
                const double length = std::sqrt(dx * dx + dy * dy);
                const float stepX = float(dx / length * player->speed);
                const float stepY = float(dy / length * player->speed);
                clampInto(px, py, playerBounds(player, playerSize, worldSize, 10));
                player->facingRight = stepX > 0;
                player->setFlipX(player->facingRight);
                player->setPosition(px + stepX, py + stepY);
            }
        }
    } else if (m_state.controlScheme == 1) {
        if (canSteer)
            keepTouchTargetAhead();
        if (!canSteer) {
            // A touch made during the drop-in is forgotten.
            touchTargetX = px;
            touchTargetY = py;
        } else {
            const float tx = touchTargetX, ty = touchTargetY;
            const float d = df::distance({px, py}, {tx, ty});
            if (d > 0) {
                const float sx = player->speed * float(std::abs(int(tx - px))) / d;
                const float sy = player->speed * float(std::abs(int(ty - py))) / d;
                const Bounds b = playerBounds(player, playerSize, worldSize, 0);
                bool facing = player->facingRight;
                stepTowards(px, tx, sx, b.left, b.right, &facing);
                player->facingRight = facing;
                player->setFlipX(facing);
                stepTowards(py, ty, sy, b.bottom, b.top, nullptr);
            } else {
                player->setFlipX(player->facingRight);
            }
            player->setPosition(px, py);
        }
    } else if (m_state.controlScheme == 3) {
        if (canSteer) {
            clampInto(px, py, playerBounds(player, playerSize, worldSize, 0));
            if (tiltVelocityX > 0)
                player->facingRight = true;
            if (tiltVelocityX < 0)
                player->facingRight = false;
            player->setFlipX(player->facingRight);
            player->setPosition(px + tiltVelocityX, py + tiltVelocityY);
        }
    }

    if (!playerDying)
        setWorldPosition();
}

// Follows the fish and stops at the world's edges. With a window 800 wide, a world 1600 wide and a
// fish 100 wide at scale 1, x below 350 gives offset 0, x 600 gives -250, and x above 1200 gives
// -1600, which the limits below turn into -800.
void GameLayer::setWorldPosition() {
    if (!player || !world)
        return;
    const float px = player->x(), py = player->y();
    playerPos = player->position();
    const float s = player->scale();
    const float w = playerSize.width, h = playerSize.height;
    const float W = worldSize.width, H = worldSize.height;
    const int SW = winWidth, SH = winHeight;

    float ox;
    if (px < (SW - w * s) / 2)
        ox = 0;
    else if (px > W - SW / 2)
        ox = -W;
    else
        ox = -(px - SW / 2 + w * s / 2);

    float oy;
    if (py < (SH - h * s) / 2)
        oy = 0;
    else if (py > H - SH / 2)
        oy = -H;
    else
        oy = -(py - SH / 2 + h * s / 2);

    if (ox > 0)
        ox = 0;
    if (ox < -(W - SW))
        ox = -(W - SW);
    if (oy > 0)
        oy = 0;
    if (oy < -(H - SH))
        oy = -(H - SH);

    worldOffsetX = ox;
    worldOffsetY = oy;
    world->setPosition(ox, oy);
    // Score texts start at playerPos + worldOrigin in every scheme, not only after a touch.
    worldOrigin = world->position();
}

// --- Invincibility fade ---

void GameLayer::invincibilityFadeStep() {
    if (!invincible)
        return;
    if (player)
        player->runAction(df::FadeTo::create(0.8f, 80));
    ++invincibleTicks;
    if (invincibleTicks > 150) {
        // A lost life makes the player invincible without a picture, and a skill run may have
        // removed its picture already.
        if (skills.invincibleEffect && skills.invincibleEffect->parent())
            skills.invincibleEffect->removeFromParent(true);
        skills.invincibleEffect = nullptr;
        if (player)
            player->runAction(df::FadeTo::create(0.8f, 255));
        invincible = false;
        invincibleTicks = 0;
    }
}

// --- Input ---

bool GameLayer::onTouchBegan(df::Touch& touch) {
    onTouchMoved(touch);
    return true;
}

void GameLayer::onTouchMoved(df::Touch& touch) {
    if (!world)
        return;
    worldOrigin = world->position();
    // The target is kept in world coordinates: a touch at 400 with the world at -250 aims at 650.
    // It stays at that point of the sea while the view scrolls under a resting finger.
    touchTargetX = touch.location.x - worldOrigin.x;
    touchTargetY = touch.location.y - worldOrigin.y;
}

void GameLayer::onAccelerometer(double x, double y, double) {
    if (!player)
        return;
    // At speed 14 the factor is 35, so a reading of 0.6 moves the fish 21 units a tick. The speed
    // is taken when the reading arrives; a later change of speed shows with the next reading.
    const double k = double(player->speed) * 2.5;
    tiltVelocityX = float(x * k);
    tiltVelocityY = float(y * k);
}
