#pragma once
// Actions run on a node, one step per engine frame, in the order they were started.
// Durations are seconds converted to whole frames: round(seconds * 60), at least 1 for a
// positive duration; a finished interval action leaves its target exactly at the end value.
// Like timers, actions step only while their node is in the running scene.
#include "engine/core/geometry.hpp"
#include "engine/core/object.hpp"
#include <functional>
#include <string>
#include <vector>

namespace df {

class Node;
class SpriteFrame;

class Action : public Object {
  public:
    virtual const char* className() const { return "Action"; }
    // Called when the action starts on a target.
    virtual void startWithTarget(Node* target);
    // One frame. Returns nothing; check isDone() afterwards.
    virtual void step() = 0;
    virtual bool isDone() const = 0;
    // Called when the action is removed before or after it finished.
    virtual void stop();
    // A fresh copy that can run on another target.
    virtual Action* clone() const = 0;
    // Total length in frames (0 for instant actions; -1 for endless ones).
    virtual int durationFrames() const = 0;
    Node* target() const { return m_target; }
    int tag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }

  protected:
    Node* m_target = nullptr; // non-owning; the node outlives its running actions
    int m_tag = -1;
};

// An action with a duration; update(t) gets progress t in 0..1.
class IntervalAction : public Action {
  public:
    void startWithTarget(Node* target) override;
    void step() override;
    // A zero-length action still takes one step (it applies its end value then).
    bool isDone() const override { return m_elapsed >= (m_frames > 0 ? m_frames : 1); }
    int durationFrames() const override { return m_frames; }
    int elapsedFrames() const { return m_elapsed; }
    virtual void update(float t) = 0;
    // Advances by one frame and applies the new progress (used by composites too).
    void stepFrame();

  protected:
    explicit IntervalAction(float seconds);
    int m_frames = 0;
    int m_elapsed = 0;
    float m_seconds = 0;
};

int secondsToFrames(float seconds);

class MoveTo : public IntervalAction {
  public:
    static MoveTo* create(float seconds, Point to);
    const char* className() const override { return "MoveTo"; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

  private:
    MoveTo(float s, Point to) : IntervalAction(s), m_to(to) {}
    Point m_from, m_to;
};

class MoveBy : public IntervalAction {
  public:
    static MoveBy* create(float seconds, Point delta);
    const char* className() const override { return "MoveBy"; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

  private:
    MoveBy(float s, Point d) : IntervalAction(s), m_delta(d) {}
    Point m_from, m_delta;
};

class ScaleTo : public IntervalAction {
  public:
    static ScaleTo* create(float seconds, float scale);
    static ScaleTo* create(float seconds, float scaleX, float scaleY);
    const char* className() const override { return "ScaleTo"; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

  protected:
    ScaleTo(float s, float sx, float sy) : IntervalAction(s), m_endX(sx), m_endY(sy) {}
    float m_startX = 1, m_startY = 1, m_endX, m_endY;
};

// Scales by a factor of the scale at start.
class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float seconds, float factor);
    const char* className() const override { return "ScaleBy"; }
    void startWithTarget(Node* target) override;
    Action* clone() const override;

