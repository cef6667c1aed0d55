#include "engine/core/rand48.hpp"
#include <cstdint>

namespace df {

namespace {

constexpr std::uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr std::uint64_t kIncrement = 0xB;
constexpr std::uint64_t kMask = (std::uint64_t(1) << 48) - 1;

// Before any seed the state is zero, as glibc's is.
std::uint64_t g_state = 0;

std::uint64_t step() {
    g_state = (kMultiplier * g_state + kIncrement) & kMask;
    return g_state;
}

} // namespace

void seedRand48(std::int64_t seed) {
    g_state = ((std::uint64_t(seed) & 0xFFFFFFFFULL) << 16) | 0x330E;
}

long rand48() {
    return long(step() >> 17);
}

double rand48Real() {
    // Exact: a 48-bit integer times a power of two.
    return double(step()) * (1.0 / double(std::uint64_t(1) << 48));
}

std::uint64_t rand48State() {
    return g_state;
}

void setRand48State(std::uint64_t state) {
    g_state = state & kMask;
}

} // namespace df
