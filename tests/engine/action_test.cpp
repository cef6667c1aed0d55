// Actions: durations in whole frames, exact end values, composites and callbacks.
#include "engine/core/action.hpp"
#include "engine/core/sprite.hpp"
#include "engine/core/sprite_frame.hpp"
#include "tests/engine/engine_test_util.hpp"
#include <string>
#include <vector>

using namespace df;
using enginetest::EngineTest;

namespace {

// A running node under a running layer.
Node* runningNode(Layer* layer) {
    // The caller gets a plain pointer. Adding the node to the layer is what keeps it past the
    // frame's pool release, so a test that removes the node must hold its own Ref if it still
    // needs it.
    Node* n = Node::create();
    layer->addChild(n);
    return n;
}

} // namespace

TEST(Actions, DurationsAreWholeFrames) {
    struct Case {
        float seconds;
        int frames;
    };
    // Any time above zero costs at least one frame: 0.001 s is 0.06 frames and becomes 1. 0.15f is
    // stored slightly above 0.15, so its exact product with 60 lies just over 9, yet the answer
    // has to be 9 and not 10.
    const Case cases[] = {{0, 0}, {0.001f, 1}, {1.0f / 60, 1}, {0.15f, 9}, {0.5f, 30}, {1, 60}, {2.5f, 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(secondsToFrames(c.seconds), c.frames);
    }
}

TEST_F(EngineTest, IntervalActionsReachTheirEndOnTheLastFrame) {
    struct Case {
        const char* name;
        // A factory instead of a ready action, so that each action is made inside the loop just
        // before it runs.
        std::function<Action*()> make;
        int frames;
        std::function<bool(Node*)> atEnd;
    };
    const Case cases[] = {
        {"MoveTo", [] { return MoveTo::create(0.5f, Point(10.1f, 20.2f)); }, 30,
         [](Node* n) { return n->position() == Point(10.1f, 20.2f); }},
        {"MoveBy", [] { return MoveBy::create(0.25f, Point(4, -2)); }, 15,
         [](Node* n) { return n->position() == Point(5, 0); }},
        {"ScaleTo", [] { return ScaleTo::create(1.0f, 1.3f); }, 60,
         [](Node* n) { return n->scale() == 1.3f; }},
        {"ScaleTo xy", [] { return ScaleTo::create(0.1f, 0.5f, 2.0f); }, 6,
         [](Node* n) { return n->scaleX() == 0.5f && n->scaleY() == 2.0f; }},
        {"ScaleBy", [] { return ScaleBy::create(0.15f, 0.01f); }, 9,
         [](Node* n) { return n->scaleX() == 2.0f * 0.01f && n->scaleY() == 3.0f * 0.01f; }},
        {"TintTo", [] { return TintTo::create(0.2f, 10, 20, 30); }, 12,
         [](Node* n) {
             return n->color() == Color3B{10, 20, 30};
         }},
        {"TintBy", [] { return TintBy::create(0.2f, -100, 10, 300); }, 12,
         [](Node* n) {
             // From the starting grey of 200 the channels go to 200 - 100 = 100, 200 + 10 = 210
             // and 200 + 300 = 500, which is held at 255 instead of wrapping round.
             return n->color() == Color3B{100, 210, 255};
         }},
        {"FadeTo", [] { return FadeTo::create(0.3f, 0); }, 18, [](Node* n) { return n->opacity() == 0; }},
        {"DelayTime", [] { return DelayTime::create(0.05f); }, 3, [](Node*) { return true; }},
    };
    Layer* layer = runLayer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = runningNode(layer);
        // The start values differ from the defaults and the two scales differ from each other, so
        // a relative action cannot pass for an absolute one: MoveBy (4, -2) must end at (1 + 4, 2
        // - 2) = (5, 0), and ScaleBy must keep the 2 to 3 proportion.
        n->setPosition(1, 2);
        n->setScaleX(2);
        n->setScaleY(3);
        n->setColor(Color3B{200, 200, 200});
        Action* a = n->runAction(c.make());
        EXPECT_EQ(a->durationFrames(), c.frames);
        // Stops one frame short, where the action must still be running. The single frame after it
        // must both finish and remove the action, which pins the length from both sides.
        frames(c.frames - 1);
        EXPECT_EQ(n->numberOfRunningActions(), 1);
        frames(1);
        EXPECT_EQ(n->numberOfRunningActions(), 0);
        // The end checks compare floats with ==, so the last step has to land on the target itself
        // and not on a sum of rounded steps.
        EXPECT_TRUE(c.atEnd(n));
    }
}

