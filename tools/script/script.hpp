#pragma once
// The driver's script language: one command per line, '#' starts a comment.
#include "engine/core/key.hpp"
#include "engine/core/touch.hpp"
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

struct GameState;

namespace sim {

enum class Op {
    Frames,
    Touch,
    Tap,
    Press,
    Tilt,
    Back,
    Key,
    Background,
    Foreground,
    Run,
    Set,
    Store,
    Dump,
    Shot
};

struct Command {
    int line = 0;
    Op op = Op::Dump;
    long count = 0;                               // frames; key: 0 press+release, 1 down, 2 up
    df::TouchPhase phase = df::TouchPhase::Began; // touch
    float x = 0, y = 0;                           // touch, tap (design units); tilt (g)
    float z = 0;                                  // tilt
    std::string name;                             // picture, class, global, key or file
    int index = -1;                               // set NAME[i]
    std::vector<int> values;                      // set, store
    df::Key key = df::Key::None;                  // key, pad
};

// Limits of a script: a line over kMaxLineBytes or a script over kMaxScriptBytes is refused as
// "line N: too long" (N the line where the limit was passed).
constexpr std::size_t kMaxLineBytes = 64 * 1024;
constexpr std::size_t kMaxScriptBytes = 16 * 1024 * 1024;

// Parses a whole script. On a malformed line returns false and sets `error` to "line N: why".
bool parseScript(std::istream& in, std::vector<Command>& out, std::string& error);

// Carries out a parsed `set`: the parser has checked the global's name and the number of values.
void setGlobal(GameState& state, const Command& c);

} // namespace sim
