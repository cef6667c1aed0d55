#pragma once
// A motion sensor's reading as the tilt play steers by, measured from the way the player holds the
// device rather than from lying flat: a phone held at a comfortable angle keeps the fish level.
// The angle from that neutral, along each of the game's two axes, turns into the reading a held
// arrow key gives at full speed: nothing within a few degrees, full speed at about 25 degrees.
namespace df {

class TiltNeutral {
  public:
    static constexpr double kDeadZoneDegrees = 3;
    static constexpr double kFullSpeedDegrees = 25;
    static constexpr double kFullSpeedG = 0.6; // what a held arrow key reads

    // The next reading becomes the neutral (play starts, or resumes).
    void reset() { m_have = false; }
    bool hasNeutral() const { return m_have; }
    // A reading in g in the game's axes (x right, y up, the side pointing down reads +g) to the
    // tilt play reads; z passes through. A reading with no gravity in it (free fall, a broken
    // sensor) reads as level and is not taken as the neutral.
    void apply(double& x, double& y, double& z);

  private:
    bool m_have = false;
    double m_neutralX = 0, m_neutralY = 0; // degrees
};

} // namespace df
