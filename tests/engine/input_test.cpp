// Touch dispatch order, swallowing, menus, accelerometer and the back key.
#include "engine/core/action.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/transition.hpp"
#include "tests/engine/engine_test_util.hpp"
#include <string>
#include <vector>

using namespace df;
using enginetest::EngineTest;

namespace {

// Writes each touch phase it receives into a log shared between handlers, so one vector shows the
// order across all of them. claim is the answer to onTouchBegan and decides whether the later
// phases arrive. The log is borrowed and must outlive the handler.
struct Recorder : TouchHandler {
    std::string name;
    std::vector<std::string>* log;
    bool claim;
    Recorder(std::string n, std::vector<std::string>* l, bool c) : name(std::move(n)), log(l), claim(c) {}
    bool onTouchBegan(Touch&) override {
        log->push_back(name + ".began");
        return claim;
    }
    void onTouchMoved(Touch&) override { log->push_back(name + ".moved"); }
    void onTouchEnded(Touch&) override { log->push_back(name + ".ended"); }
};

// A layer that claims every touch and logs it.
struct TouchLayer : Layer {
    // Has to be set before the first touch arrives, because the callbacks use it without a null
    // check.
    std::vector<std::string>* log = nullptr;
    std::string name;
    int priority = 0;
    bool swallow = false;
    // Reads priority and swallow at the moment of registration, so a test must set them before the
    // layer enters the running scene or has touch switched on there.
    void registerWithTouchDispatcher() override {
        engine().touchDispatcher().addTargetedHandler(this, priority, swallow);
    }
    bool onTouchBegan(Touch& t) override {
        log->push_back(name + ".began@" + std::to_string(int(t.location.x)));
        return true;
    }
    void onTouchMoved(Touch& t) override {
        log->push_back(name + ".moved from " + std::to_string(int(t.startLocation.x)));
    }
    void onTouchEnded(Touch&) override { log->push_back(name + ".ended"); }
    // The new layer is not in a running scene yet, so switching touch on here just marks it;
    // registration follows when it enters. The log must outlive the layer.
    static TouchLayer* make(std::vector<std::string>* log, std::string name) {
        auto* l = createNode<TouchLayer>();
        l->log = log;
        l->name = std::move(name);
        l->setTouchEnabled(true);
        return l;
    }
};

// Sets the size by hand after creation, so the touch area is w x h whatever the picture measures.
ImageMenuItem* button(float w, float h, MenuHandler handler) {
    auto* item =
        ImageMenuItem::createWithSprites(Sprite::create("missing.png"), nullptr, nullptr, std::move(handler));
    item->setContentSize(Size(w, h));
    return item;
}

} // namespace

