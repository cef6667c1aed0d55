#pragma once
// The bytes of a replay's input block (before deflating): the events, their readings and the
// digests, laid out as README.md ("Replays") describes. Readings go as how far, in float steps,
// each lies from a prediction through its channel's last values, so smooth input writes small
// numbers; the arithmetic is IEEE additions, products of floats and a square root only, so every
// platform decodes the same bits.
#include "engine/core/replay_file.hpp"
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace df::replay_packing {

// Floats in order as integers: -0 just below +0, every float one step from its neighbours.
inline long long floatOrder(float v) {
    std::uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return (b & 0x80000000u) ? -1 - (long long)(b & 0x7fffffffu) : (long long)b;
}
inline float fromFloatOrder(long long m) {
    const std::uint32_t b = m >= 0 ? std::uint32_t(m) : 0x80000000u | std::uint32_t(-1 - m);
    float v = 0;
    std::memcpy(&v, &b, sizeof v);
    return v;
}
constexpr long long kMinFloatOrder = -(1ll << 31), kMaxFloatOrder = (1ll << 31) - 1;

// The reading channels both formats predict along: each finger's x and y (fingers above share
// one channel), the tilt's three axes, the stick's two.
constexpr int kFingers = 16;
enum Channel {
    TouchX = 0,
    TouchY = kFingers + 1,
    AccelX = 2 * (kFingers + 1),
    AccelY,
    AccelZ,
    StickX,
    StickY,
    kChannels
};
inline int touchChannel(int id, bool y) {
    return (y ? TouchY : TouchX) + (id >= 0 && id < kFingers ? id : kFingers);
}

std::string pack(const std::vector<ReplayInput>& input, const std::vector<ReplayDigest>& digests);

// Reads exactly `events` events and `digests` digests from `bytes`, nothing left over; false with
// why (naming the event or digest) otherwise.
bool unpack(std::string_view bytes, std::size_t events, std::size_t digests, std::vector<ReplayInput>& input,
            std::vector<ReplayDigest>& digestsOut, std::string& why);

} // namespace df::replay_packing
