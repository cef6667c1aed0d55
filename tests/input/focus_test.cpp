// The focus over the menus: nearest item per direction, what counts as focusable, the first key
// bringing the focus up, a press through the touch path, a touch hiding it, and its ring.
#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "tests/support/test_support.hpp"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using df::KeyAction;
using df::Point;

namespace {

// The layouts are what the game's screens look like: a row, a column, a grid and a scatter.
TEST(FocusDirection, NearestItemPerDirectionOrNoneAtTheEdge) {
    const std::vector<Point> row = {{100, 200}, {300, 200}, {500, 200}};
    const std::vector<Point> column = {{400, 400}, {400, 300}, {400, 100}};
    // The main menu: two campaign buttons, three small buttons below, two icons top right.
    const std::vector<Point> mainMenu = {{270, 170}, {520, 170}, {214, 84}, {327, 84},
                                         {582, 84},  {693, 443}, {755, 443}};
    struct Case {
        const char* name;
        const std::vector<Point>* items;
        Point from;
        KeyAction dir;
        int expected; // index into items, -1: none that way
    };
    const Case cases[] = {
        {"row: right neighbour", &row, {100, 200}, KeyAction::Right, 1},
        {"row: left neighbour", &row, {500, 200}, KeyAction::Left, 1},
        {"row: stops at the right edge, no wrap", &row, {500, 200}, KeyAction::Right, -1},
        {"row: stops at the left edge, no wrap", &row, {100, 200}, KeyAction::Left, -1},
        {"row: nothing above", &row, {300, 200}, KeyAction::Up, -1},
        {"column: down is the nearest below", &column, {400, 400}, KeyAction::Down, 1},
        {"column: up from the bottom", &column, {400, 100}, KeyAction::Up, 1},
        {"main menu: the row's neighbour beats the nearer button below",
         &mainMenu,
         {270, 170},
         KeyAction::Right,
         1},
        {"main menu: down from Classic is the button below it", &mainMenu, {270, 170}, KeyAction::Down, 2},
        {"main menu: up from Evolution reaches the music icon", &mainMenu, {520, 170}, KeyAction::Up, 5},
        {"main menu: up from Exit is Evolution, not the far icon", &mainMenu, {582, 84}, KeyAction::Up, 1},
        {"main menu: right from Exit falls back to the icon up the side",
         &mainMenu,
         {582, 84},
         KeyAction::Right,
         5},
        {"main menu: left from Help: nothing", &mainMenu, {214, 84}, KeyAction::Left, -1},
        {"level within half a unit is no step", &row, {300.3f, 200}, KeyAction::Left, 0},
        {"a press is no direction", &row, {100, 200}, KeyAction::Press, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(df::nearestInDirection(c.from, c.dir, *c.items), c.expected);
    }
}

class FocusTest : public dftest::EngineFixture {
  protected:
    struct Button {
        df::ImageMenuItem* item;
        df::Menu* menu;
    };
    // One menu per button, as the game's screens make them; `log` gets the button's name on a press.
    Button add(df::Layer* layer, const std::string& name, Point at) {
        auto* item = df::ImageMenuItem::createWithSprites(df::Sprite::create("missing.png"), nullptr, nullptr,
                                                          [this, name](df::Object*) { log.push_back(name); });
        item->setContentSize(df::Size(60, 40));
        df::Menu* menu = df::Menu::createWithItem(item);
        menu->setPosition(at);
        layer->addChild(menu);
        return {item, menu};
    }
    void key(df::Key k) {
        sm().queueKey(k, true);
        frames(1);
        sm().queueKey(k, false);
        frames(1);
    }
    std::string focused() {
        df::Node* n = sm().focus().node();
        return n ? names[n] : std::string("(hidden)");
    }
    std::vector<std::string> log;
    std::map<df::Node*, std::string> names;
};

TEST_F(FocusTest, DisabledHiddenAndDisabledMenusAreSkipped) {
    df::Layer* layer = run(df::Layer::create());
    // A 3 x 3 grid, 100 units apart.
    Button grid[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const std::string name = std::string(1, char('a' + r)) + std::to_string(c + 1);
            grid[r][c] = add(layer, name, {float(200 + 100 * c), float(400 - 100 * r)});
            names[grid[r][c].item] = name;
        }
    grid[0][1].item->setEnabled(false); // a2: disabled item
    grid[1][1].item->setVisible(false); // b2: hidden item
    grid[2][1].menu->setEnabled(false); // c2: disabled menu
    grid[1][2].menu->setVisible(false); // b3: hidden menu
    frames(1);

    struct Move {
        df::Key key;
        const char* expected;
    };
    const Move moves[] = {
        {df::Key::Down, "a1"},  // the first key only brings the focus up, on the first item
        {df::Key::Right, "a3"}, // a2 is disabled
        {df::Key::Right, "a3"}, // the edge: it stays
        {df::Key::Down, "c3"},  // b3's menu is hidden
        {df::Key::A, "c1"},     // A is left; c2's menu is disabled
        {df::Key::W, "b1"},     // W is up
        {df::Key::D, "a3"},     // b2 and b3 are hidden: the nearest to the right is up the side
        {df::Key::PadDown, "c3"}, {df::Key::PadLeft, "c1"},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.expected);
        key(m.key);
        EXPECT_EQ(focused(), m.expected);
    }
    EXPECT_TRUE(log.empty()) << "moving presses nothing";
}

TEST_F(FocusTest, ReturnPressesThroughTheMenuAndATouchHidesTheFocus) {
    df::Layer* layer = run(df::Layer::create());
    Button left = add(layer, "left", {200, 240});
    Button right = add(layer, "right", {600, 240});
    names[left.item] = "left";
    names[right.item] = "right";
    frames(1);
    EXPECT_EQ(focused(), "(hidden)");
    key(df::Key::Return); // brings the focus up, presses nothing
    EXPECT_EQ(focused(), "left");
    EXPECT_TRUE(log.empty());
    key(df::Key::Right);
    key(df::Key::Space);
    key(df::Key::PadA);
    EXPECT_EQ(log, (std::vector<std::string>{"right", "right"}));

    // A finger on the other button: the focus hides, the touch does what it always did.
    tap(200, 240);
    EXPECT_EQ(focused(), "(hidden)");
    EXPECT_EQ(log.back(), "left");
    key(df::Key::Return); // up again where it was
    EXPECT_EQ(focused(), "right");
    EXPECT_EQ(log.size(), 3u);

    // A finger held on a button blocks a key press on the same menu until it lifts.
    sm().queuePointerMoved();
    frames(1);
    EXPECT_EQ(focused(), "(hidden)");
}

TEST_F(FocusTest, ABrokenFocusMovesToTheDefaultAndEscapeIsTheBackKey) {
    struct Back : df::Layer {
        int backs = 0;
        df::Node* preferred = nullptr;
        void onBackKey() override { ++backs; }
        df::Node* defaultFocus() override { return preferred; }
    };
    auto* layer = df::createNode<Back>();
    run(layer);
    layer->setBackKeyEnabled(true);
    layer->setKeyboardEnabled(true);
    Button first = add(layer, "first", {200, 240});
    Button second = add(layer, "second", {600, 240});
    names[first.item] = "first";
    names[second.item] = "second";
    layer->preferred = second.item;
    frames(1);
    key(df::Key::Down);
    EXPECT_EQ(focused(), "second") << "the layer's default wins over the first item";
    second.item->setEnabled(false);
    frames(1);
    EXPECT_EQ(focused(), "first") << "a disabled default gives way to the first item";
    key(df::Key::Escape);
    key(df::Key::PadB);
    EXPECT_EQ(layer->backs, 2);
    EXPECT_TRUE(log.empty());
}

TEST(FocusStick, StepsOnceEachTimeItLeavesTheMiddle) {
    df::MenuFocus focus;
    struct Reading {
        float x, y;
        KeyAction expected;
    };
    const Reading readings[] = {
        {0.1f, 0, KeyAction::None},     {0.6f, 0.1f, KeyAction::Right}, {0.9f, 0, KeyAction::None},
        {0.4f, 0, KeyAction::None},     {0.7f, 0, KeyAction::None}, // not back inside 0.3 yet
        {0, 0, KeyAction::None},        {0, -0.8f, KeyAction::Down},    {-0.2f, 0.1f, KeyAction::None},
        {-0.9f, 0.3f, KeyAction::Left},
    };
    int i = 0;
    for (const Reading& r : readings) {
        SCOPED_TRACE("reading " + std::to_string(++i));
        EXPECT_EQ(focus.stickStep(r.x, r.y), r.expected);
    }
}

} // namespace

