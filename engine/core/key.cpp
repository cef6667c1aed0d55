/*
 * Maps keys to menu actions and translates between keys and their text names. Two tables hold the
 * names that have to be spelled out, one for the keyboard and one for the pad, while letters are
 * computed from their place in the enum. keyName and keyFromFullName undo each other: the prefix
 * keeps a pad button's name apart from a keyboard name, so PadA is written "pad.a" and A is
 * written "A".
 */
#include "engine/core/key.hpp"

namespace df {

KeyAction keyAction(Key key) {
    switch (key) {
    case Key::Up:
    case Key::W:
    case Key::PadUp:
        return KeyAction::Up;
    case Key::Down:
    case Key::S:
    case Key::PadDown:
        return KeyAction::Down;
    case Key::Left:
    case Key::A:
    case Key::PadLeft:
        return KeyAction::Left;
    case Key::Right:
    case Key::D:
    case Key::PadRight:
        return KeyAction::Right;
    case Key::Return:
    case Key::Space:
    case Key::PadA:
        return KeyAction::Press;
    case Key::Escape:
    case Key::PadB:
        return KeyAction::Back;
    // Keys with no menu meaning end up here, such as F10, PadStart and the letters other than W,
    // A, S and D.
    default:
        return KeyAction::None;
    }
}

namespace {
struct Named {
    const char* name;
    Key key;
};
constexpr Named kKeyNames[] = {
    {"Return", Key::Return}, {"Escape", Key::Escape}, {"Space", Key::Space}, {"Up", Key::Up},
    {"Down", Key::Down},     {"Left", Key::Left},     {"Right", Key::Right}, {"F10", Key::F10},
};
constexpr Named kPadNames[] = {
    {"a", Key::PadA},         {"b", Key::PadB},         {"start", Key::PadStart},   {"dpup", Key::PadUp},
    {"dpdown", Key::PadDown}, {"dpleft", Key::PadLeft}, {"dpright", Key::PadRight},
};
constexpr const char* kPadPrefix = "pad.";
} // namespace

Key keyFromName(const std::string& name) {
    for (const Named& n : kKeyNames)
        if (name == n.name)
            return n.key;
    if (name.size() == 1) {
        char c = name[0];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        // Relies on A to Z being consecutive in the enum: 'c' is raised to 'C', two past 'A',
        // which gives Key::C.
        if (c >= 'A' && c <= 'Z')
            return Key(int(Key::A) + (c - 'A'));
    }
    return Key::None;
}

Key padButtonFromName(const std::string& name) {
    for (const Named& n : kPadNames)
        if (name == n.name)
            return n.key;
    return Key::None;
}

std::string keyName(Key key) {
    for (const Named& n : kKeyNames)
        if (n.key == key)
            return n.name;
    for (const Named& n : kPadNames)
        if (n.key == key)
            return std::string(kPadPrefix) + n.name;
    if (key >= Key::A && key <= Key::Z)
        return std::string(1, char('A' + (int(key) - int(Key::A))));
    return {};
}

Key keyFromFullName(const std::string& name) {
    const std::string prefix = kPadPrefix;
    // compare stops at the end of a name shorter than the prefix, so such a name just fails to
    // match.
    if (name.compare(0, prefix.size(), prefix) == 0)
        return padButtonFromName(name.substr(prefix.size()));
    // Lower-case letters are the driver's spelling, not keyName's: one spelling per key here.
    if (name.size() == 1 && !(name[0] >= 'A' && name[0] <= 'Z'))
        return Key::None;
    return keyFromName(name);
}

} // namespace df
