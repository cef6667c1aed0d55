// What enters the sea each second: a 22-step trickle of bubbles, mines and green shrimp, and a
// 6-step wave cycle of schools and single fish by level; the stun release; the danger sign.
#include "engine/core/rand48.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/play/game_layer.hpp"
#include "src/state/game_state.hpp"
#include <cstdlib>

namespace {

// A kind with the one player fish that gets another kind instead (0: none).
struct KindPick {
    int kind;
    int color;
    int swapFishType = 0;
    int swapKind = 0;
    // For example, kAngelOrLion() gives enemy_lion to player fish 1 and enemy_angelFish to the
    // others. The colour is the same either way.
    int resolve(int playerFish) const {
        return swapFishType != 0 && playerFish == swapFishType ? swapKind : kind;
    }
};

struct LevelKinds {
    KindPick small, medium, large; // medium and large unused on quiet levels
};

constexpr int N = color_none, Y = color_yellow, C = color_cyan;
constexpr KindPick kAngelOrLion(int c = N) {
    return {enemy_angelFish, c, 1, enemy_lion};
}
constexpr KindPick kLionOrAngler(int c = N) {
    return {enemy_lion, c, 2, enemy_angler};
}
constexpr KindPick kAnglerOrDory(int c = N) {
    return {enemy_angler, c, 3, enemy_JohnDory};
}
constexpr KindPick kDoryOrOrca(int c = N) {
    return {enemy_JohnDory, c, 4, enemy_orca};
}
// Leaves swapFishType at 0, so the kind is the same for whichever fish is played.
constexpr KindPick k(int kind, int c = N) {
    return {kind, c};
}
// The negative kind is what takePick() recognises as empty.
constexpr KindPick kNone{-1, N};

// Row lv - 1 belongs to level lv, so rows must not be added or moved without the levels shifting.
// The three columns are used in seconds 1, 3 and 5 of the wave cycle. Levels 2, 10, 18, 26 and 34
// have a small kind only.
const LevelKinds kLevelKinds[40] = {
    {k(enemy_brineShrimp), k(enemy_parrot), kDoryOrOrca()},            // 1
    {k(enemy_brineShrimp), kNone, kNone},                              // 2
    {k(enemy_brineShrimp), k(enemy_parrot), kDoryOrOrca()},            // 3
    {k(enemy_brineShrimp), k(enemy_parrot, Y), kDoryOrOrca(Y)},        // 4
    {k(enemy_surgeonFish), kDoryOrOrca(), k(enemy_marlin)},            // 5
    {k(enemy_surgeonFish), kDoryOrOrca(), k(enemy_marlin)},            // 6
    {k(enemy_surgeonFish, C), kDoryOrOrca(), k(enemy_marlin, Y)},      // 7
    {k(enemy_surgeonFish, Y), kDoryOrOrca(Y), k(enemy_marlin, C)},     // 8
    {kAngelOrLion(), k(enemy_marlin), kAnglerOrDory()},                // 9
    {kAngelOrLion(), kNone, kNone},                                    // 10
    {kAngelOrLion(), k(enemy_marlin, Y), kAnglerOrDory()},             // 11
    {kAngelOrLion(), k(enemy_marlin, C), kAnglerOrDory()},             // 12
    {k(enemy_pufferFish), kAnglerOrDory(), k(enemy_tuna)},             // 13
    {k(enemy_pufferFish, Y), kAnglerOrDory(), k(enemy_tuna)},          // 14
    {k(enemy_pufferFish), kAnglerOrDory(), k(enemy_tuna)},             // 15
    {k(enemy_pufferFish, C), kAnglerOrDory(), k(enemy_tuna, Y)},       // 16
    {kLionOrAngler(), k(enemy_tuna), k(enemy_parrot)},                 // 17
    {kLionOrAngler(), kNone, kNone},                                   // 18
    {kLionOrAngler(), k(enemy_tuna), k(enemy_parrot)},                 // 19
    {kLionOrAngler(), k(enemy_tuna, Y), k(enemy_parrot, Y)},           // 20
    {k(enemy_tuna), kLionOrAngler(), kAngelOrLion()},                  // 21
    {k(enemy_tuna), kLionOrAngler(), kAngelOrLion()},                  // 22
    {k(enemy_tuna), kLionOrAngler(), kAngelOrLion()},                  // 23
    {k(enemy_tuna, Y), kLionOrAngler(), kAngelOrLion()},               // 24
    {kAnglerOrDory(), k(enemy_pufferFish, Y), kLionOrAngler()},        // 25
    {kAnglerOrDory(), kNone, kNone},                                   // 26
    {kAnglerOrDory(), k(enemy_pufferFish), kLionOrAngler()},           // 27
    {kAnglerOrDory(), k(enemy_pufferFish, C), kLionOrAngler()},        // 28
    {k(enemy_marlin), kAngelOrLion(), k(enemy_surgeonFish)},           // 29
    {k(enemy_marlin), kAngelOrLion(), k(enemy_surgeonFish)},           // 30
    {k(enemy_marlin, Y), kAngelOrLion(), k(enemy_surgeonFish, C)},     // 31
    {k(enemy_marlin, C), kAngelOrLion(), k(enemy_surgeonFish, Y)},     // 32
    {kDoryOrOrca(), k(enemy_surgeonFish), k(enemy_pufferFish, Y)},     // 33
    {kDoryOrOrca(), kNone, kNone},                                     // 34
    {kDoryOrOrca(), k(enemy_surgeonFish, C), k(enemy_pufferFish)},     // 35
    {kDoryOrOrca(Y), k(enemy_surgeonFish, Y), k(enemy_pufferFish, C)}, // 36
    {k(enemy_parrot), k(enemy_barracuda), k(enemy_marlin)},            // 37
    {k(enemy_parrot), k(enemy_barracuda), k(enemy_marlin, Y)},         // 38
    {k(enemy_parrot), k(enemy_barracuda), k(enemy_marlin, C)},         // 39
    {k(enemy_parrot, Y), k(enemy_barracuda, Y), k(enemy_orca, Y)},     // 40
};

// The limit on medium or large fish already in the sea while the player is too small for full
// schools: 3 up to level 10, 4 up to 18, 5 up to 26, 6 up to 34 and then 7.
int bandCap(int lv) {
    return lv <= 10 ? 3 : lv <= 18 ? 4 : lv <= 26 ? 5 : lv <= 34 ? 6 : 7;
}

// Sets kind and colour from the pick for the player's fish; an empty pick leaves both as they were.
void takePick(const KindPick& pick, int playerFish, int& kind, int& color) {
    if (pick.kind < 0)
        return;
    kind = pick.resolve(playerFish);
    color = pick.color;
}

} // namespace

