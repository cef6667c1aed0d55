// Frame-exact timers, pause, background and the fixed order of one frame.
#include "engine/core/action.hpp"
#include "engine/core/menu.hpp"
#include "tests/engine/engine_test_util.hpp"
#include <string>
#include <vector>

using namespace df;
using enginetest::EngineTest;

// Seconds become whole frames at 60 a second. Any positive interval lasts at least one frame:
// 0.001 s is only 0.06 of a frame and still gives 1, while zero and negative intervals give 0.
TEST(Scheduler, IntervalToFramesRounds) {
    struct Case {
        float seconds;
        int frames;
    };
    const Case cases[] = {{1.0f / 30, 2}, {1.2f, 72},  {1.0f, 60},  {0.0f, 0},  {-1.0f, 0},
                          {1.0f / 60, 1}, {0.001f, 1}, {6.0f, 360}, {0.15f, 9}, {0.8f, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(Scheduler::intervalToFrames(c.seconds), c.frames);
    }
}

TEST_F(EngineTest, TimerPeriodsOverTenThousandFrames) {
    struct Case {
        float seconds;
        int period;
    };
    // Zero seconds converts to 0 frames, but such a timer still has a period of 1 and fires once
    // in each frame.
    const Case cases[] = {{1.0f / 30, 2}, {1.2f, 72}, {1.0f, 60}, {0.0f, 1}, {0.1f, 6}};
    Layer* layer = runLayer();
    std::vector<std::vector<std::uint64_t>> fired(std::size(cases));
    const std::uint64_t start = sm().frameCount();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The index is captured by value because the callback runs long after this loop's i is
        // gone.
        layer->schedule(
            std::string("t").append(std::to_string(i)),
            [&, i](float) { fired[i].push_back(sm().frameCount()); }, cases[i].seconds);
    }
    frames(10000);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("interval " + std::to_string(cases[i].seconds));
        const auto& f = fired[i];
        // Only whole periods count: 72 frames fit 138 times into 10000, the last firing comes 9936
        // frames after the start, and the 64 frames left over give none.
        ASSERT_EQ(f.size(), std::size_t(10000 / cases[i].period));
        for (std::size_t k = 0; k < f.size(); ++k) {
            ASSERT_EQ(f[k], start + (k + 1) * std::uint64_t(cases[i].period)) << "firing " << k;
        }
    }
}

TEST_F(EngineTest, RescheduleEveryTickKeepsElapsedCount) {
    Layer* layer = runLayer();
    int spawns = 0;
    std::vector<std::uint64_t> when;
    // As the play tick does: every 1/30 s it re-schedules a 1 s timer.
    layer->schedule(
        "update",
        [&](float) {
            // Scheduling a name that already has a timer must leave its elapsed count alone. This
            // call comes every 2 frames, so a restart each time would keep the count far below 60
            // and nothing would spawn.
            layer->schedule(
                "enemy_zl",
                [&](float) {
                    ++spawns;
                    when.push_back(sm().frameCount());
                },
                1.0f);
        },
        1.0f / 30);
    frames(600);
    // First scheduled in frame 2 (the first tick), so due at 62, 122, ...
    ASSERT_EQ(spawns, 9);
    EXPECT_EQ(when.front(), 62u);
    EXPECT_EQ(when.back(), 542u);
    const auto timers = sm().scheduler().timersFor(layer);
    // The inner call is made 300 times yet leaves one timer, because the name identifies it on its
    // node. It stands second, after "update", in the order first scheduled.
    ASSERT_EQ(timers.size(), 2u);
    EXPECT_EQ(timers[1].name, "enemy_zl");
    EXPECT_EQ(timers[1].intervalFrames, 60);
}

TEST_F(EngineTest, RescheduleChangesOnlyTheInterval) {
    Layer* layer = runLayer();
    int calls = 0;
    layer->schedule(
        "t", [&](float) { ++calls; }, 1.0f);
    frames(50);
    layer->schedule(
        "t", [&](float) { calls += 100; }, 1.0f / 30); // elapsed 50 >= 2: due next frame
    frames(1);
    EXPECT_EQ(calls, 1) << "the original callback stays; the elapsed count was kept";
    // A firing clears the whole elapsed count instead of subtracting the interval. Otherwise 51 -
    // 2 = 49 would be left over and both of these frames would fire, giving 3.
    frames(2);
    EXPECT_EQ(calls, 2);
}

