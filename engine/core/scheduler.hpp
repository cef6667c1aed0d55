#pragma once
// Frame-exact timers. A timer of interval t fires every round(t * 60) frames (0: every frame),
// first one interval after the frame it was scheduled in. Timers fire in the order they were
// first scheduled. Re-scheduling keeps the elapsed count. A timer counts only the frames in which
// its node is in the running scene (a node removed without clean-up, or waiting in a transition's
// incoming scene, is on hold), so no timer reaches a node that is off the stage.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace df {

class Node;

struct TimerInfo {
    std::string name;
    int intervalFrames = 0;
    int elapsedFrames = 0;
};

class Scheduler {
  public:
    void schedule(Node* target, const std::string& name, std::function<void(float)> fn, float intervalSeconds,
                  std::uint64_t currentFrame);
    void unschedule(Node* target, const std::string& name);
    void unscheduleAllFor(Node* target);
    bool isScheduled(const Node* target, const std::string& name) const;
    std::vector<TimerInfo> timersFor(const Node* target) const;
    // Fires the timers due in `frame`.
    // `stop`, when given, is checked before each timer: once it turns true (the game paused from a
    // callback) the remaining timers wait for the next frame.
    void tick(std::uint64_t frame, const bool* stop = nullptr);
    void clear();
    static int intervalToFrames(float seconds);

  private:
    struct Timer {
        Node* target;
        std::string name;
        std::function<void(float)> fn;
        int intervalFrames;
        int elapsed;
        std::uint64_t scheduledFrame;
        bool alive;
    };
    std::vector<Timer> m_timers;
    bool m_ticking = false;
};

} // namespace df