// Sends one Began and one Ended to handlers that differ in priority, swallowing and claiming, then
// compares the whole log. Handlers are added in table order, which is what decides between equal
// priorities.
TEST(TouchDispatcher, LowerPriorityFirstAndLaterRegisteredFirstAmongEquals) {
    struct Case {
        const char* name;
        std::vector<std::tuple<const char*, int, bool, bool>> handlers; // name, priority, swallows, claims
        std::vector<std::string> expected;                              // began, then ended
    };
    // In the swallowing case x is asked first at -200 and declines, then menu at -128 claims and
    // swallows, so low at 0 hears nothing and menu alone gets the end. Swallowing takes effect
    // just when the handler also claims, as the case after it shows.
    const Case cases[] = {
        {"priorities",
         {{"a", 0, false, false}, {"b", -10, false, false}, {"c", 5, false, false}},
         {"b.began", "a.began", "c.began"}},
        {"equal priorities: later first",
         {{"a", 0, false, false}, {"b", 0, false, false}, {"c", 0, false, false}},
         {"c.began", "b.began", "a.began"}},
        {"swallowing claim hides the touch",
         {{"low", 0, false, true}, {"menu", -128, true, true}, {"x", -200, false, false}},
         {"x.began", "menu.began", "menu.ended"}},
        {"swallowing handler that declines passes it on",
         {{"low", 0, false, true}, {"menu", -128, true, false}},
         {"menu.began", "low.began", "low.ended"}},
        {"non-swallowing claimers all get it",
         {{"a", 0, false, true}, {"b", 1, false, true}},
         {"a.began", "b.began", "a.ended", "b.ended"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        // The dispatcher is given raw pointers. Separate allocations keep them valid while the
        // vector grows, and declaring the vector before the dispatcher makes the handlers outlive
        // it.
        std::vector<std::unique_ptr<Recorder>> hs;
        TouchDispatcher d;
        for (const auto& [n, prio, swallows, claims] : c.handlers) {
            hs.push_back(std::make_unique<Recorder>(n, &log, claims));
            d.addTargetedHandler(hs.back().get(), prio, swallows);
        }
        // Both calls carry touch id 1, which ties the end to the handlers that claimed the
        // beginning.
        d.dispatch(TouchPhase::Began, Touch{1, {5, 5}, {}});
        d.dispatch(TouchPhase::Ended, Touch{1, {5, 5}, {}});
        EXPECT_EQ(log, c.expected);
    }
}

// Claims are kept per touch id. b is asked first, as the later of two equals, but declines and
// hears no more. a claims finger 1, so a move of finger 2, a move of finger 3 that never began and
// a second end of finger 1 all reach nobody.
TEST(TouchDispatcher, OnlyClaimersGetMovesAndEndsPerFinger) {
    std::vector<std::string> log;
    Recorder a("a", &log, true), b("b", &log, false);
    TouchDispatcher d;
    d.addTargetedHandler(&a, 0, false);
    d.addTargetedHandler(&b, 0, false);
    d.dispatch(TouchPhase::Moved, Touch{3, {}, {}}); // never began: nobody
    d.dispatch(TouchPhase::Began, Touch{1, {}, {}});
    d.dispatch(TouchPhase::Moved, Touch{1, {}, {}});
    d.dispatch(TouchPhase::Moved, Touch{2, {}, {}}); // another finger, not claimed
    d.dispatch(TouchPhase::Ended, Touch{1, {}, {}});
    d.dispatch(TouchPhase::Ended, Touch{1, {}, {}}); // already ended
    EXPECT_EQ(log, (std::vector<std::string>{"b.began", "a.began", "a.moved", "a.ended"}));
}

// The remover has the lowest priority value and runs first, taking out itself and a handler still
// waiting its turn. The one between them must still be asked.
TEST(TouchDispatcher, RemovalDuringDispatchIsSafe) {
    std::vector<std::string> log;
    TouchDispatcher d;
    struct Remover : Recorder {
        TouchDispatcher* d;
        std::vector<TouchHandler*> victims;
        using Recorder::Recorder;
        // Returns its claim after it has been unregistered. That claim must not bring it back, so
        // the log holds no "remover.ended".
        bool onTouchBegan(Touch& t) override {
            for (auto* v : victims)
                d->removeHandler(v);
            d->removeHandler(this);
            return Recorder::onTouchBegan(t);
        }
    };
    Recorder later("later", &log, true), other("other", &log, false);
    Remover r("remover", &log, true);
    // The inherited constructors leave d unset, so it has to be assigned before the first
    // dispatch.
    r.d = &d;
    r.victims = {&later};
    d.addTargetedHandler(&later, 10, false);
    d.addTargetedHandler(&other, 5, false);
    d.addTargetedHandler(&r, 0, false);
    d.dispatch(TouchPhase::Began, Touch{1, {}, {}});
    d.dispatch(TouchPhase::Ended, Touch{1, {}, {}});
    EXPECT_EQ(log, (std::vector<std::string>{"remover.began", "other.began"}));
    EXPECT_FALSE(d.hasHandler(&r));
    EXPECT_FALSE(d.hasHandler(&later));
    EXPECT_TRUE(d.hasHandler(&other));
}

// Builds the whole tree before attaching it, so that registration can be seen to happen on
// entering the running scene. The touches then check the order between a menu, its layer and a
// nested layer.
TEST_F(EngineTest, LayerMenusAreAskedBeforeTheLayerAndRegisterOnEnter) {
    std::vector<std::string> log;
    Layer* base = runLayer();
    TouchLayer* layer = TouchLayer::make(&log, "layer");
    Menu* menu = Menu::createWithItem(button(100, 100, [&](Object*) { log.push_back("item"); }));
    layer->addChild(menu, 1);
    TouchLayer* inner = TouchLayer::make(&log, "inner"); // same priority, child: registered later
    layer->addChild(inner);
    // Touch is already enabled by make(), yet nothing is registered while the layer is outside the
    // running scene.
    EXPECT_FALSE(sm().touchDispatcher().hasHandler(layer));
    base->addChild(layer);
    EXPECT_TRUE(sm().touchDispatcher().hasHandler(layer));
    EXPECT_TRUE(sm().touchDispatcher().hasHandler(menu));
    // Off the button: the menu declines, the inner layer (registered after its parent) is asked first.
    sm().queueTouch(TouchPhase::Began, 1, Point(10, 10));
    sm().queueTouch(TouchPhase::Moved, 1, Point(20, 10));
    sm().queueTouch(TouchPhase::Ended, 1, Point(20, 10));
    // Queued input is delivered when a frame runs. All three phases go through in this one frame,
    // in the order they were queued.
    frames(1);
    // The finger moved to x = 20, but the moves report 10: startLocation keeps the point where the
    // touch began.
    EXPECT_EQ(log, (std::vector<std::string>{"inner.began@10", "layer.began@10", "inner.moved from 10",
                                             "layer.moved from 10", "inner.ended", "layer.ended"}));
    log.clear();
    // On the button (centred on the menu's default position, the screen centre): the menu swallows.
    sm().queueTouch(TouchPhase::Began, 1, Point(400, 240));
    sm().queueTouch(TouchPhase::Ended, 1, Point(400, 240));
    frames(1);
    // Both layers claim any touch they are offered, so a log with just the item proves that
    // neither was asked.
    EXPECT_EQ(log, (std::vector<std::string>{"item"}));
    log.clear();
    // Removing the layer must also unregister the menu inside it, or the dispatcher would keep a
    // pointer to a node that has left the scene.
    base->removeChild(layer);
    EXPECT_FALSE(sm().touchDispatcher().hasHandler(layer));
    EXPECT_FALSE(sm().touchDispatcher().hasHandler(menu));
}

// The layer is made without make() so that it enters with touch off. Each later change of the flag
// must then act immediately, with no frame in between.
TEST_F(EngineTest, SetTouchEnabledWhileRunningRegistersAtOnce) {
    std::vector<std::string> log;
    Layer* base = runLayer();
    auto* l = createNode<TouchLayer>();
    l->log = &log;
    l->name = "l";
    base->addChild(l);
    EXPECT_FALSE(sm().touchDispatcher().hasHandler(l));
    l->setTouchEnabled(true);
    EXPECT_TRUE(sm().touchDispatcher().hasHandler(l));
    l->setTouchEnabled(false);
    EXPECT_FALSE(sm().touchDispatcher().hasHandler(l));
}

// Applies one change per case to the same menu and sends the same tap. A layer behind the menu
// reveals whether the tap was swallowed or passed on.
TEST_F(EngineTest, MenuClaimsOnlyEnabledVisibleItems) {
    struct Case {
        const char* name;
        std::function<void(Menu*, MenuItem*, Node*)> arrange;
        bool activates;
    };
    // The tap lands 10 units off the menu's centre on each axis. A 40 x 40 item reaches 20 and is
    // hit. A 4 x 4 item reaches 2 and would miss, but scaled by 10 it reaches 20 again. Moved by
    // 200, the item spans x from 280 to 320, far from the tap at 110.
    const Case cases[] = {
        {"plain", [](Menu*, MenuItem*, Node*) {}, true},
        {"item disabled", [](Menu*, MenuItem* i, Node*) { i->setEnabled(false); }, false},
        {"item hidden", [](Menu*, MenuItem* i, Node*) { i->setVisible(false); }, false},
        {"menu disabled", [](Menu* m, MenuItem*, Node*) { m->setEnabled(false); }, false},
        {"menu hidden", [](Menu* m, MenuItem*, Node*) { m->setVisible(false); }, false},
        {"ancestor hidden", [](Menu*, MenuItem*, Node* holder) { holder->setVisible(false); }, false},
        {"touch beside the item", [](Menu*, MenuItem* i, Node*) { i->setPosition(200, 0); }, false},
        {"scaled item grows its hit area",
         [](Menu*, MenuItem* i, Node*) {
             i->setContentSize(Size(4, 4));
             i->setScale(10);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh layer for each case keeps the disabled and hidden nodes of one case out of the
        // next.
        Layer* base = runLayer();
        Node* holder = Node::create();
        base->addChild(holder);
        int activations = 0;
        // The handler captures item by reference while item is still being initialised. This works
        // because the handler runs later, when the touch ends and the pointer has its value.
        MenuItem* item = button(40, 40, [&](Object* sender) {
            ++activations;
            EXPECT_EQ(sender, item);
        });
        Menu* menu = Menu::createWithItem(item);
        menu->setPosition(100, 100);
        holder->addChild(menu, 1);
        c.arrange(menu, item, holder);
        // A low layer behind that would take what the menu does not.
        std::vector<std::string> log;
        TouchLayer* behind = TouchLayer::make(&log, "behind");
        base->addChild(behind, -1);
        sm().queueTouch(TouchPhase::Began, 1, Point(110, 90));
        sm().queueTouch(TouchPhase::Ended, 1, Point(110, 90));
        frames(1);
        EXPECT_EQ(activations, c.activates ? 1 : 0);
        EXPECT_EQ(log.empty(), c.activates) << "a claimed touch is swallowed, a declined one passes";
    }
}

// Follows one finger that leaves the item and ends outside, then another that leaves, returns and
// ends inside. The selected state and the visible sprite have to follow the finger, and the
// handler runs just for the second.
TEST_F(EngineTest, MenuItemActivatesOnEndAndShowsPressedWhileHeld) {
    Layer* base = runLayer();
    int activations = 0;
    Sprite* normal = Sprite::create("n.png");
    Sprite* pressed = Sprite::create("p.png");
    auto* item = ImageMenuItem::createWithSprites(normal, pressed, nullptr, [&](Object*) { ++activations; });
    item->setContentSize(Size(50, 50));
    Menu* menu = Menu::createWithItem(item);
    menu->setPosition(200, 200);
    base->addChild(menu);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());

    sm().queueTouch(TouchPhase::Began, 1, Point(200, 200));
    frames(1);
    EXPECT_EQ(activations, 0) << "not on touch down";
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    sm().queueTouch(TouchPhase::Moved, 1, Point(400, 400)); // slides off
    frames(1);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(normal->isVisible());
    sm().queueTouch(TouchPhase::Ended, 1, Point(400, 400));
    frames(1);
    EXPECT_EQ(activations, 0) << "ends off the item";

    // The item covers 175 to 225 on both axes, so this touch starts inside, leaves at x = 500 and
    // is back inside at 205. The claim must survive the time spent outside.
    sm().queueTouch(TouchPhase::Began, 2, Point(210, 190));
    sm().queueTouch(TouchPhase::Moved, 2, Point(500, 190));
    sm().queueTouch(TouchPhase::Moved, 2, Point(205, 205)); // and back on
    sm().queueTouch(TouchPhase::Ended, 2, Point(205, 205));
    frames(1);
    EXPECT_EQ(activations, 1);
    EXPECT_FALSE(item->isSelected());
}

// The handler takes apart the tree it is called from, while the menu is still busy with the touch.
// The item and menu therefore have to stay alive until the call has returned.
TEST_F(EngineTest, HandlerMayRemoveItsOwnMenuLayerAndScene) {
    Layer* base = runLayer();
    Layer* dialog = Layer::create();
    base->addChild(dialog);
    int activations = 0;
    Menu* menu = Menu::createWithItem(button(40, 40, [&](Object*) {
        ++activations;
        dialog->removeFromParent(true); // the dialog, its menu and the item go away
        sm().replaceSceneNow(Scene::create());
    }));
    dialog->addChild(menu);
    sm().queueTouch(TouchPhase::Began, 1, Point(400, 240));
    sm().queueTouch(TouchPhase::Ended, 1, Point(400, 240));
    frames(2);
    EXPECT_EQ(activations, 1);
    // The new scene was created empty, so a count of zero shows that it has taken over from the
    // one holding the base layer.
    EXPECT_EQ(sm().runningScene()->childCount(), 0);
}

// Layers with different combinations of the two flags share one log, which shows who received each
// input and in what order.
TEST_F(EngineTest, AccelerometerAndBackKeyReachEnabledRunningLayers) {
    struct Sensing : Layer {
        std::vector<std::string>* log;
        std::string name;
        void onAccelerometer(double x, double y, double) override {
            // Scales by ten and cuts to a whole number, so 0.6 and -0.3 are logged as "6,-3"
            // without long decimals.
            log->push_back(name + " tilt " + std::to_string(int(x * 10)) + "," + std::to_string(int(y * 10)));
        }
        void onBackKey() override { log->push_back(name + " back"); }
    };
    std::vector<std::string> log;
    Layer* base = runLayer();
    auto make = [&](const char* name, bool accel, bool back) {
        auto* l = createNode<Sensing>();
        l->log = &log;
        l->name = name;
        l->setAccelerometerEnabled(accel);
        l->setBackKeyEnabled(back);
        return l;
    };
    base->addChild(make("both", true, true));
    base->addChild(make("tilt", true, false));
    base->addChild(make("back", false, true));
    // No parent holds this layer, so the Ref keeps it alive through the frames. It has both inputs
    // enabled, which leaves being off the stage as the reason it hears nothing.
    Ref<Sensing> off = make("off-stage", true, true); // not in the running scene
    sm().queueAccelerometer(0.6, -0.3, 0);
    sm().queueBackKey();
    frames(1);
    // Every tilt layer reads the tilt; the back key goes to the topmost back layer alone, so a
    // dialog's back does not also act on the screen under it.
    EXPECT_EQ(log, (std::vector<std::string>{"both tilt 6,-3", "tilt tilt 6,-3", "back back"}));
    log.clear();
    sm().pause(); // input still flows while paused
    sm().queueBackKey();
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"back back"}));
    log.clear();
    // The last child is the layer named "back". With its flag off, the key passes over "tilt",
    // which never enabled it, and reaches "both".
    static_cast<Layer*>(base->children().back())->setBackKeyEnabled(false);
    sm().queueBackKey();
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"both back"})) << "the next one down takes it";
}

