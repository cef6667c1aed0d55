/*
 * Runs timed changes on scene nodes in whole frames, 60 to the second, along with callbacks and
 * the containers that combine them. startWithTarget() comes before step(): it captures the node's
 * current state and rewinds progress, so one object can run again. Interval actions turn their
 * frame count into a progress t and hand it to update(), while containers drive children through
 * the same start, step, isDone and stop calls. durationFrames() tells a Sequence which children
 * take time. clone() builds a fresh action from the creation parameters, not from progress made.
 */
#include "engine/core/action.hpp"
#include "engine/core/node.hpp"
#include "engine/core/sprite.hpp"
#include <algorithm>
#include <cmath>

namespace df {

namespace {

// Gives up the creator's reference from new through autorelease(), so a caller that wants to keep
// the action must retain it. Returning T* keeps the concrete type for the create() functions.
template <class T> T* autoreleased(T* a) {
    a->autorelease();
    return a;
}

// Rounds to the nearest step and clamps before narrowing, since a cast of an out-of-range value
// would wrap. From 10 to 20 at t = 0.25 gives 12.5, which lround takes to 13.
std::uint8_t lerpByte(std::uint8_t from, std::uint8_t to, float t) {
    float v = float(from) + (float(to) - float(from)) * t;
    return std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

std::uint8_t addByte(std::uint8_t from, int delta, float t) {
    float v = float(from) + float(delta) * t;
    return std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

} // namespace

// Zero, negative and NaN durations give 0 frames, and any positive one gives at least 1: 0.5 s is
// 30 frames, while 0.001 s rounds to 0 and is raised to 1.
int secondsToFrames(float seconds) {
    // Written as a negated comparison so that NaN, which fails every ordering test, also ends
    // here.
    if (!(seconds > 0))
        return 0;
    double f = std::round(double(seconds) * 60.0);
    // The cap keeps the cast to int in range, for infinity as well.
    if (f > 1e9)
        f = 1e9;
    return f < 1 ? 1 : int(f);
}

// --- Action ---

void Action::startWithTarget(Node* target) {
    // A plain pointer: the action does not keep the node alive, and stop() leaves the pointer set.
    m_target = target;
}
void Action::stop() {}

// --- IntervalAction ---

IntervalAction::IntervalAction(float seconds) : m_frames(secondsToFrames(seconds)), m_seconds(seconds) {}

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0;
}

void IntervalAction::step() {
    stepFrame();
}

// Advances one frame and reports progress after it, so update() first sees 1 / m_frames rather
// than 0. With 4 frames the values are 0.25, 0.5, 0.75 and 1.
void IntervalAction::stepFrame() {
    if (isDone())
        return;
    ++m_elapsed;
    // The test avoids dividing by zero for an action of no frames, which goes straight to its end
    // state.
    float t = m_frames > 0 ? float(m_elapsed) / float(m_frames) : 1.0f;
    if (m_elapsed >= m_frames)
        t = 1.0f;
    update(t);
}

// --- MoveTo / MoveBy ---

MoveTo* MoveTo::create(float seconds, Point to) {
    return autoreleased(new MoveTo(seconds, to));
}
// The start point is read here, not in create(), so a move placed later in a Sequence begins
// wherever the earlier actions left the node.
void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_from = target->position();
}
void MoveTo::update(float t) {
    if (!m_target)
        return;
    // Sets the exact destination at the end, because from + (to - from) can miss it by a float
    // rounding error.
    if (t >= 1.0f)
        m_target->setPosition(m_to);
    else
        m_target->setPosition(m_from + (m_to - m_from) * t);
}
Action* MoveTo::clone() const {
    return MoveTo::create(m_seconds, m_to);
}

MoveBy* MoveBy::create(float seconds, Point delta) {
    return autoreleased(new MoveBy(seconds, delta));
}
void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_from = target->position();
}
// Computes the position from the captured start, not from the last position, so rounding does not
// build up; a position set elsewhere during the move is overwritten on the next update.
void MoveBy::update(float t) {
    if (!m_target)
        return;
    if (t >= 1.0f)
        m_target->setPosition(m_from + m_delta);
    else
        m_target->setPosition(m_from + m_delta * t);
}
Action* MoveBy::clone() const {
    return MoveBy::create(m_seconds, m_delta);
}

// --- ScaleTo / ScaleBy ---