  private:
    ScaleBy(float s, float f) : ScaleTo(s, f, f), m_factor(f) {}
    float m_factor;
};

class TintTo : public IntervalAction {
  public:
    static TintTo* create(float seconds, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    const char* className() const override { return "TintTo"; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

  private:
    TintTo(float s, Color3B to) : IntervalAction(s), m_to(to) {}
    Color3B m_from, m_to;
};

class TintBy : public IntervalAction {
  public:
    static TintBy* create(float seconds, int dr, int dg, int db);
    const char* className() const override { return "TintBy"; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

  private:
    TintBy(float s, int dr, int dg, int db) : IntervalAction(s), m_dr(dr), m_dg(dg), m_db(db) {}
    Color3B m_from;
    int m_dr, m_dg, m_db;
};

class FadeTo : public IntervalAction {
  public:
    static FadeTo* create(float seconds, std::uint8_t opacity);
    const char* className() const override { return "FadeTo"; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

  private:
    FadeTo(float s, std::uint8_t to) : IntervalAction(s), m_to(to) {}
    std::uint8_t m_from = 255, m_to;
};

// Blinks `times` times over the duration (each blink hides the node, then shows it again);
// restores the visibility it found at the end, or when stopped early.
class Blink : public IntervalAction {
  public:
    static Blink* create(float seconds, int times);
    const char* className() const override { return "Blink"; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Action* clone() const override;

  private:
    Blink(float s, int n) : IntervalAction(s), m_times(n) {}
    int m_times;
    bool m_originalVisible = true;
};

class DelayTime : public IntervalAction {
  public:
    static DelayTime* create(float seconds);
    const char* className() const override { return "DelayTime"; }
    void update(float) override {}
    Action* clone() const override;

  private:
    explicit DelayTime(float s) : IntervalAction(s) {}
};

// A list of frames shown in turn, `delayPerFrame` seconds each.
class Animation : public Object {
  public:
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerFrame);
    const std::vector<Ref<SpriteFrame>>& frames() const { return m_frames; }
    float delayPerFrame() const { return m_delay; }
    void setDelayPerFrame(float d) { m_delay = d; }

  private:
    std::vector<Ref<SpriteFrame>> m_frames;
    float m_delay = 0.1f;
};

// Shows an animation's frames on a Sprite target. Frame i is shown from frame i*delay on.
class Animate : public IntervalAction {
  public:
    static Animate* create(Animation* animation);
    const char* className() const override { return "Animate"; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;
    Animation* animation() const { return m_animation; }

  private:
    explicit Animate(Animation* a);
    Ref<Animation> m_animation;
    int m_lastIndex = -1;
};

// Runs actions one after another; an instant action runs in the same frame its predecessor ends.
class Sequence : public Action {
  public:
    static Sequence* create(std::vector<Action*> actions);
    template <class... A> static Sequence* create(A*... a) { return create(std::vector<Action*>{a...}); }
    const char* className() const override { return "Sequence"; }
    void startWithTarget(Node* target) override;
    void step() override;
    bool isDone() const override;
    void stop() override;
    Action* clone() const override;
    int durationFrames() const override;

  private:
    std::vector<Ref<Action>> m_actions;
    std::size_t m_current = 0;
    bool m_started = false;
};

// Runs actions together; done when all are done.
class Spawn : public Action {
  public:
    static Spawn* create(std::vector<Action*> actions);
    template <class... A> static Spawn* create(A*... a) { return create(std::vector<Action*>{a...}); }
    const char* className() const override { return "Spawn"; }
    void startWithTarget(Node* target) override;
    void step() override;
    bool isDone() const override;
    void stop() override;
    Action* clone() const override;
    int durationFrames() const override;

  private:
    std::vector<Ref<Action>> m_actions;
};

class Repeat : public Action {
  public:
    static Repeat* create(Action* action, int times);
    const char* className() const override { return "Repeat"; }
    void startWithTarget(Node* target) override;
    void step() override;
    bool isDone() const override { return m_done >= m_times; }
    void stop() override;
    Action* clone() const override;
    int durationFrames() const override;

  private:
    Ref<Action> m_inner;
    int m_times = 1;
    int m_done = 0;
};

class RepeatForever : public Action {
  public:
    static RepeatForever* create(Action* action);
    const char* className() const override { return "RepeatForever"; }
    void startWithTarget(Node* target) override;
    void step() override;
    bool isDone() const override { return false; }
    void stop() override;
    Action* clone() const override;
    int durationFrames() const override { return -1; }

  private:
    Ref<Action> m_inner;
};

// Instant callback; CallFunc ignores the node, CallFuncN passes the target.
class CallFunc : public Action {
  public:
    static CallFunc* create(std::function<void()> fn);
    const char* className() const override { return "CallFunc"; }
    void step() override;
    bool isDone() const override { return m_done; }
    Action* clone() const override;
    int durationFrames() const override { return 0; }
    void startWithTarget(Node* target) override;

  private:
    std::function<void()> m_fn;
    bool m_done = false;
};

class CallFuncN : public Action {
  public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    const char* className() const override { return "CallFuncN"; }
    void step() override;
    bool isDone() const override { return m_done; }
    Action* clone() const override;
    int durationFrames() const override { return 0; }
    void startWithTarget(Node* target) override;

  private:
    std::function<void(Node*)> m_fn;
    bool m_done = false;
};

// Runs the running actions of all nodes; owned by the scene manager.
class ActionManager {
  public:
    void add(Action* action, Node* target);
    void remove(Action* action);
    void removeAllFor(Node* target);
    // For a node being destroyed: drops its actions without calling stop() (nothing may touch it).
    void forgetTarget(Node* target);
    int countFor(const Node* target) const;
    // One frame for every running action, in the order they were started.
    // `stop`, when given, is checked before each action: once it turns true (the game paused
    // from a callback) the remaining actions wait for the next frame.
    void stepAll(const bool* stop = nullptr);
    void clear();

  private:
    struct Entry {
        Ref<Action> action;
        Node* target;
        bool alive;
    };
    std::vector<Entry> m_entries;
    bool m_stepping = false;
};

} // namespace df
