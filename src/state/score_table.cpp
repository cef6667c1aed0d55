#include "src/state/score_table.hpp"

#include "engine/core/scene_manager.hpp"
#include "src/state/saved_state.hpp"
#include <algorithm>
#include <string>

namespace {

// The page ranks every written slot (scores are never negative, -1 marks an unwritten one).
ScoreStanding standingOf(int score, bool written) {
    const df::SettingsStore& store = df::engine().settings();
    ScoreStanding s;
    int higher = 0;
    for (int i = 0; i < 10; ++i) {
        const int v = store.getInt(saved::scoreSlotKey(i), -1);
        s.best = std::max(s.best, v);
        higher += v > score;
    }
    s.place = written ? higher + 1 : 0;
    return s;
}

} // namespace

ScoreStanding recordScore(GameState& state, int score) {
    df::SettingsStore& store = df::engine().settings();
    bool written = false;
    saved::lastScoreSlot.load(state);
    if (state.lastScoreSlot <= 8)
        state.lastScoreSlot += 1;
    saved::lastScoreSlot.save(state);
    if (state.lastScoreSlot >= 0 && state.lastScoreSlot <= 8) {
        state.scoreSlots[state.lastScoreSlot] = score;
        store.setInt(saved::scoreSlotKey(state.lastScoreSlot), score);
        store.flush();
        written = true;
    } else if (state.lastScoreSlot == 9) {
        // Compare with what the file holds: the in-memory slot is 0 after every start, and would
        // let the first game of a run overwrite a higher saved score.
        state.scoreSlots[9] = store.getInt(saved::scoreSlotKey(9), state.scoreSlots[9]);
        if (score > state.scoreSlots[9]) {
            state.scoreSlots[9] = score;
            written = true;
        }
        store.setInt(saved::scoreSlotKey(9), state.scoreSlots[9]);
        store.flush();
    }
    return standingOf(score, written);
}