ScaleTo* ScaleTo::create(float seconds, float scale) {
    return autoreleased(new ScaleTo(seconds, scale, scale));
}
ScaleTo* ScaleTo::create(float seconds, float sx, float sy) {
    return autoreleased(new ScaleTo(seconds, sx, sy));
}
void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_startX = target->scaleX();
    m_startY = target->scaleY();
}
void ScaleTo::update(float t) {
    if (!m_target)
        return;
    if (t >= 1.0f) {
        m_target->setScaleX(m_endX);
        m_target->setScaleY(m_endY);
    } else {
        m_target->setScaleX(m_startX + (m_endX - m_startX) * t);
        m_target->setScaleY(m_startY + (m_endY - m_startY) * t);
    }
}
Action* ScaleTo::clone() const {
    return ScaleTo::create(m_seconds, m_endX, m_endY);
}

ScaleBy* ScaleBy::create(float seconds, float factor) {
    return autoreleased(new ScaleBy(seconds, factor));
}
// The base call must come first, as it fills m_startX and m_startY. ScaleTo::update() then does
// the rest with the derived end values. Each restart compounds: at scale 2 a factor of 1.5 ends at
// 3, and a repeat ends at 4.5.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    m_endX = m_startX * m_factor;
    m_endY = m_startY * m_factor;
}
// Passes the factor on, not m_endX and m_endY, which belong to the node this action was started
// on.
Action* ScaleBy::clone() const {
    return ScaleBy::create(m_seconds, m_factor);
}

// --- Tint / Fade ---

TintTo* TintTo::create(float seconds, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return autoreleased(new TintTo(seconds, Color3B{r, g, b}));
}
void TintTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_from = target->color();
}
void TintTo::update(float t) {
    if (!m_target)
        return;
    if (t >= 1.0f) {
        m_target->setColor(m_to);
        return;
    }
    m_target->setColor(
        Color3B{lerpByte(m_from.r, m_to.r, t), lerpByte(m_from.g, m_to.g, t), lerpByte(m_from.b, m_to.b, t)});
}
Action* TintTo::clone() const {
    return TintTo::create(m_seconds, m_to.r, m_to.g, m_to.b);
}

TintBy* TintBy::create(float seconds, int dr, int dg, int db) {
    return autoreleased(new TintBy(seconds, dr, dg, db));
}
void TintBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_from = target->color();
}
// A clamped channel stays at its limit for the rest of the run: 200 with a delta of 100 reaches
// 255 at t = 0.55 and remains there.
void TintBy::update(float t) {
    if (!m_target)
        return;
    // Clamped to the colour range rather than wrapping, so a large delta cannot flip a colour.
    m_target->setColor(
        Color3B{addByte(m_from.r, m_dr, t), addByte(m_from.g, m_dg, t), addByte(m_from.b, m_db, t)});
}
Action* TintBy::clone() const {
    return TintBy::create(m_seconds, m_dr, m_dg, m_db);
}

FadeTo* FadeTo::create(float seconds, std::uint8_t opacity) {
    return autoreleased(new FadeTo(seconds, opacity));
}
void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_from = target->opacity();
}
void FadeTo::update(float t) {
    if (!m_target)
        return;
    m_target->setOpacity(t >= 1.0f ? m_to : lerpByte(m_from, m_to, t));
}
Action* FadeTo::clone() const {
    return FadeTo::create(m_seconds, m_to);
}

// --- Blink / Delay ---

Blink* Blink::create(float seconds, int times) {
    return autoreleased(new Blink(seconds, times));
}
// Visibility is captured so the blink can put it back. A node hidden at the start blinks the other
// way round, shown in the first half of each slice.
void Blink::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_originalVisible = target->isVisible();
}
void Blink::update(float t) {
    if (!m_target)
        return;
    // Besides ending in the original state, this keeps a zero or negative count away from the
    // division below.
    if (t >= 1.0f || m_times <= 0) {
        m_target->setVisible(m_originalVisible);
        return;
    }
    // Each of the `times` slices starts hidden and shows in its second half.
    const float slice = 1.0f / float(m_times);
    // With two blinks a slice is 0.5: t = 0.1 falls in the first half and inverts visibility, t =
    // 0.3 restores it, and t = 0.6 leaves 0.1 and inverts it again.
    const float m = std::fmod(t, slice);
    const bool firstHalf = m <= slice / 2;
    m_target->setVisible(firstHalf ? !m_originalVisible : m_originalVisible);
}
// A blink cut short could otherwise leave the node in its inverted state.
void Blink::stop() {
    if (m_target)
        m_target->setVisible(m_originalVisible);
    IntervalAction::stop();
}
Action* Blink::clone() const {
    return Blink::create(m_seconds, m_times);
}

DelayTime* DelayTime::create(float seconds) {
    return autoreleased(new DelayTime(seconds));
}
Action* DelayTime::clone() const {
    return DelayTime::create(m_seconds);
}

