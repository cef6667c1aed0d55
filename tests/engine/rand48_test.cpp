// The game's own random sequence against the C library's lrand48 family, which every seeded run
// was recorded with: the same numbers from any seed, with whole and fractional draws mixed.
#include "engine/core/rand48.hpp"
#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>

TEST(Rand48, GivesTheCLibrarysSequenceFromEverySeed) {
    const long seeds[] = {0,  1,          2,          3,        77,       1003,         40 * 1000 + 40,
                          -1, -123456789, 0x7FFFFFFF, LONG_MAX, LONG_MIN, 0x123456789AL};
    for (long seed : seeds) {
        SCOPED_TRACE(seed);
        srand48(seed);
        df::seedRand48(seed);
        for (int i = 0; i < 2000; ++i) {
            // Every fifth draw fractional: both draw from one state, as lrand48 and drand48 do.
            if (i % 5 == 4)
                ASSERT_EQ(df::rand48Real(), drand48()) << "draw " << i;
            else
                ASSERT_EQ(df::rand48(), lrand48()) << "draw " << i;
        }
    }
}

TEST(Rand48, StaysInRangeAndRepeatsAfterReseeding) {
    df::seedRand48(9);
    long first[64];
    for (long& v : first) {
        v = df::rand48();
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 1L << 31);
    }
    df::seedRand48(9);
    for (long v : first)
        ASSERT_EQ(df::rand48(), v);
    for (int i = 0; i < 1000; ++i) {
        const double r = df::rand48Real();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
}

TEST(Rand48, ItsStateIsTheOneSeed48HandsBackAndTakes) {
    srand48(41);
    df::seedRand48(41);
    for (int i = 0; i < 77; ++i)
        ASSERT_EQ(df::rand48(), lrand48());
    unsigned short probe[3] = {0, 0, 0};
    const unsigned short* old = seed48(probe);
    const std::uint64_t libc =
        std::uint64_t(old[0]) | std::uint64_t(old[1]) << 16 | std::uint64_t(old[2]) << 32;
    EXPECT_EQ(df::rand48State(), libc);
    // Set back, the sequence goes on from there as the C library's does.
    unsigned short keep[3] = {old[0], old[1], old[2]};
    seed48(keep);
    df::setRand48State(libc);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(df::rand48(), lrand48());
    // Only 48 bits are state.
    df::setRand48State(~std::uint64_t(0));
    EXPECT_EQ(df::rand48State(), (std::uint64_t(1) << 48) - 1);
}
