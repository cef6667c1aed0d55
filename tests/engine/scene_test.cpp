// Scene changes: next-frame replace, the split-rows transition, end, configure.
#include "engine/core/menu.hpp"
#include "engine/core/transition.hpp"
#include "tests/engine/engine_test_util.hpp"
#include <string>
#include <vector>

using namespace df;
using enginetest::DrawTest;
using enginetest::EngineTest;

namespace {

// Writes its life events to a shared log, so one list shows the order across several layers. Each
// entry is added after the base class has done its part. The log pointer has no default target and
// must be set before the layer enters, which make() takes care of.
struct LifeLayer : Layer {
    std::vector<std::string>* log = nullptr;
    std::string name;
    int draws = 0;
    void onEnter() override {
        Layer::onEnter();
        log->push_back(name + ".enter");
    }
    void onExit() override {
        Layer::onExit();
        log->push_back(name + ".exit");
    }
    void cleanup() override {
        Layer::cleanup();
        log->push_back(name + ".cleanup");
    }
    bool onTouchBegan(Touch&) override {
        log->push_back(name + ".touch");
        // The touch is noted but not claimed.
        return false;
    }
    // Counts calls and paints nothing, so these layers leave no geometry or fills in the renderer.
    void draw(DrawContext&, const Affine&) override { ++draws; }
    static LifeLayer* make(std::vector<std::string>* log, const char* name) {
        auto* l = createNode<LifeLayer>();
        l->log = log;
        l->name = name;
        l->setTouchEnabled(true);
        return l;
    }
};

// The log outlives every layer: the engine shuts down (and the layers exit) before the fixture goes.
class SceneTest : public DrawTest {
  protected:
    std::vector<std::string> log;
};

} // namespace

TEST_F(SceneTest, ReplaceExitsTheOldSceneBeforeTheNewEntersAndDrawsOldUntilThen) {
    // The references keep both layers alive past their scenes, so the draw counts can still be
    // read after a has been cleaned up.
    Ref<LifeLayer> a = LifeLayer::make(&log, "a");
    Ref<LifeLayer> b = LifeLayer::make(&log, "b");
    sm().runWithScene(Scene::createWith(a));
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter"}));
    frames(1);
    sm().replaceScene(Scene::createWith(b));
    sm().drawScene(); // the frame in which it was asked still shows the old scene
    // One draw from frames(1) and one from drawScene(), which draws without carrying out the
    // pending replace.
    EXPECT_EQ(a->draws, 2);
    EXPECT_EQ(b->draws, 0);
    frames(1);
    // The old scene is exited and cleaned up before the new one enters, so the two never run side
    // by side.
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.exit", "a.cleanup", "b.enter"}));
    EXPECT_EQ(b->draws, 1);
    EXPECT_EQ(a->draws, 2);
}

TEST_F(SceneTest, SplitRowsTransitionRunsOverItsFramesWithoutInput) {
    Ref<LifeLayer> a = LifeLayer::make(&log, "a");
    sm().runWithScene(Scene::createWith(a));
    frames(1);
    log.clear();
    Ref<LifeLayer> b = LifeLayer::make(&log, "b"); // created (and reading its globals) when asked
    sm().replaceSceneWithSplitRows(Scene::createWith(b), 0.1f); // 6 frames
    EXPECT_EQ(sm().transition(), nullptr) << "starts with the next frame";
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        // A touch goes in on every frame of the slide. Both layers listen, so a delivered one
        // would show up in the log.
        sm().queueTouch(TouchPhase::Began, 1, Point(5, 5));
        sm().queueTouch(TouchPhase::Ended, 1, Point(5, 5));
        frames(1);
        ASSERT_NE(sm().transition(), nullptr) << "frame " << i;
        progress.push_back(sm().transition()->progress());
        EXPECT_EQ(sm().transition()->incoming(), b->parent());
        EXPECT_EQ(sm().transition()->outgoing(), a->parent());
    }
    // The first frame already counts as a step, so progress runs 1/6, 2/6 and so on up to 1, never
    // showing 0.
    EXPECT_NEAR(progress.front(), 1.0f / 6, 1e-5);
    EXPECT_NEAR(progress.back(), 1.0f, 1e-5);
    EXPECT_TRUE(log.empty()) << "no input, no enter or exit while the rows slide";
    EXPECT_EQ(b->draws, 6);
    // One ordinary frame plus six frames of three rows: 1 + 18 = 19. The incoming scene is drawn
    // once a frame.
    EXPECT_EQ(a->draws, 1 + 6 * SplitRowsTransition::kRows) << "the outgoing scene draws once per row";
    // Each row clipped to its band of the window.
    ASSERT_EQ(renderer.clips.size(), std::size_t(SplitRowsTransition::kRows + 1));
    EXPECT_EQ(renderer.clips[0], "0,0,800,160");
    EXPECT_EQ(renderer.clips[1], "0,160,800,160");
    EXPECT_EQ(renderer.clips[2], "0,320,800,160");
    EXPECT_EQ(renderer.clips[3], "none");
    // Even at full progress the old scene is still the running one; the swap waits for the next
    // frame.
    EXPECT_EQ(sm().runningScene(), a->parent());

    // Queued before the swap, yet it reaches b and not a: within a frame the scene change comes
    // before touch delivery.
    sm().queueTouch(TouchPhase::Began, 1, Point(5, 5));
    frames(1);
    EXPECT_EQ(sm().transition(), nullptr);
    EXPECT_EQ(sm().runningScene(), b->parent());
    EXPECT_EQ(log, (std::vector<std::string>{"a.exit", "a.cleanup", "b.enter", "b.touch"}));
}