TEST_F(EngineTest, UnscheduleFromInsideCallbacksIsSafe) {
    Layer* layer = runLayer();
    std::vector<std::string> log;
    layer->schedule(
        "a",
        [&](float) {
            log.push_back("a");
            layer->unschedule("a");
            // This removal has to count at once, in the middle of the pass over the frame's
            // timers, or b would still fire. The pass must also go on to c after a has removed
            // itself.
            layer->unschedule("b"); // another timer, due in this same frame
        },
        0);
    layer->schedule(
        "b", [&](float) { log.push_back("b"); }, 0);
    layer->schedule(
        "c", [&](float) { log.push_back("c"); }, 0);
    frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "c", "c"}));
    EXPECT_FALSE(layer->isScheduled("a"));
    EXPECT_TRUE(layer->isScheduled("c"));
}

TEST_F(EngineTest, TimersFireInTheOrderFirstScheduled) {
    Layer* layer = runLayer();
    std::string order;
    layer->schedule(
        "z", [&](float) { order += "z"; }, 0);
    layer->schedule(
        "a", [&](float) { order += "a"; }, 0);
    // One order covers the timers of different nodes. A re-schedule that moved z to the end would
    // make the log start with "a", and a capital Z would show that the callback had been replaced.
    Node* child = Node::create();
    layer->addChild(child);
    child->schedule(
        "m", [&](float) { order += "m"; }, 0);
    layer->schedule(
        "z", [&](float) { order += "Z"; }, 0); // re-schedule keeps its place
    frames(1);
    EXPECT_EQ(order, "zam");
}

TEST_F(EngineTest, TimerScheduledInAFrameFirstFiresOneIntervalLater) {
    Layer* layer = runLayer();
    std::vector<std::uint64_t> fired;
    // Scheduled from an action callback in frame 5, interval 2 frames: first firing in frame 7.
    layer->runAction(Sequence::create(DelayTime::create(5.0f / 60), CallFunc::create([&] {
                                          EXPECT_EQ(sm().frameCount(), 5u);
                                          // Actions step before timers, so this timer already
                                          // exists when the timers of frame 5 run. That frame must
                                          // not count towards the interval, or the firings would
                                          // come at 6, 8, 10 and 12.
                                          layer->schedule(
                                              "late", [&](float) { fired.push_back(sm().frameCount()); },
                                              1.0f / 30);
                                      })));
    frames(12);
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{7, 9, 11}));
}

TEST_F(EngineTest, FinishedIntervalActionsLeaveExactEndValues) {
    Layer* layer = runLayer();
    Node* n = Node::create();
    layer->addChild(n);
    n->setPosition(3.3f, 7.1f);
    n->setScale(0.37f);
    n->runAction(ScaleTo::create(0.4f, 1.3f));
    n->runAction(MoveTo::create(0.7f, Point(123.456f, -77.7f)));
    n->runAction(FadeTo::create(0.3f, 77));
    // 0.4 s is 24 frames, so the scale is still one frame short here. The fade needs 18 frames and
    // the move 42, which is 23 + 1 + 18.
    frames(23);
    EXPECT_NE(n->scale(), 1.3f);
    frames(1);
    // Equality, not nearness, is asked for: the last step must set the target itself and not a sum
    // of small steps that ends close to it.
    EXPECT_EQ(n->scale(), 1.3f);
    EXPECT_EQ(n->scaleY(), 1.3f);
    frames(18);
    EXPECT_EQ(n->position(), Point(123.456f, -77.7f));
    EXPECT_EQ(n->opacity(), 77);
    EXPECT_EQ(n->numberOfRunningActions(), 0);
}