void GameLayer::spawnTick(float) {
    const int lv = m_state.currentLevel();
    const int stage = m_state.currentSizeStage();
    // Clock levels are quiet: no medium or large fish; time bubbles instead.
    const bool quiet = isClockLevel(lv);
    // With more than 65 fish or more than 5 bubbles the step is skipped and trickleTick stands
    // still, so the cycle waits and loses nothing.
    if (enemyList->count() <= 65 && bubbleList->count() <= 5)
        trickleStep(lv, quiet);
    // The fish are counted again because the trickle may just have added some. A stun also holds
    // the waves, and waveTick then waits where it is.
    if (enemyList->count() > 65 || stunTick != 0)
        return;
    waveStep(lv, stage, quiet);
}

namespace {

// One second of the trickle's cycle: a bubble, a mine and a green shrimp, in that order, each from
// its level on (0: none of it that second). The first second's bubble is the clock bubble, on the
// quiet levels only; no second brings a mine on a clock level.
struct TrickleSecond {
    int tick;
    int bubbleKind;
    int bubbleFromLevel;
    bool bubbleOnQuietLevelsOnly;
    int mineFromLevel;
    int shrimpFromLevel;
};
// The third row reads: in second 14, bubble 3 from level 13, a mine from level 16 and a shrimp
// from level 24. Seconds without a row bring nothing. In the first row the flag decides about the
// bubble, so its level 0 is not looked at.
constexpr TrickleSecond kTrickle[] = {
    {10, 4, 0, true, 0, 20},    {12, 1, 3, false, 0, 22},   {14, 3, 13, false, 16, 24},
    {16, 6, 15, false, 19, 26}, {18, 5, 14, false, 27, 28}, {20, 2, 5, false, 31, 30},
    {22, 0, 0, false, 0, 32},
};
// The last second of the cycle: the count starts again after it.
constexpr int kTrickleCycle = 22;

} // namespace