TEST_F(EngineTest, MoveToProgressIsElapsedOverFrames) {
    Layer* layer = runLayer();
    Node* n = runningNode(layer);
    n->runAction(MoveTo::create(0.1f, Point(60, 0))); // 6 frames
    std::vector<float> xs;
    for (int i = 0; i < 6; ++i) {
        frames(1);
        // Sampled after the step, so the first value is already 60 * 1 / 6 = 10 and the sixth is
        // the full 60.
        xs.push_back(n->x());
    }
    const float expected[] = {10, 20, 30, 40, 50, 60};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(xs[std::size_t(i)], expected[i], 1e-4) << "frame " << i + 1;
}

TEST_F(EngineTest, BlinkTogglesAndRestores) {
    Layer* layer = runLayer();
    Node* n = runningNode(layer);
    n->runAction(Blink::create(1.0f, 3)); // 60 frames, 3 slices of 20
    int toggles = 0;
    bool last = n->isVisible();
    for (int i = 0; i < 60; ++i) {
        frames(1);
        // Counts changes between neighbouring frames. The node starts visible, so the first change
        // is a hide, and each of the three slices adds one hide and one show.
        if (n->isVisible() != last)
            ++toggles;
        last = n->isVisible();
    }
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(toggles, 6) << "hidden then shown again, three times";

    // Stopped half way it still restores the visibility it found.
    Node* m = runningNode(layer);
    m->setVisible(true);
    Action* b = m->runAction(Blink::create(1.0f, 3));
    // Frame 5 lies in the hidden part of the first 20-frame slice, so stopping here leaves the
    // action something to restore.
    frames(5);
    EXPECT_FALSE(m->isVisible());
    m->stopAction(b);
    EXPECT_TRUE(m->isVisible());
}

TEST_F(EngineTest, SequenceRunsInstantActionsInTheFrameTheirPredecessorEnds) {
    Layer* layer = runLayer();
    Node* n = runningNode(layer);
    // Holds the absolute frame number of each callback. The move takes 9 frames, so both instant
    // actions after it log 9, and the 3-frame delay puts the last one at 12.
    std::vector<std::uint64_t> calls;
    Node* seen = nullptr;
    n->runAction(Sequence::create(
        MoveTo::create(0.15f, Point(9, 9)), CallFunc::create([&] { calls.push_back(sm().frameCount()); }),
        CallFuncN::create([&](Node* t) {
            seen = t;
            calls.push_back(sm().frameCount());
        }),
        DelayTime::create(0.05f), CallFunc::create([&] { calls.push_back(sm().frameCount()); })));
    // Eight frames more than the sequence needs, so a callback that fired twice would show up in
    // the log.
    frames(20);
    EXPECT_EQ(calls, (std::vector<std::uint64_t>{9, 9, 12}));
    EXPECT_EQ(seen, n);
    EXPECT_EQ(n->numberOfRunningActions(), 0);
}