TEST_F(EngineTest, PauseStopsTimersAndActionsButMenusTakeTouches) {
    Layer* layer = runLayer();
    int ticks = 0, taps = 0;
    layer->schedule(
        "tick", [&](float) { ++ticks; }, 0);
    Node* n = Node::create();
    layer->addChild(n);
    n->runAction(MoveBy::create(1.0f, Point(60, 0)));
    auto* item = ImageMenuItem::createWithSprites(Sprite::create("none.png"), nullptr, nullptr,
                                                  [&](Object*) { ++taps; });
    item->setContentSize(Size(40, 40));
    Menu* menu = Menu::createWithItem(item);
    menu->setPosition(100, 100);
    layer->addChild(menu, 1);
    frames(10);
    ASSERT_EQ(ticks, 10);
    const Point before = n->position();
    sm().pause();
    sm().queueTouch(TouchPhase::Began, 1, Point(105, 95));
    frames(1);
    // Press and release are handled in separate frames, both paused, so the menu must remember the
    // pressed item from one paused frame to the next.
    sm().queueTouch(TouchPhase::Ended, 1, Point(105, 95));
    frames(20);
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(n->position(), before);
    EXPECT_EQ(taps, 1) << "menus take touches while paused";
    EXPECT_TRUE(sm().isPaused());
    sm().resume();
    frames(1);
    EXPECT_EQ(ticks, 11);
    // The move covers 60 units in 60 frames, one per frame. It goes from 10 to 11 here; had the 21
    // paused frames counted, it would stand at 32.
    EXPECT_NEAR(n->position().x, before.x + 1, 1e-4);
}

// A dialog opened from a callback pauses the game: nothing else may run in that frame, or a
// second level end (or a game over) could still happen behind it.
TEST_F(EngineTest, PausingFromACallbackStopsTheRestOfTheFrame) {
    Layer* layer = runLayer();
    std::string log;
    layer->runAction(Sequence::create(DelayTime::create(2.0f / 60), CallFunc::create([&] {
                                          log += "P";
                                          sm().pause();
                                      })));
    // This action is due in the same frame as the one above but was added later, so it must be
    // held back once that one has paused the game.
    layer->runAction(Sequence::create(DelayTime::create(2.0f / 60), CallFunc::create([&] { log += "a"; })));
    layer->schedule(
        "t", [&](float) { log += "t"; }, 0);
    frames(1);
    EXPECT_EQ(log, "t");
    frames(1);
    EXPECT_EQ(log, "tP") << "the later action and the timer wait while paused";
    frames(5);
    EXPECT_EQ(log, "tP");
    sm().resume();
    frames(1);
    // The frame after resuming runs in the usual order, the waiting action first and then the
    // timer.
    EXPECT_EQ(log, "tPat");

    // The same from a timer: later timers wait.
    log.clear();
    Node* child = Node::create();
    layer->addChild(child);
    layer->unschedule("t");
    child->schedule(
        "first",
        [&](float) {
            log += "1";
            sm().pause();
        },
        0);
    child->schedule(
        "second", [&](float) { log += "2"; }, 0);
    frames(1);
    EXPECT_EQ(log, "1");
    sm().resume();
    // Left in place, "first" would fire again before "second" and pause the game once more, so "2"
    // would not be logged.
    child->unschedule("first");
    frames(1);
    EXPECT_EQ(log, "12");
}

TEST_F(EngineTest, BackgroundFramesDoNothing) {
    Layer* layer = runLayer();
    int ticks = 0;
    layer->schedule(
        "tick", [&](float) { ++ticks; }, 0);
    sm().stopAnimation();
    const auto frame0 = sm().frameCount();
    sm().queueBackKey();
    frames(5);
    EXPECT_EQ(ticks, 0);
    // The frame counter moves on in the background although no timer does, so a difference of
    // frame numbers includes background time while a timer's elapsed count does not.
    EXPECT_EQ(sm().frameCount(), frame0 + 5);
    sm().startAnimation();
    frames(1);
    EXPECT_EQ(ticks, 1);
}

