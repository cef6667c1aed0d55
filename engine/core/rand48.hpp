#pragma once
// The game's one source of random numbers: the 48-bit linear congruential generator that POSIX
// names lrand48, carried here so that a seed plays the same game on every C library (Windows'
// has no such generator, and a different one would change every seeded run). Like lrand48 it is
// one process-wide sequence; seedRand48(s) then rand48() gives what srand48(s) then lrand48() does.

#include <cstdint>

namespace df {

// Starts the sequence again from `seed` (only its low 32 bits count, as with srand48).
void seedRand48(std::int64_t seed);
// The next value in [0, 2^31).
long rand48();
// The next value in [0, 1), from all 48 bits (drand48).
double rand48Real();
// The whole 48-bit state, and setting it back (what seed48 hands back and takes, as one number:
// its first word the low 16 bits): a replay starts the sequence where the recording did.
std::uint64_t rand48State();
void setRand48State(std::uint64_t state);

} // namespace df
