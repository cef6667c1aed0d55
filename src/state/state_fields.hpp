#pragma once
// The state's fields under the names the outside world uses for them: the driver's `set` and its
// dump's "globals", the launcher's --set and the snapshot at the start of a replay file. The names
// are older than the fields' own and never change (files and scripts hold them); the table in
// state_fields.cpp pairs each with its field, in the order dumps and replays list them.
#include "src/state/game_state.hpp"
#include <cstddef>
#include <string>
#include <vector>

struct StateField {
    const char* name;
    enum Kind { Int, Flag, IntArray } kind;
    int count; // elements: 1, or the array's length
    // Where the field is in a state.
    void* (*locate)(GameState&);

    // Element i (0 for a scalar); a flag reads as 0 or 1.
    int get(const GameState& state, int i = 0) const;
    // Element i to v; a flag keeps v != 0.
    void set(GameState& state, int i, int v) const;
};

const std::vector<StateField>& stateFields();
// nullptr for a name the table does not hold.
const StateField* findStateField(const std::string& name);

// The control schemes and the campaigns by the names the driver's options and scripts use.
struct NamedValue {
    const char* name;
    int value;
};
inline constexpr NamedValue kSchemeNames[] = {{"touch", 1}, {"joystick", 2}, {"tilt", 3}};
inline constexpr NamedValue kCampaignNames[] = {{"normal", 0}, {"shenghua", 1}};
// The value `name` stands for in `table`, or -1 for a name it does not hold.
template <std::size_t N> int valueNamed(const NamedValue (&table)[N], const std::string& name) {
    for (const NamedValue& v : table)
        if (name == v.name)
            return v.value;
    return -1;
}