TEST_F(EngineTest, SceneReplaceTakesEffectNextFrame) {
    Layer* first = runLayer();
    // The layer gets its scene only after three frames have run, and the pool is emptied at the
    // end of each, so a reference must hold it until then. The old layer is held too, because it
    // is still asked for its state after its scene has gone.
    Ref<Layer> second = Layer::create();
    Ref<Layer> keepFirst(first);
    int firstTicks = 0, secondTicks = 0;
    first->schedule(
        "t", [&](float) { ++firstTicks; }, 0);
    second->schedule(
        "t", [&](float) { ++secondTicks; }, 0);
    frames(3);
    sm().replaceScene(Scene::createWith(second));
    // The call only records the request. The old scene stays on stage until the next frame begins,
    // so code after the call still sees it running.
    EXPECT_TRUE(first->isRunning());
    EXPECT_FALSE(second->isRunning());
    EXPECT_EQ(sm().runningScene(), first->parent());
    frames(1);
    EXPECT_FALSE(first->isRunning());
    EXPECT_TRUE(second->isRunning());
    EXPECT_EQ(sm().runningScene(), second->parent());
    EXPECT_EQ(firstTicks, 3) << "the old scene was cleaned up before this frame's timers";
    // The second layer's timer was set before the first frame but counts only from the moment its
    // layer is on stage: 1, not 4.
    EXPECT_EQ(secondTicks, 1);
}

TEST_F(EngineTest, AskedInATimerTheReplaceHappensAtTheNextFrame) {
    // The loading screen asks on its 97th frame; the new scene runs from the 98th.
    Layer* loading = runLayer();
    std::uint64_t playFirstFrame = 0;
    int count = 0;
    loading->schedule(
        "count",
        [&](float) {
            // The 97th call comes in frame 97 and the swap at the start of frame 98, before the
            // timers, so the old counter stops at 97 and the new one fires in 98 with no empty
            // frame between.
            if (++count == 97) {
                Layer* play = Layer::create();
                play->schedule(
                    "first",
                    [&, play](float) {
                        if (!playFirstFrame)
                            playFirstFrame = sm().frameCount();
                        (void)play;
                    },
                    0);
                sm().replaceScene(Scene::createWith(play));
            }
        },
        0);
    frames(100);
    EXPECT_EQ(count, 97);
    EXPECT_EQ(playFirstFrame, 98u);
}

TEST_F(EngineTest, AutoreleasedObjectsAreFreedAtFrameEnd) {
    struct Probe : Node {
        bool* freed;
        ~Probe() override { *freed = true; }
    };
    bool freedLoose = false, freedHeld = false, freedChild = false;
    auto make = [](bool* flag) {
        auto* p = new Probe();
        p->freed = flag;
        p->autorelease();
        return p;
    };
    Layer* layer = runLayer();
    Probe* loose = make(&freedLoose);
    Ref<Probe> held(make(&freedHeld));
    layer->addChild(make(&freedChild));
    // The pool takes over the reference that came with new and adds none. The loose object
    // therefore has no other owner and goes when the pool is emptied, while the Ref and the parent
    // each add one of their own.
    EXPECT_EQ(loose->refCount(), 1);
    frames(1);
    EXPECT_TRUE(freedLoose);
    EXPECT_FALSE(freedHeld);
    EXPECT_FALSE(freedChild);
    EXPECT_EQ(held->refCount(), 1);
    held.reset();
    EXPECT_TRUE(freedHeld);
    layer->removeAllChildren();
    EXPECT_TRUE(freedChild);
}

TEST_F(EngineTest, RemovalWithCleanupStopsActionsAndTimers) {
    Layer* layer = runLayer();
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    layer->addChild(parent);
    int ticks = 0, callbacks = 0;
    parent->schedule(
        "t", [&](float) { ++ticks; }, 0);
    child->schedule(
        "t", [&](float) { ++ticks; }, 0);
    child->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++callbacks; })));
    // Holding the parent keeps both nodes alive, so it is the clean-up, reaching down to the
    // child, that stops the timers and not their destruction.
    Ref<Node> keep(parent);
    frames(2);
    EXPECT_EQ(ticks, 4);
    layer->removeChild(parent, true);
    EXPECT_EQ(child->numberOfRunningActions(), 0);
    EXPECT_FALSE(child->isScheduled("t"));
    EXPECT_FALSE(parent->isScheduled("t"));
    // Twice the 30 frames the child's delay needs, so a surviving action would have called back by
    // now.
    frames(60);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(callbacks, 0);
}

