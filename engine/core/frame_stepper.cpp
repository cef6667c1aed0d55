/*
 * Turns clock readings into whole due frames and carries the leftover fraction of a step to the
 * next call.
 */
#include "engine/core/frame_stepper.hpp"

namespace df {

int FrameStepper::advance(double nowSeconds) {
    const double step = m_options.stepSeconds;
    if (!m_started) {
        m_started = true;
        m_last = nowSeconds;
        m_accumulated = step;
    }
    m_accumulated += nowSeconds - m_last;
    m_last = nowSeconds;
    // With the default options, a one-second stall gives 4 frames, not 60.
    if (m_accumulated > step * m_options.maxCatchUp)
        m_accumulated = step * m_options.maxCatchUp;
    const int due = int(m_accumulated / step);
    m_accumulated -= due * step;
    return due;
}

} // namespace df