TEST_F(DrawTest, RowsSlideApartEvenLeftOddRight) {
    addPicture("full.png", 800, 480);
    Sprite* pic = Sprite::create("full.png");
    // With the anchor in the corner, the picture's left edge is at x = 0, so the first vertex
    // shows the slide offset directly.
    pic->setAnchorPoint({0, 0});
    Layer* a = Layer::create();
    a->addChild(pic);
    sm().runWithScene(Scene::createWith(a));
    sm().replaceSceneWithSplitRows(Scene::create(), 0.5f); // 30 frames
    // Halfway through 30 frames the offset is 800 * 0.5 = 400. The drawScene() below repaints
    // without advancing the progress.
    frames(15);
    ASSERT_NE(sm().transition(), nullptr);
    EXPECT_NEAR(sm().transition()->progress(), 0.5f, 1e-5);
    sm().drawScene();
    // One piece per row, all from the outgoing picture, because the incoming scene is empty.
    ASSERT_EQ(renderer.geometry.size(), 3u);
    EXPECT_NEAR(renderer.geometry[0].vertices[0].x, -400, 1e-3) << "row 0 (top) to the left";
    EXPECT_NEAR(renderer.geometry[1].vertices[0].x, 400, 1e-3) << "row 1 to the right";
    EXPECT_NEAR(renderer.geometry[2].vertices[0].x, -400, 1e-3) << "row 2 to the left";
}

// Only 3 of 60 frames have passed when c is asked for. The slide is cut short, but b still enters,
// exits and is cleaned up before c enters, so no scene misses part of its life cycle.
TEST_F(SceneTest, ANewReplaceDuringATransitionFinishesItFirst) {
    sm().runWithScene(Scene::createWith(LifeLayer::make(&log, "a")));
    sm().replaceSceneWithSplitRows(Scene::createWith(LifeLayer::make(&log, "b")), 1.0f);
    frames(3);
    sm().replaceScene(Scene::createWith(LifeLayer::make(&log, "c")));
    frames(1);
    EXPECT_EQ(sm().transition(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.exit", "a.cleanup", "b.enter", "b.exit",
                                             "b.cleanup", "c.enter"}));
}

TEST_F(SceneTest, ReplaceSceneNowAndEnd) {
    sm().runWithScene(Scene::createWith(LifeLayer::make(&log, "a")));
    sm().replaceSceneNow(Scene::createWith(LifeLayer::make(&log, "b")));
    // No frame has run since the call, so the swap happened inside replaceSceneNow(). The same
    // holds for end() below, whose cleanup is already in the log.
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.exit", "a.cleanup", "b.enter"}));
    EXPECT_FALSE(sm().hasEnded());
    sm().end();
    EXPECT_TRUE(sm().hasEnded());
    EXPECT_EQ(sm().runningScene(), nullptr);
    EXPECT_EQ(log.back(), "b.cleanup");
    const auto f = sm().frameCount();
    frames(2); // frames after the end do nothing, but are counted
    EXPECT_EQ(sm().frameCount(), f + 2);
}