TEST_F(EngineTest, NodeOffStageHoldsItsTimersAndActions) {
    Layer* layer = runLayer();
    Ref<Node> n = Node::create();
    layer->addChild(n);
    int ticks = 0;
    n->schedule(
        "t", [&](float) { ++ticks; }, 0.1f); // every 6 frames
    n->runAction(MoveBy::create(1.0f, Point(60, 0)));
    frames(4);
    layer->removeChild(n, false); // kept, without clean-up
    frames(50);
    EXPECT_EQ(ticks, 0);
    EXPECT_NEAR(n->x(), 4, 1e-4);
    EXPECT_TRUE(n->isScheduled("t"));
    layer->addChild(n);
    frames(2);
    EXPECT_EQ(ticks, 1) << "the elapsed count was kept while off stage";
    // The move also carries on where it stopped: 4 frames before the removal and 2 after it give 6
    // units, and the 50 frames off stage add nothing.
    EXPECT_NEAR(n->x(), 6, 1e-4);
}

TEST_F(EngineTest, DestroyedNodesGetNoCallbacks) {
    Layer* layer = runLayer();
    int calls = 0;
    {
        Node* doomed = Node::create();
        doomed->schedule(
            "t", [&](float) { ++calls; }, 0);
        doomed->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
        layer->addChild(doomed);
        layer->removeChild(doomed, false); // no cleanup: only its destruction stops them
    }
    // The node is off stage in the first of these frames and is freed with the pool at its end.
    // The other four show that its timer and action went with it.
    frames(5);
    EXPECT_EQ(calls, 0);
}

TEST_F(EngineTest, NodeFreedByItsOwnTimerIsSafe) {
    Layer* layer = runLayer();
    Node* n = Node::create();
    layer->addChild(n);
    int calls = 0;
    n->schedule(
        "bye",
        [&, n](float) {
            ++calls;
            n->removeFromParent(true);
            n->unschedule("bye");
        },
        0);
    // Actions step before timers, so this one removes the node in the first frame, while it is
    // itself being stepped, and the clean-up drops "bye" before it can fire.
    n->runAction(RepeatForever::create(CallFuncN::create([&](Node* self) { self->removeFromParent(true); })));
    frames(3);
    EXPECT_EQ(calls, 0) << "the action, stepping first, removed the node";
    EXPECT_EQ(layer->childCount(), 0);
}

TEST_F(EngineTest, FrameOrderIsReplaceInputActionsTimersAutoreleaseDraw) {
    std::vector<std::string> log;
    struct Probe : Layer {
        std::vector<std::string>* log;
        bool onTouchBegan(Touch&) override {
            log->push_back("input");
            return false;
        }
        void onEnter() override {
            Layer::onEnter();
            log->push_back("enter");
        }
    };
    struct Freed : Object {
        std::vector<std::string>* log;
        ~Freed() override { log->push_back("freed"); }
    };
    struct DrawProbe : Node {
        std::vector<std::string>* log;
        void draw(DrawContext&, const Affine&) override { log->push_back("draw"); }
    };
    enginetest::CountingRenderer r;
    EngineConfig c;
    c.renderer = &r;
    c.storePath = enginetest::makeTempFolder() + "/s.txt";
    sm().configure(std::move(c));
    runLayer();
    auto* probe = new Probe();
    probe->init();
    // The log must be set before the scene is entered, because onEnter writes through this
    // pointer.
    probe->log = &log;
    probe->setTouchEnabled(true);
    probe->autorelease();
    auto* d = new DrawProbe();
    d->log = &log;
    d->autorelease();
    probe->addChild(d);
    probe->runAction(CallFunc::create([&] { log.push_back("action"); }));
    probe->schedule(
        "t",
        [&](float) {
            log.push_back("timer");
            auto* f = new Freed();
            f->log = &log;
            f->autorelease();
        },
        0);
    sm().replaceScene(Scene::createWith(probe));
    // The swap and the touch wait for the same frame. The new layer logs the touch only because
    // the swap is done before input is handed out.
    sm().queueTouch(TouchPhase::Began, 1, Point(10, 10));
    frames(1);
    // The object freed was created by the timer in this very frame, so the pool is emptied after
    // the timers and before drawing, not at the start of the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "input", "action", "timer", "freed", "draw"}));
}
