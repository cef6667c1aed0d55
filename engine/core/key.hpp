#pragma once
// Keys and controller buttons as the engine sees them. Platforms map their own codes to these;
// the game and the engine's menus read them through Layer::onKey and the menus' focus.
#include <string>

namespace df {

enum class Key {
    None,
    Return,
    Escape,
    Space,
    Up,
    Down,
    Left,
    Right,
    F10,
    // Letters A..Z are consecutive.
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    // A game controller's buttons.
    PadA,
    PadB,
    PadStart,
    PadUp,
    PadDown,
    PadLeft,
    PadRight,
};

// What a key means to the menus.
enum class KeyAction { None, Up, Down, Left, Right, Press, Back };

// Arrows, WASD and the d-pad move; Return, Space and A press; Escape and B go back.
KeyAction keyAction(Key key);

// The driver's key and button names: "Return", "Up", "P", "F10" ... / "a", "start", "dpup" ...
// Key::None when the name is unknown.
Key keyFromName(const std::string& name);
Key padButtonFromName(const std::string& name);
// The name keyFromName reads back, or "pad." and the name padButtonFromName reads; "" for None.
std::string keyName(Key key);
// Reads what keyName wrote; Key::None when the name is unknown.
Key keyFromFullName(const std::string& name);

} // namespace df
