#include "src/state/saved_state.hpp"
#include "engine/core/scene_manager.hpp"

void SavedInt::load() const {
    value() = df::engine().settings().getInt(key, value());
}

void SavedInt::put() const {
    df::engine().settings().setInt(key, value());
}

void SavedInt::save() const {
    put();
    df::engine().settings().flush();
}

std::string saved::scoreSlotKey(int slot) {
    return "jifen" + std::to_string(slot);
}

void loadSoundSwitches() {
    df::SettingsStore& store = df::engine().settings();
    GameState& state = gameState();
    for (auto [key, field] : saved::kSoundSwitches) {
        const int v = store.getInt(key, state.*field);
        if (v == 0 || v == 1)
            state.*field = flag_t(v);
    }
}

void saveSoundSwitches() {
    df::SettingsStore& store = df::engine().settings();
    for (auto [key, field] : saved::kSoundSwitches)
        store.setInt(key, gameState().*field);
    store.flush();
}

void saveTogether(std::initializer_list<SavedInt> parts) {
    for (const SavedInt& part : parts)
        part.put();
    df::engine().settings().flush();
}