// --- Animation / Animate ---

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerFrame) {
    auto* a = new Animation();
    // Null frames are dropped, so they take no time: Animate derives its length from the number of
    // frames kept.
    for (SpriteFrame* f : frames) {
        if (f)
            a->m_frames.emplace_back(f);
    }
    a->m_delay = delayPerFrame;
    a->autorelease();
    return a;
}

// Total time is the delay times the frame count, rounded once to whole frames instead of per
// picture. A null animation gives a length of zero.
Animate::Animate(Animation* a)
    : IntervalAction(a ? a->delayPerFrame() * float(a->frames().size()) : 0.0f), m_animation(a) {}

Animate* Animate::create(Animation* animation) {
    return autoreleased(new Animate(animation));
}

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // No valid index equals -1, so the first update sets a picture even when its index is 0.
    m_lastIndex = -1;
}

void Animate::update(float t) {
    // On a target that is not a Sprite the action changes nothing but still takes its full time.
    auto* sprite = dynamic_cast<Sprite*>(m_target);
    if (!sprite || !m_animation)
        return;
    const auto& frames = m_animation->frames();
    const int n = int(frames.size());
    if (n == 0)
        return;
    // Whole-frame arithmetic: float progress would show some frames a frame early or late.
    long index;
    // Three pictures over 18 frames: m_elapsed 1 to 5 gives index 0, 6 gives 1 and 12 gives 2. At
    // 18 the result is 3, which the clamp below brings back to the last picture. Widening to long
    // comes before the multiplication.
    if (m_frames > 0)
        index = long(m_elapsed) * n / m_frames;
    else
        index = long(std::floor(t * float(n)));
    index = std::clamp(index, 0L, long(n - 1));
    // Sets the picture only when the index changes, so one set by other code in between stays
    // until the next change.
    if (index != m_lastIndex) {
        m_lastIndex = int(index);
        sprite->setDisplayFrame(frames[std::size_t(index)]);
    }
}

// The copy plays the same Animation object but keeps its own progress.
Action* Animate::clone() const {
    return Animate::create(m_animation);
}

// --- Sequence ---

Sequence* Sequence::create(std::vector<Action*> actions) {
    auto* s = new Sequence();
    for (Action* a : actions) {
        if (a)
            s->m_actions.emplace_back(a);
    }
    s->autorelease();
    return s;
}

// Starts just the first child. Later ones are started in step() when their turn comes, so they
// capture the state left by those before them.
void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_current = 0;
    m_started = false;
    if (!m_actions.empty()) {
        m_actions[0]->startWithTarget(target);
        m_started = true;
    }
}

// For a 2-frame move, a callback and a delay, the second step ends the move, runs the callback and
// starts the delay, whose own first step waits for the next frame.
void Sequence::step() {
    // One frame of time per step: instant actions take none, so they run in the frame their
    // predecessor ends, and an action with a duration runs in the same frame as instants before it.
    bool consumed = false;
    while (m_current < m_actions.size()) {
        Action* a = m_actions[m_current];
        if (!m_started) {
            a->startWithTarget(m_target);
            m_started = true;
        }
        // The child has already been started at this point, so it captured its start state in this
        // frame; m_started stops the next step from starting it again.
        if (consumed && a->durationFrames() != 0)
            return;
        a->step();
        if (a->durationFrames() != 0)
            consumed = true;
        if (!a->isDone())
            return;
        // stop() also runs on a normal finish, before moving on, so each child can clean up.
        a->stop();
        ++m_current;
        m_started = false;
    }
}

bool Sequence::isDone() const {
    return m_current >= m_actions.size();
}

// Only the current child needs stopping: earlier ones were stopped as they finished, and later
// ones have not been started.
void Sequence::stop() {
    if (m_current < m_actions.size() && m_started)
        m_actions[m_current]->stop();
    Action::stop();
}

// Children are cloned too, since progress lives in them and sharing them would let two sequences
// disturb each other.
Action* Sequence::clone() const {
    std::vector<Action*> copies;
    for (const auto& a : m_actions)
        copies.push_back(a->clone());
    return Sequence::create(copies);
}

int Sequence::durationFrames() const {
    int total = 0;
    for (const auto& a : m_actions) {
        int d = a->durationFrames();
        // One child with a negative duration makes the whole sum -1, as no finite total exists to
        // add up.
        if (d < 0)
            return -1;
        total += d;
    }
    return total;
}

// --- Spawn ---

Spawn* Spawn::create(std::vector<Action*> actions) {
    auto* s = new Spawn();
    for (Action* a : actions) {
        if (a)
            s->m_actions.emplace_back(a);
    }
    s->autorelease();
    return s;
}

