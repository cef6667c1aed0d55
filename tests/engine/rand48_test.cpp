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