// Looks up an item by its normal picture's name, then switches off the item, its menu and its
// layer in turn. Each is switched back on before the next, so each null result has one cause.
TEST_F(EngineTest, FindPressableItemAndItsCentre) {
    Layer* base = runLayer();
    Menu* menu = Menu::create();
    menu->setPosition(0, 0);
    base->addChild(menu, 1);
    auto* a = ImageMenuItem::create("btn/a.png", "btn/a_down.png", nullptr);
    a->setContentSize(Size(20, 10));
    a->setPosition(100, 50);
    menu->addChild(a);
    EXPECT_EQ(a->pictureName(), "btn/a.png");
    EXPECT_EQ(findPressableItem(sm().runningScene(), "btn/a.png"), a);
    // With the menu at the origin, the item's position is also its place on the screen. The result
    // is (100, 50), the middle of the 20 x 10 item and not a corner.
    const Point c = itemCentreOnScreen(a);
    EXPECT_NEAR(c.x, 100, 1e-4);
    EXPECT_NEAR(c.y, 50, 1e-4);
    a->setEnabled(false);
    EXPECT_EQ(findPressableItem(sm().runningScene(), "btn/a.png"), nullptr);
    a->setEnabled(true);
    menu->setEnabled(false);
    EXPECT_EQ(findPressableItem(sm().runningScene(), "btn/a.png"), nullptr);
    menu->setEnabled(true);
    base->setVisible(false);
    EXPECT_EQ(findPressableItem(sm().runningScene(), "btn/a.png"), nullptr);
    EXPECT_EQ(findPressableItem(sm().runningScene(), "nothing.png"), nullptr);
}

