#pragma once
// The ten saved score slots "jifen0".."jifen9" and "paihang_i", the slot written last.

// Where a recorded score stands in the table, as the scores page ranks it.
struct ScoreStanding {
    int best = 0;  // the highest score the table holds now (0 for an empty table)
    int place = 0; // 1..10 when this score was written into a slot, 0 when it was not
};

struct GameState;

// Records the score of a finished game (run before the score is reset) into the table, the
// state's slots and the store.
ScoreStanding recordScore(GameState& state, int score);
