// The motion sensor's tilt measured from the way the device is held when play starts.
#include "engine/core/tilt_neutral.hpp"
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A device pitched `pitch` degrees about its x axis and rolled `roll` degrees about its y axis:
// the share of g along each of the game's axes (y pointing down by pitch, x by roll).
void held(double roll, double pitch, double& x, double& y, double& z) {
    const double r = roll * kPi / 180, p = pitch * kPi / 180;
    x = std::sin(r) * std::cos(p);
    y = std::sin(p);
    z = -std::cos(r) * std::cos(p);
}

TEST(TiltNeutral, MeasuresFromTheFirstReadingWithADeadZoneAndFullSpeedAtTwentyFiveDegrees) {
    struct Case {
        double neutralRoll, neutralPitch; // how the device is held when play starts
        double roll, pitch;               // then
        double wantX, wantY;              // the reading play gets, in g
    };
    const double full = df::TiltNeutral::kFullSpeedG;
    const Case cases[] = {
        {0, 45, 0, 45, 0, 0},              // held at a natural 45 degrees: level
        {0, 0, 0, 0, 0, 0},                // flat
        {0, 45, 0, 47.9, 0, 0},            // within the dead zone
        {0, 45, 0, 70, 0, full},           // 25 degrees further down: full speed
        {0, 45, 0, 85, 0, full},           // beyond: no faster
        {0, 45, 0, 20, 0, -full},          // 25 degrees back up
        {0, 45, 0, 59, 0, full * 11 / 22}, // halfway between the dead zone and full speed
        {0, 0, 14, 0, full * 11 / 22, 0},  // roll alone steers sideways
        {0, 0, -25, 0, -full, 0},
        {10, 30, 10, 30, 0, 0},      // any neutral
        {10, 30, -20, 30, -full, 0}, // 26 degrees measured: a pitch shrinks the roll a little
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.neutralRoll) + "," + std::to_string(c.neutralPitch) + " then " +
                     std::to_string(c.roll) + "," + std::to_string(c.pitch));
        df::TiltNeutral t;
        double x, y, z;
        held(c.neutralRoll, c.neutralPitch, x, y, z);
        t.apply(x, y, z);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        ASSERT_TRUE(t.hasNeutral());
        held(c.roll, c.pitch, x, y, z);
        t.apply(x, y, z);
        // The roll is measured as the x axis's angle below the horizontal, which a pitch shrinks a
        // little; the table's roll rows have no pitch, so their angles are exact.
        EXPECT_NEAR(x, c.wantX, 1e-3);
        EXPECT_NEAR(y, c.wantY, 1e-3);
    }
}

TEST(TiltNeutral, ResetTakesTheNextReadingAsNeutralAndNoGravityReadsLevel) {
    df::TiltNeutral t;
    double x, y, z;
    held(0, 45, x, y, z);
    t.apply(x, y, z);
    held(0, 80, x, y, z);
    t.apply(x, y, z);
    EXPECT_NEAR(y, df::TiltNeutral::kFullSpeedG, 1e-9);
    t.reset();
    EXPECT_FALSE(t.hasNeutral());
    held(0, 80, x, y, z);
    t.apply(x, y, z);
    EXPECT_EQ(y, 0) << "resumed at 80 degrees: that is level now";

    df::TiltNeutral fresh;
    x = y = z = 0;
    fresh.apply(x, y, z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(fresh.hasNeutral()) << "a reading without gravity is not a neutral";
    x = NAN;
    fresh.apply(x, y, z);
    EXPECT_EQ(x, 0);
    EXPECT_FALSE(fresh.hasNeutral());
}

} // namespace
