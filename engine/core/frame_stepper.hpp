#pragma once
// Turns a platform's wall clock into the game's fixed logic frames. Elapsed time accumulates; each
// whole step of it is one frame due. After a stall (a dragged window, a slow disk, a tab in the
// background) at most `maxCatchUp` frames are due and the rest of the time is dropped, so the
// game falls behind the clock instead of running fast to catch up. Knows no platform: the
// desktop loop and a browser's animation callback both call advance() with their own clock.
namespace df {

class FrameStepper {
  public:
    struct Options {
        double stepSeconds = 1.0 / 60.0;
        int maxCatchUp = 4; // frames due at most per advance()
    };
    FrameStepper() = default;
    explicit FrameStepper(Options options) : m_options(options) {}

    // The number of frames to run now, for a monotonic clock reading in seconds. The first call
    // starts the clock and makes one frame due at once, so the first picture does not wait a step.
    int advance(double nowSeconds);
    double stepSeconds() const { return m_options.stepSeconds; }
    // The clock reading at which advance() next makes a frame due (a loop that does not wait for
    // the display sleeps until then); after the first advance().
    double nextStepAt() const { return m_last + (m_options.stepSeconds - m_accumulated); }

  private:
    Options m_options;
    double m_last = 0;
    double m_accumulated = 0; // seconds not yet run as frames
    bool m_started = false;
};

} // namespace df