namespace {

class FocusRingTest : public dftest::DrawingFixture {};

TEST_F(FocusRingTest, TheRingIsDrawnAroundTheFocusedItemOnlyWhileShown) {
    df::Layer* layer = run(df::ColorLayer::create(df::Color4B{0, 0, 40, 255}));
    auto* item = df::ImageMenuItem::createWithSprites(df::Sprite::create("missing.png"), nullptr, nullptr,
                                                      [](df::Object*) {});
    item->setContentSize(df::Size(60, 40));
    df::Menu* menu = df::Menu::createWithItem(item);
    menu->setPosition(400, 240);
    layer->addChild(menu);
    frames(1);
    // Just outside the item's right edge (x 430), on its middle row, and well away from it.
    auto brightness = [this](int x, int y) {
        const df::Color4B p = pixel(x, y);
        return int(p.r) + int(p.g) + int(p.b);
    };
    drawNow();
    const int before = brightness(436, 240);
    sm().queueKey(df::Key::Down, true);
    frames(1);
    drawNow();
    EXPECT_GT(brightness(436, 240), before + 300) << "a bright ring just outside the item";
    EXPECT_LT(brightness(300, 100), 100) << "nothing far from it";
    sm().queueTouch(df::TouchPhase::Began, 0, {100, 100});
    frames(1);
    drawNow();
    EXPECT_EQ(brightness(436, 240), before) << "a touch hides it";
}

} // namespace
