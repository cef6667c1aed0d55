/*
 * Maps engine keys and controller buttons to menu actions, and turns text names into keys. The two
 * name lookups scan small tables and compare exactly, case included; a name they don't hold gives
 * Key::None, for which keyAction in turn gives KeyAction::None.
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
    // Keys without a menu meaning end here, F10 and PadStart among them, as do letters outside
    // WASD.
    default:
        return KeyAction::None;
    }
}

Key keyFromName(const std::string& name) {
    struct Named {
        const char* name;
        Key key;
    };
    static constexpr Named kNamed[] = {
        {"Return", Key::Return}, {"Escape", Key::Escape}, {"Space", Key::Space}, {"Up", Key::Up},
        {"Down", Key::Down},     {"Left", Key::Left},     {"Right", Key::Right}, {"F10", Key::F10},
    };
    for (const Named& n : kNamed)
        if (name == n.name)
            return n.key;
    // Single letters work in either case: "d" becomes 'D', 3 past 'A', so the result is Key::A + 3
    // = Key::D. This relies on the enum keeping A..Z consecutive.
    if (name.size() == 1) {
        char c = name[0];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c >= 'A' && c <= 'Z')
            return Key(int(Key::A) + (c - 'A'));
    }
    return Key::None;
}

Key padButtonFromName(const std::string& name) {
    struct Named {
        const char* name;
        Key key;
    };
    static constexpr Named kNamed[] = {
        {"a", Key::PadA},         {"b", Key::PadB},         {"start", Key::PadStart},   {"dpup", Key::PadUp},
        {"dpdown", Key::PadDown}, {"dpleft", Key::PadLeft}, {"dpright", Key::PadRight},
    };
    for (const Named& n : kNamed)
        if (name == n.name)
            return n.key;
    return Key::None;
}

} // namespace df
