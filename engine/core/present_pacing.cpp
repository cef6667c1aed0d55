#include "engine/core/present_pacing.hpp"
#include <algorithm>

namespace df {

void PresentPacing::presented(double nowSeconds) {
    if (m_decided)
        return;
    m_times.push_back(nowSeconds);
    if (int(m_times.size()) <= m_options.samples)
        return;
    std::vector<double> intervals;
    for (std::size_t i = 1; i < m_times.size(); ++i)
        intervals.push_back(m_times[i] - m_times[i - 1]);
    // The median, so the first frames' picture loads and a stray slow present do not decide.
    std::nth_element(intervals.begin(), intervals.begin() + long(intervals.size() / 2), intervals.end());
    m_median = intervals[intervals.size() / 2];
    // A present that waits comes back about one refresh after the last; a quarter off allows for
    // a display a little faster than reported and a timer's jitter. Drawing alone rarely takes
    // that long, and where it does the loop is paced by its own work anyway.
    m_wait = m_median >= 0.75 * m_options.refreshSeconds;
    m_decided = true;
    m_times.clear();
    m_times.shrink_to_fit();
}

} // namespace df
