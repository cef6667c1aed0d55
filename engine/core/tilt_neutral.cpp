/*
 * Turns gravity readings into steering: each axis becomes an angle, and its distance from the
 * stored neutral becomes a speed.
 */
#include "engine/core/tilt_neutral.hpp"
#include <algorithm>
#include <cmath>

namespace df {

namespace {

constexpr double kDegrees = 180.0 / 3.14159265358979323846;

// The angle (degrees) by which an axis points down out of the horizontal, from its share of g.
double axisAngle(double component, double length) {
    // Rounding can push the ratio just past 1, where asin gives NaN.
    return std::asin(std::clamp(component / length, -1.0, 1.0)) * kDegrees;
}

// At 14 degrees, 11 of the 22 beyond the dead zone are used: 0.5 * 0.6 = 0.3, signed like the
// lean.
double speedFor(double degreesFromNeutral) {
    const double off = std::abs(degreesFromNeutral) - TiltNeutral::kDeadZoneDegrees;
    if (off <= 0)
        return 0;
    const double share =
        std::min(1.0, off / (TiltNeutral::kFullSpeedDegrees - TiltNeutral::kDeadZoneDegrees));
    return std::copysign(share * TiltNeutral::kFullSpeedG, degreesFromNeutral);
}

} // namespace

void TiltNeutral::apply(double& x, double& y, double& z) {
    const double length = std::sqrt(x * x + y * y + z * z);
    if (!std::isfinite(length) || length < 0.2) {
        x = y = 0;
        return;
    }
    const double ax = axisAngle(x, length), ay = axisAngle(y, length);
    // The reading that sets the neutral itself comes out as 0, 0.
    if (!m_have) {
        m_have = true;
        m_neutralX = ax;
        m_neutralY = ay;
    }
    x = speedFor(ax - m_neutralX);
    y = speedFor(ay - m_neutralY);
}

} // namespace df
