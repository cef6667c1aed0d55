#pragma once
// Whether presenting a frame waits for the display. A renderer may report vsync and still return
// from every present at once (SDL's software renderer does, and so does a compositor that stops
// syncing), and a loop that draws again whenever no logic frame is due then spins a core. So the
// loop times its first presents, drawn back to back, and only lets them pace it where they are
// seen to wait; elsewhere it sleeps to the next logic step. Knows no clock and no platform.
#include <vector>

namespace df {

class PresentPacing {
  public:
    struct Options {
        double refreshSeconds = 1.0 / 60.0; // the display's refresh period, as far as it is known
        int samples = 12;                   // intervals between presents timed before deciding
    };
    PresentPacing() = default;
    explicit PresentPacing(Options options) : m_options(options) {}

    // A present drawn straight after the previous one has just returned, at this clock reading.
    void presented(double nowSeconds);
    // Still timing presents: the loop draws back to back and reports each.
    bool measuring() const { return !m_decided; }
    // The presents were seen to wait for the display (false while measuring).
    bool presentsWait() const { return m_decided && m_wait; }
    // The median interval the decision was made on (seconds), or -1 while measuring.
    double measuredInterval() const { return m_decided ? m_median : -1; }

  private:
    Options m_options;
    std::vector<double> m_times;
    bool m_decided = false;
    bool m_wait = false;
    double m_median = -1;
};

} // namespace df