TEST_F(EngineTest, SequencesLastTheSumOfTheirParts) {
    struct Case {
        const char* name;
        std::function<Action*(std::vector<std::uint64_t>&)> make;
        std::vector<std::uint64_t> calls;
        // Kept apart from the duration because the two differ for a sequence of instants alone:
        // its duration is 0 frames, but it still takes one step to run and be removed.
        int frames;   // steps until done
        int duration; // durationFrames()
    };
    auto mark = [this](std::vector<std::uint64_t>& log) {
        return CallFunc::create([this, &log] { log.push_back(sm().frameCount()); });
    };
    const Case cases[] = {
        {"instant first",
         [&](auto& log) { return Sequence::create(mark(log), DelayTime::create(0.05f), mark(log)); },
         {1, 3},
         3,
         3},
        {"only instants", [&](auto& log) { return Sequence::create(mark(log), mark(log)); }, {1, 1}, 1, 0},
        {"delays back to back",
         [&](auto& log) {
             // The second delay starts counting in the frame after the first one ends, with no
             // idle frame between them: 3 + 3 = 6.
             return Sequence::create(DelayTime::create(0.05f), DelayTime::create(0.05f), mark(log));
         },
         {6},
         6,
         6},
        {"nested",
         [&](auto& log) {
             // The inner sequence logs 1 and ends at 6, where the next mark runs at once. The
             // Spawn lasts 3 frames and takes its first step in frame 7, so its own mark logs 7,
             // and the closing mark waits for its end at 9.
             return Sequence::create(Sequence::create(mark(log), DelayTime::create(0.1f)), mark(log),
                                     Spawn::create(DelayTime::create(0.05f), mark(log)), mark(log));
         },
         {1, 6, 7, 9},
         9,
         9},
    };
    Layer* layer = runLayer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = runningNode(layer);
        std::vector<std::uint64_t> log;
        // The frame counter runs on from case to case, so the start is subtracted from the log
        // below to make the numbers relative.
        const std::uint64_t start = sm().frameCount();
        Action* a = n->runAction(c.make(log));
        EXPECT_EQ(a->durationFrames(), c.duration);
        int steps = 0;
        // The limit of 100 turns an action that fails to end into a failed step count instead of
        // an endless loop.
        while (n->numberOfRunningActions() > 0 && steps < 100) {
            frames(1);
            ++steps;
        }
        EXPECT_EQ(steps, c.frames);
        for (auto& f : log)
            f -= start;
        EXPECT_EQ(log, c.calls);
    }
}

TEST_F(EngineTest, RunningARunningActionAgainRestartsIt) {
    Layer* layer = runLayer();
    Node* n = runningNode(layer);
    Action* move = n->runAction(MoveBy::create(0.1f, Point(6, 0)));
    frames(3);
    n->runAction(move);
    EXPECT_EQ(n->numberOfRunningActions(), 1);
    frames(6);
    // Three frames moved the node to 3. The restart takes that as its new origin and travels the
    // whole 6 again, ending at 9 rather than at the 6 of the first run.
    EXPECT_NEAR(n->x(), 3 + 6, 1e-4);
}

TEST_F(EngineTest, SpawnRepeatAndRepeatForever) {
    Layer* layer = runLayer();
    Node* a = runningNode(layer);
    a->runAction(Spawn::create(MoveBy::create(0.1f, Point(6, 0)), ScaleTo::create(0.2f, 2.0f)));
    frames(6);
    EXPECT_EQ(a->x(), 6);
    // The move is over after 6 frames, but the Spawn counts as one action and lasts as long as its
    // longest part, the 12-frame scale.
    EXPECT_EQ(a->numberOfRunningActions(), 1);
    frames(6);
    EXPECT_EQ(a->scale(), 2.0f);
    EXPECT_EQ(a->numberOfRunningActions(), 0);

    Node* b = runningNode(layer);
    int count = 0;
    b->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.05f, Point(1, 0)), CallFunc::create([&] { ++count; })), 4));
    // Each round takes 3 frames, so rounds end at 3, 6, 9 and 12. Eleven frames give three calls
    // and the twelfth gives the last.
    frames(11);
    EXPECT_EQ(count, 3);
    frames(1);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(b->x(), 4);
    frames(10);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(b->numberOfRunningActions(), 0);

    Node* c = runningNode(layer);
    int forever = 0;
    c->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++forever; }))));
    frames(600);
    // 600 frames divided by 6 per round is exactly 100, so even one frame lost between rounds
    // would lower the count.
    EXPECT_EQ(forever, 100);
    EXPECT_EQ(c->numberOfRunningActions(), 1);
}

TEST_F(EngineTest, AnimateShowsFrameFloorOfProgressTimesCount) {
    Layer* layer = runLayer();
    std::vector<SpriteFrame*> list;
    for (int i = 0; i < 4; ++i) {
        list.push_back(SpriteFrame::create(nullptr, Rect(float(i) * 10, 0, 10, 10), false, {}, {},
                                           std::string("f").append(std::to_string(i))));
    }
    Sprite* s = Sprite::createWithFrame(list[0]);
    layer->addChild(s);
    s->runAction(Repeat::create(Animate::create(Animation::create(list, 0.1f)), 2)); // 24 frames each time
    std::string shown;
    for (int i = 0; i < 48; ++i) {
        frames(1);
        // Drops the leading "f", leaving one digit per frame. Steps count from 1, so picture 0 is
        // seen for five frames and picture 3 for seven.
        shown += s->displayFrame()->name().substr(1);
    }
    EXPECT_EQ(shown, "000001111112222223333333" // frame k of 24 shows floor(k*4/24), the last one 3
                     "000001111112222223333333");
    EXPECT_EQ(s->pictureName(), "f3");
}

