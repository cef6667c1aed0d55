#pragma once
// One piece of input as the engine queues it, and the seam through which a recorder sees each one
// in the frame that dispatches it (and a player feeds them back on the same frames).
#include "engine/core/geometry.hpp"
#include "engine/core/key.hpp"
#include "engine/core/touch.hpp"
#include <cstdint>

namespace df {

struct InputEvent {
    enum Kind { TouchEv, Accel, Back, KeyEv, Stick, Pointer } kind;
    TouchPhase phase;
    int id;
    Point p;           // touches: design units
    double ax, ay, az; // accelerometer in g; the stick's axes in ax, ay
    Key key = Key::None;
    bool down = false;
};

class InputObserver {
  public:
    virtual ~InputObserver() = default;
    // At the start of each frame (also one that does nothing in the background), before its input
    // is dispatched: a player queues that frame's input here.
    virtual void frameBegins(std::uint64_t frame) = 0;
    // Each queued event, in order, in the frame that dispatches (or drops) it.
    virtual void inputDispatched(std::uint64_t frame, const InputEvent& event) = 0;
    // After the frame's timers and actions, before it is drawn.
    virtual void frameEnds(std::uint64_t frame) = 0;
};

} // namespace df
