// The play layer's timers run under the names of its one table, and every name there is one the
// layer really runs: the dump lists timers by these names, so neither side may drift.
#include "engine/core/scene_manager.hpp"
#include "src/play/play_timers.hpp"
#include "tests/support/play_fixture.hpp"
#include <algorithm>
#include <set>
#include <string>

namespace {

using dftest::PlayFixture;

class PlayTimers : public PlayFixture {
  protected:
    std::set<std::string> seen;
    // The names of the layer's running timers, added to `seen`.
    void look() {
        for (const df::TimerInfo& t : df::engine().scheduler().timersFor(layer))
            seen.insert(t.name);
    }
    void ticksLooking(int n) {
        for (int i = 0; i < n; ++i) {
            ticks(1);
            look();
        }
    }
};

TEST_F(PlayTimers, EveryTimerOfTheLayerIsNamedInTheTableAndEveryNameRuns) {
    // Level 10 is timed: the clock runs; the spawn schedule runs once the fish has dropped in.
    startPlay({.level = 10, .scheme = 3, .unlocked = 12});
    dropIn();
    ticksLooking(2);
    layer->onSpeedButton(nullptr);
    layer->onGrowthButton(nullptr);
    layer->onInvincibleButton(nullptr);
    layer->startDoubleGrowth();
    layer->startClockHold();
    layer->createDecorBubble();
    layer->createPuffs(2);
    ticksLooking(2);
    // The stun bubble at the fish's mouth: its hold on the fish and its spreading ring.
    const df::Point mouth = mouthOf(layer->player);
    ASSERT_NE(bubbleAt({mouth.x + 1, mouth.y}, 5), nullptr);
    ticksLooking(10);
    // A green brine shrimp eaten slows the fish down.
    layer->enemyColor = color_green;
    FishSprite* shrimp = enemyAt({mouth.x + 1, mouth.y}, 1, enemy_brineShrimp);
    shrimp->untouchable = false;
    ticksLooking(10);

    for (const std::string& name : seen)
        EXPECT_TRUE(std::any_of(std::begin(playtimer::kAll), std::end(playtimer::kAll),
                                [&](const char* n) { return name == n; }))
            << name << " runs under no name of the table";
    for (const char* name : playtimer::kAll)
        EXPECT_TRUE(seen.count(name)) << name << " never ran";
}

} // namespace