TEST_F(EngineTest, ActionsAddedAndRemovedDuringStepAll) {
    Layer* layer = runLayer();
    Node* a = runningNode(layer);
    // The Ref keeps b alive after the callback takes it out of the layer, because b->x() is read
    // afterwards.
    Ref<Node> b = runningNode(layer);
    std::vector<std::string> log;
    // Captured by reference and filled in after the callback is made. It must be set before the
    // first frames() call, when the callback reads it.
    Action* bMove = nullptr;
    a->runAction(CallFunc::create([&] {
        log.push_back("a");
        b->stopAction(bMove);                                            // a later action of this same walk
        a->runAction(CallFunc::create([&] { log.push_back("added"); })); // starts next frame
        layer->removeChild(b, true);
    }));
    bMove = b->runAction(MoveBy::create(1.0f, Point(60, 0)));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(b->x(), 0) << "the stopped action did not step";
    EXPECT_EQ(layer->childCount(), 1);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "added"}));
}

TEST_F(EngineTest, NodeFreedDuringStepAllGetsNoMoreSteps) {
    Layer* layer = runLayer();
    Node* a = runningNode(layer);
    Node* b = runningNode(layer);
    int bSteps = 0;
    a->runAction(CallFunc::create([&] { layer->removeChild(b, true); }));
    // Started after a's action, so a's callback removes b before b's turn in the very first walk.
    // The count must therefore stay at 0, not 1.
    b->runAction(RepeatForever::create(CallFunc::create([&] { ++bSteps; })));
    frames(1); // b is freed at the end of this frame (its last reference was the pool's)
    frames(3);
    EXPECT_EQ(bSteps, 0);
    EXPECT_EQ(layer->childCount(), 1);
}

TEST_F(EngineTest, ActionsStepInTheOrderStartedAcrossNodes) {
    Layer* layer = runLayer();
    Node* a = runningNode(layer);
    Node* b = runningNode(layer);
    std::string order;
    auto tick = [&](const char* tag) {
        return RepeatForever::create(CallFunc::create([&order, tag] { order += tag; }));
    };
    // The starts alternate between the nodes on purpose: stepping node by node would give b1b2a1
    // instead of b1a1b2.
    b->runAction(tick("b1"));
    a->runAction(tick("a1"));
    b->runAction(tick("b2"));
    frames(2);
    EXPECT_EQ(order, "b1a1b2b1a1b2");
    order.clear();
    a->stopAllActions();
    a->runAction(tick("a2")); // restarted actions go to the back
    frames(1);
    EXPECT_EQ(order, "b1b2a2");
}

TEST_F(EngineTest, ActionsOnNodesNotInTheRunningSceneWait) {
    Layer* layer = runLayer();
    // Without a parent the node has no other owner, so the Ref carries it through the three frames
    // before it joins the layer.
    Ref<Node> n = Node::create();
    n->runAction(MoveBy::create(0.1f, Point(6, 0)));
    frames(3);
    EXPECT_EQ(n->x(), 0);
    layer->addChild(n);
    // The three frames spent waiting do not count: the move still needs its full 6 frames once the
    // node is in the scene.
    frames(6);
    EXPECT_EQ(n->x(), 6);
}

TEST_F(EngineTest, CloneRunsIndependently) {
    Layer* layer = runLayer();
    Node* a = runningNode(layer);
    Node* b = runningNode(layer);
    Action* seq = Sequence::create(MoveBy::create(0.1f, Point(6, 0)), ScaleBy::create(0.1f, 2.0f));
    a->runAction(seq);
    b->setScale(3);
    // Cloned before any frame has passed. Each copy works from its own node's start values, so the
    // same ScaleBy takes a from 1 to 2 and b from 3 to 6.
    b->runAction(seq->clone());
    frames(12);
    EXPECT_EQ(a->x(), 6);
    EXPECT_EQ(b->x(), 6);
    EXPECT_EQ(a->scale(), 2.0f);
    EXPECT_EQ(b->scale(), 6.0f);
}