// The default font is shared by the whole process, so the old values are saved first and put back
// at the end. The checks are EXPECT, which carry on after a failure, so the restoring lines are
// still reached.
TEST_F(EngineTest, TextItemsUseTheProcessWideDefaultFont) {
    const std::string oldName = TextMenuItem::defaultFontName();
    const float oldSize = TextMenuItem::defaultFontSize();
    TextMenuItem::setDefaultFontName("Test Font");
    TextMenuItem::setDefaultFontSize(26);
    TextMenuItem* item = TextMenuItem::create("Hello");
    EXPECT_EQ(item->label()->fontName(), "Test Font");
    EXPECT_EQ(item->label()->fontSize(), 26);
    EXPECT_EQ(item->string(), "Hello");
    EXPECT_GT(item->contentSize().width, 0);
    EXPECT_EQ(item->contentSize(), item->label()->contentSize());
    item->setColor(Color3B{1, 2, 3});
    EXPECT_EQ(item->label()->color(), (Color3B{1, 2, 3}));
    item->setEnabled(false);
    // Greying changes the label's colour but must not lose the one that was set, since enabling
    // the item again brings back 1, 2, 3.
    EXPECT_NE(item->label()->color(), (Color3B{1, 2, 3})) << "disabled text is greyed";
    item->setEnabled(true);
    EXPECT_EQ(item->label()->color(), (Color3B{1, 2, 3}));
    TextMenuItem::setDefaultFontName(oldName);
    TextMenuItem::setDefaultFontSize(oldSize);
}

// Without a text renderer, a label's size is estimated as 0.6 of the font size per character and
// one font size per line. "abcd" at 20 gives 0.6 * 20 * 4 = 48 by 20.
TEST_F(EngineTest, LabelSizeEstimateWithoutTextRenderer) {
    EngineConfig c;
    c.storePath = root() + "/s2.txt";
    sm().configure(std::move(c)); // no media at all
    Label* l = Label::create(LabelOptions{.text = "abcd", .size = 20});
    EXPECT_NEAR(l->contentSize().width, 0.6f * 20 * 4, 1e-4);
    EXPECT_EQ(l->contentSize().height, 20);
    // The longest line sets the width and the number of lines the height: six characters give 72,
    // two lines give 40. The line break itself adds no width.
    l->setString("ab\nabcdef");
    EXPECT_NEAR(l->contentSize().width, 0.6f * 20 * 6, 1e-4);
    EXPECT_EQ(l->contentSize().height, 40);
}
