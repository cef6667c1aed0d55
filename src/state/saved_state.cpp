/*
 * Moves single fields between the game state and the settings store through member pointers, with
 * the flush as a separate step.
 */
#include "src/state/saved_state.hpp"
#include "engine/core/scene_manager.hpp"

void SavedInt::load(GameState& state) const {
    value(state) = df::engine().settings().getInt(key, value(state));
}

void SavedInt::put(const GameState& state) const {
    df::engine().settings().setInt(key, value(state));
}

void SavedInt::save(const GameState& state) const {
    put(state);
    df::engine().settings().flush();
}

std::string saved::scoreSlotKey(int slot) {
    return "jifen" + std::to_string(slot);
}

void loadSoundSwitches(GameState& state) {
    df::SettingsStore& store = df::engine().settings();
    for (auto [key, field] : saved::kSoundSwitches) {
        const int v = store.getInt(key, state.*field);
        // The range is tested on the int, before the cast to one byte, which would turn a stored
        // 256 into 0 and switch the sound off.
        if (v == 0 || v == 1)
            state.*field = flag_t(v);
    }
}

void saveSoundSwitches(const GameState& state) {
    df::SettingsStore& store = df::engine().settings();
    for (auto [key, field] : saved::kSoundSwitches)
        store.setInt(key, state.*field);
    store.flush();
}

void saveTogether(const GameState& state, std::initializer_list<SavedInt> parts) {
    // The puts all come before the one flush; calling save on each part would write the file
    // halfway through a trade.
    for (const SavedInt& part : parts)
        part.put(state);
    df::engine().settings().flush();
}