// Step A: the trickle of bubbles, mines and green shrimps, one second of its cycle at a time.
void GameLayer::trickleStep(int lv, bool quiet) {
    trickleTick += 1;
    // With five mines there is still room for one more, so this step can bring the number to six.
    const bool roomForMine = mineList->count() <= 5;
    for (const TrickleSecond& at : kTrickle) {
        if (at.tick != trickleTick)
            continue;
        // The bubble starts at y -40 with x from 40 to 1139. The random number is drawn only if a
        // bubble is due; an extra draw would shift the numbers that follow.
        if (at.bubbleKind != 0 && (at.bubbleOnQuietLevelsOnly ? quiet : lv >= at.bubbleFromLevel))
            createBubble(df::Point(float(df::rand48() % 1100 + 40), -40.f), at.bubbleKind, 1.0f);
        if (at.mineFromLevel != 0 && roomForMine && lv >= at.mineFromLevel && !isClockLevel(lv))
            createMine();
        if (lv >= at.shrimpFromLevel) {
            // Changes the layer's enemyColor for good, not just for this shrimp.
            enemyColor = color_green;
            spawnEnemies(enemy_brineShrimp, 1, int(df::rand48() % 4 + 1), 1, enemyColor, false);
        }
    }
    // Tested after the rows, so second 22 still gets its shrimp before the count starts over.
    if (trickleTick == kTrickleCycle)
        trickleTick = 0;
}