void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    for (auto& a : m_actions)
        a->startWithTarget(target);
}

// A finished child is stopped once, in the frame it ends, and then skipped while longer ones go
// on.
void Spawn::step() {
    for (auto& a : m_actions) {
        if (a->isDone())
            continue;
        a->step();
        if (a->isDone())
            a->stop();
    }
}

// With no children this is true at once, so an empty Spawn does not hold up a Sequence.
bool Spawn::isDone() const {
    return std::all_of(m_actions.begin(), m_actions.end(), [](const Ref<Action>& a) { return a->isDone(); });
}

// Finished children were already stopped in step(), so they are left out here.
void Spawn::stop() {
    for (auto& a : m_actions) {
        if (!a->isDone())
            a->stop();
    }
    Action::stop();
}

Action* Spawn::clone() const {
    std::vector<Action*> copies;
    for (const auto& a : m_actions)
        copies.push_back(a->clone());
    return Spawn::create(copies);
}

// Children run side by side, so the longest decides: 30 and 12 frames give 30, not 42.
int Spawn::durationFrames() const {
    int longest = 0;
    for (const auto& a : m_actions) {
        int d = a->durationFrames();
        if (d < 0)
            return -1;
        longest = std::max(longest, d);
    }
    return longest;
}

// --- Repeat / RepeatForever ---

Repeat* Repeat::create(Action* action, int times) {
    auto* r = new Repeat();
    r->m_inner = action;
    // A negative count is treated as zero, which also keeps durationFrames() from turning negative
    // through the product.
    r->m_times = std::max(times, 0);
    r->autorelease();
    return r;
}

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_done = 0;
    if (m_inner && m_times > 0)
        m_inner->startWithTarget(target);
}

// Takes one inner step per call. When a round ends the next is started but not stepped, so its
// first frame falls in the next call and three rounds of 30 frames take 90.
void Repeat::step() {
    if (!m_inner || isDone())
        return;
    m_inner->step();
    if (!m_inner->isDone())
        return;
    m_inner->stop();
    ++m_done;
    // After the last round the inner action is not started again, leaving it stopped for good
    // until the Repeat itself restarts.
    if (m_done < m_times)
        m_inner->startWithTarget(m_target);
}

void Repeat::stop() {
    if (m_inner && !isDone())
        m_inner->stop();
    Action::stop();
}

Action* Repeat::clone() const {
    return Repeat::create(m_inner ? m_inner->clone() : nullptr, m_times);
}

int Repeat::durationFrames() const {
    if (!m_inner)
        return 0;
    int d = m_inner->durationFrames();
    return d < 0 ? -1 : d * m_times;
}

RepeatForever* RepeatForever::create(Action* action) {
    auto* r = new RepeatForever();
    r->m_inner = action;
    r->autorelease();
    return r;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (m_inner)
        m_inner->startWithTarget(target);
}

// Restarts without stepping again, so an inner action that finishes immediately runs once per
// frame instead of looping here without end.
void RepeatForever::step() {
    if (!m_inner)
        return;
    m_inner->step();
    if (m_inner->isDone()) {
        m_inner->stop();
        m_inner->startWithTarget(m_target);
    }
}

void RepeatForever::stop() {
    if (m_inner)
        m_inner->stop();
    Action::stop();
}

Action* RepeatForever::clone() const {
    return RepeatForever::create(m_inner ? m_inner->clone() : nullptr);
}

// --- Callbacks ---

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* c = new CallFunc();
    c->m_fn = std::move(fn);
    c->autorelease();
    return c;
}
void CallFunc::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_done = false;
}
void CallFunc::step() {
    if (m_done)
        return;
    // Marked done before the call, so a nested step() cannot run the callback twice. Nothing in
    // this object may be used after fn() returns, as it may no longer exist.
    m_done = true;
    if (m_fn) {
        // The callback may stop this very action (and so release it): hold a copy.
        std::function<void()> fn = m_fn;
        fn();
    }
}
Action* CallFunc::clone() const {
    return CallFunc::create(m_fn);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* c = new CallFuncN();
    c->m_fn = std::move(fn);
    c->autorelease();
    return c;
}
void CallFuncN::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_done = false;
}
void CallFuncN::step() {
    if (m_done)
        return;
    m_done = true;
    if (m_fn) {
        // A local copy for the same reason as in CallFunc::step(): the callback may release this
        // action while it is running.
        std::function<void(Node*)> fn = m_fn;
        fn(m_target);
    }
}
Action* CallFuncN::clone() const {
    return CallFuncN::create(m_fn);
}

} // namespace df