// Covers a pause asked before and after the replace, and with a transition in between. The pause
// must hold at first, be lifted when the new scene takes over, and work normally from then on.
TEST_F(SceneTest, APauseDoesNotOutliveTheSceneItWasAskedOn) {
    struct Case {
        const char* name;
        bool pauseBeforeReplace; // else after it, in the same frame
        bool splitRows;
    };
    const Case cases[] = {
        {"pause then replace", true, false},
        {"replace then pause", false, false},
        {"replace with split rows then pause", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case ends paused, so the next one has to start by lifting that.
        sm().resume();
        sm().replaceSceneNow(Scene::createWith(LifeLayer::make(&log, "a")));
        frames(1);
        Ref<LifeLayer> b = LifeLayer::make(&log, "b");
        int bTicks = 0;
        b->schedule(
            "tick", [&](float) { ++bTicks; }, 0);
        if (c.pauseBeforeReplace)
            sm().pause();
        if (c.splitRows)
            sm().replaceSceneWithSplitRows(Scene::createWith(b), 0.1f);
        else
            sm().replaceScene(Scene::createWith(b));
        if (!c.pauseBeforeReplace)
            sm().pause();
        EXPECT_TRUE(sm().isPaused()) << "until the replace takes effect";
        // Long enough for the slowest case: six frames of sliding, one for the swap, and a few
        // more for the timer to fire. It also shows that a pause does not hold up the transition.
        frames(12);
        EXPECT_FALSE(sm().isPaused());
        EXPECT_EQ(sm().runningScene()->children().front(), b.get());
        EXPECT_GT(bTicks, 0) << "the new scene's timers run";
        // A pause asked on the new scene holds.
        sm().pause();
        const int ticks = bTicks;
        frames(3);
        EXPECT_TRUE(sm().isPaused());
        EXPECT_EQ(bTicks, ticks);
        // The timer writes to bTicks, which goes out of scope here while b is still in the running
        // scene. Left scheduled, it would write to a dead variable on a later frame.
        b->unscheduleAll();
    }
}

// Leaves something behind in each area first: a timer, a touch listener, a missing name, a pause,
// a stopped animation, a queued key and counted frames. Otherwise the checks after configure()
// could pass on untouched defaults.
TEST_F(EngineTest, ConfigureStartsAfresh) {
    Layer* l = runLayer();
    l->schedule(
        "t", [](float) {}, 0);
    l->setTouchEnabled(true);
    sm().recordMissing("x.png");
    sm().pause();
    sm().stopAnimation();
    sm().queueBackKey();
    frames(3);
    sm().end();
    EngineConfig c;
    c.storePath = root() + "/other.txt";
    // The config is moved from, so the last check builds the expected path again instead of
    // reading c.
    sm().configure(std::move(c));
    EXPECT_EQ(sm().runningScene(), nullptr);
    EXPECT_EQ(sm().frameCount(), 0u);
    EXPECT_FALSE(sm().isPaused());
    EXPECT_TRUE(sm().isAnimating());
    EXPECT_FALSE(sm().hasEnded());
    EXPECT_TRUE(sm().missingAssets().empty());
    EXPECT_TRUE(sm().touchDispatcher().entries().empty());
    EXPECT_EQ(sm().textures().size(), 0u);
    EXPECT_EQ(sm().settings().path(), root() + "/other.txt");
}

// Ends the engine from inside touch delivery, while the menu and its item are still on the call
// stack.
TEST_F(EngineTest, EndFromAMenuHandlerIsSafe) {
    Layer* l = runLayer();
    auto* item = ImageMenuItem::createWithSprites(Sprite::create("q.png"), nullptr, nullptr, [&](Object*) {
        sm().end();
        l->setTag(5); // the layer is still alive until the frame ends
    });
    // An explicit size makes the touch area independent of the picture.
    item->setContentSize(Size(100, 100));
    l->addChild(Menu::createWithItem(item));
    // (400, 240) is the middle of the 800x480 design, so it names the same spot whether y is
    // counted up or down.
    sm().queueTouch(TouchPhase::Began, 1, Point(400, 240));
    sm().queueTouch(TouchPhase::Ended, 1, Point(400, 240));
    frames(1);
    // Also proves that the touch reached the item, since nothing else in this test calls end().
    EXPECT_TRUE(sm().hasEnded());
}
