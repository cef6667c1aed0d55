#include "src/app/score_table.hpp"

#include "engine/core/scene_manager.hpp"
#include "src/app/globals.hpp"
#include <string>

void recordScore(int score) {
    df::SettingsStore& store = df::engine().settings();
    saved::paihang_i.load();
    if (paihang_i <= 8)
        paihang_i += 1;
    saved::paihang_i.save();
    if (paihang_i >= 0 && paihang_i <= 8) {
        jifen_array[paihang_i] = score;
        store.setInt(saved::scoreSlotKey(paihang_i), score);
        store.flush();
    } else if (paihang_i == 9) {
        // Compare with what the file holds: the in-memory slot is 0 after every start, and would
        // let the first game of a run overwrite a higher saved score.
        jifen_array[9] = store.getInt(saved::scoreSlotKey(9), jifen_array[9]);
        if (score > jifen_array[9])
            jifen_array[9] = score;
        store.setInt(saved::scoreSlotKey(9), jifen_array[9]);
        store.flush();
    }
}
