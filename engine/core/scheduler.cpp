/*
 * Keeps node timers in one list and counts their intervals in frames. schedule() appends an entry
 * or retunes a live one with the same target and name; tick() advances the counters and runs the
 * callbacks that come due. Callbacks may change the list during that walk, so removal then only
 * clears the alive flag, and the outermost tick() erases dead entries afterwards. Targets are
 * plain pointers, so a node's timers must be unscheduled before it is freed.
 */
#include "engine/core/scheduler.hpp"
#include "engine/core/node.hpp"
#include <algorithm>
#include <cmath>

namespace df {

int Scheduler::intervalToFrames(float seconds) {
    // Written as a negation so that NaN also becomes 0.
    if (!(seconds > 0))
        return 0;
    double frames = std::round(double(seconds) * 60.0);
    // Capped before the cast, since converting an out-of-range double to int is undefined.
    if (frames > 1e9)
        frames = 1e9;
    // A positive interval lasts at least one frame: 0.25 s gives 15, while 0.001 s rounds to 0 and
    // is raised to 1.
    return frames < 1 ? 1 : int(frames);
}

void Scheduler::schedule(Node* target, const std::string& name, std::function<void(float)> fn,
                         float intervalSeconds, std::uint64_t currentFrame) {
    const int frames = intervalToFrames(intervalSeconds);
    for (Timer& t : m_timers) {
        if (t.alive && t.target == target && t.name == name) {
            // Only the interval changes: a timer re-armed every tick must still come due.
            t.intervalFrames = frames;
            return;
        }
    }
    m_timers.push_back(Timer{target, name, std::move(fn), frames, 0, currentFrame, true});
}

void Scheduler::unschedule(Node* target, const std::string& name) {
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        Timer& t = m_timers[i];
        if (t.alive && t.target == target && t.name == name) {
            t.alive = false;
            if (!m_ticking)
                m_timers.erase(m_timers.begin() + long(i));
            return;
        }
    }
}

void Scheduler::unscheduleAllFor(Node* target) {
    for (Timer& t : m_timers) {
        if (t.target == target)
            t.alive = false;
    }
    if (!m_ticking) {
        std::erase_if(m_timers, [](const Timer& t) { return !t.alive; });
    }
}

bool Scheduler::isScheduled(const Node* target, const std::string& name) const {
    for (const Timer& t : m_timers) {
        if (t.alive && t.target == target && t.name == name)
            return true;
    }
    return false;
}

std::vector<TimerInfo> Scheduler::timersFor(const Node* target) const {
    std::vector<TimerInfo> out;
    for (const Timer& t : m_timers) {
        if (t.alive && t.target == target)
            out.push_back(TimerInfo{t.name, t.intervalFrames, t.elapsed});
    }
    return out;
}

void Scheduler::tick(std::uint64_t frame, const bool* stop) {
    const bool outer = !m_ticking;
    m_ticking = true;
    // Timers added while ticking wait for the next frame; indices stay valid because nothing is
    // erased until the walk is over.
    const std::size_t count = m_timers.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (stop && *stop)
            break;
        if (!m_timers[i].alive)
            continue;
        // A 3-frame timer scheduled in frame 10 counts frames 11, 12 and 13 and fires in 13.
        if (m_timers[i].scheduledFrame >= frame)
            continue;
        Node* target = m_timers[i].target;
        if (!target->isRunning())
            continue;
        Timer& t = m_timers[i];
        ++t.elapsed;
        const int due = t.intervalFrames > 0 ? t.intervalFrames : 1;
        if (t.elapsed < due)
            continue;
        // Reset before the call: the callback may schedule a timer and reallocate the list,
        // leaving t dangling.
        t.elapsed = 0;
        const float dt = float(due) / 60.0f;
        // The callback may unschedule itself, re-schedule, or free its node: hold both.
        std::function<void(float)> fn = t.fn;
        Ref<Node> keep(target);
        fn(dt);
    }
    // A nested tick() leaves the clean-up to the outer one, whose indices must stay valid.
    if (outer) {
        m_ticking = false;
        std::erase_if(m_timers, [](const Timer& t) { return !t.alive; });
    }
}

void Scheduler::clear() {
    if (m_ticking) {
        for (Timer& t : m_timers)
            t.alive = false;
    } else {
        m_timers.clear();
    }
}

} // namespace df