// Step B: the waves of fish, small to huge, each kind and colour picked for the level.
void GameLayer::waveStep(int lv, int stage, bool quiet) {
    waveTick += 1;
    // Outside levels 1 to 40 there is no row, and the kinds and colours keep their last values.
    const LevelKinds* kinds = lv >= 1 && lv <= 40 ? &kLevelKinds[lv - 1] : nullptr;
    switch (waveTick) {
    case 1:
        createDecorBubble();
        if (kinds)
            takePick(kinds->small, m_state.playerFish, smallKind, smallColor);
        // The small school has no limit of its own; the check on 65 fish in spawnTick() is what
        // holds it back.
        spawnEnemies(smallKind, 8, int(df::rand48() % 4 + 1), 1, smallColor, false);
        break;
    case 3: {
        createDecorBubble();
        if (kinds)
            takePick(kinds->medium, m_state.playerFish, mediumKind, mediumColor);
        // From stage 2 the medium fish come in threes with a limit of 7. The limit is tested
        // before the school is sent, so with 6 in the sea another three are still asked for.
        const int count = stage >= 2 ? 3 : 1;
        const int cap = stage >= 2 ? 7 : bandCap(lv);
        if (enemyCountBySize[1] < cap && !quiet)
            spawnEnemies(mediumKind, count, int(df::rand48() % 4 + 1), 2, mediumColor, false);
        break;
    }
    case 5: {
        createDecorBubble();
        if (kinds)
            takePick(kinds->large, m_state.playerFish, largeKind, largeColor);
        const int count = stage >= 3 ? 3 : 1;
        const int cap = stage >= 3 ? 7 : bandCap(lv);
        // Large fish wait for stage 2, and a stage lent by the growth skill does not count. At
        // stage 1 raised to 2 by the skill, none come until endGrowth() has run.
        if (stage >= 2 && enemyCountBySize[2] < cap && !quiet && skills.growthSkillActive == 0)
            spawnEnemies(largeKind, count, int(df::rand48() % 4 + 1), 3, largeColor, false);
        break;
    }
    case 6:
        createDecorBubble();
        // The gaps at 18, 26 and 34 match the levels shut out by the test below, so the kind left
        // over from before is not used there.
        if (lv >= 11 && lv <= 17) {
            hugeKind = enemy_barracuda;
            hugeColor = color_none;
        } else if (lv >= 19 && lv <= 25) {
            hugeKind = enemy_marlin;
            hugeColor = color_yellow;
        } else if (lv >= 27 && lv <= 33) {
            hugeKind = enemy_orca;
            hugeColor = color_none;
        } else if (lv >= 35 && lv <= 40) {
            hugeKind = enemy_shark;
            hugeColor = color_none;
        }
        if (lv >= 11 && stage >= 3 && enemyCountBySize[3] <= 0 && lv != 18 && lv != 26 && lv != 34 &&
            skills.growthSkillActive == 0) {
            // Drawn once and kept, because the fish and its danger sign must be on the same side.
            const int side = int(df::rand48() % 4 + 1);
            spawnEnemies(hugeKind, 1, side, 4, hugeColor, false);
            createDangerSign(side);
        }
        // The next second counts as 1 again, which makes the cycle six steps long. Seconds 2 and 4
        // bring nothing.
        waveTick = 0;
        break;
    default:
        break;
    }
}

void GameLayer::stunHoldTick(float) {
    stunTick += 1;
    // The hold ends on the 151st tick. The whole list is then set to cruise, whatever state a fish
    // was in, and the zero below lets spawnTick() send waves again.
    if (stunTick <= 150)
        return;
    for (int i = 0; i < enemyList->count(); ++i)
        if (auto* fish = enemyList->atAs<FishSprite>(i))
            fish->state = state_cruise;
    stunTick = 0;
    unschedule(playtimer::kStun);
}

void GameLayer::createDangerSign(int side) {
    df::Sprite* sign = df::Sprite::create("tx/dangersign.png");
    if (!sign)
        return;
    // Half the sign's size is the distance kept from the edge. Side 1 is the edge at winHeight, 2
    // the one at y 0, 3 the one at x 0 and 4 the one at winWidth.
    const float sw = sign->contentSize().width, sh = sign->contentSize().height;
    switch (side) {
    case 1:
        sign->setPosition((winWidth - sw) / 2, winHeight - sh / 2);
        break;
    case 2:
        sign->setPosition((winWidth - sw) / 2, sh / 2);
        break;
    case 3:
        sign->setPosition(sw / 2, (winHeight - sh) / 2);
        break;
    case 4:
        sign->setPosition(winWidth - sw / 2, (winHeight - sh) / 2);
        break;
    default:
        break;
    }
    addChild(sign);
    dangerSignList->add(sign);
    // The sign blinks five times in 2.5 seconds and then goes through removeDangerSign(), which
    // takes it out of dangerSignList as well as out of the layer.
    sign->runAction(df::Sequence::create(
        df::Blink::create(2.5f, 5), df::CallFuncN::create([this](df::Node* n) { removeDangerSign(n); })));
}

void GameLayer::removeDangerSign(df::Node* node) {
    if (!node)
        return;
    // Holds a reference to the end of the function, since leaving the list could otherwise free
    // the node before takeOutOfPlay() gets it.
    df::Ref<df::Node> keep(node);
    dangerSignList->remove(node);
    takeOutOfPlay(node);
}
