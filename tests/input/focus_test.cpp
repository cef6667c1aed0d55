// The focus over the menus: nearest item per direction, what counts as focusable, the first key
// bringing the focus up, a press through the touch path, a touch hiding it, and its ring.
#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "tests/support/test_support.hpp"
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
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

// The weight of the distance across the direction and the ties, in rows where any other weight,
// cone or tie rule gives another answer.
TEST(FocusDirection, AcrossWeighsTwiceAlongAndTiesGoToTheFirstInTreeOrder) {
    struct Case {
        const char* name;
        std::vector<Point> items;
        KeyAction dir;
        int expected;
    };
    const Case cases[] = {
        // (10, 2) scores 14 against (15, 0)'s 15; across weighing 3 would make it 16.
        {"a little across beats further along", {{10, 2}, {15, 0}}, KeyAction::Right, 0},
        // (10, 4) scores 18 against 17; across weighing 1 would make it 14.
        {"more across loses to further along", {{10, 4}, {17, 0}}, KeyAction::Right, 1},
        {"the same on the other side", {{-17, 0}, {-10, -4}}, KeyAction::Left, 0},
        {"up: across is x", {{4, 10}, {0, 17}}, KeyAction::Up, 1},
        {"down: across is x", {{-2, -10}, {0, -15}}, KeyAction::Down, 0},
        {"a tie goes to the first", {{10, 3}, {10, -3}}, KeyAction::Right, 0},
        {"a tie goes to the first, either order", {{10, -3}, {10, 3}, {10, 3}}, KeyAction::Right, 0},
        {"a tie across the sides of a column", {{3, -10}, {-3, -10}}, KeyAction::Down, 0},
        // On the cone's edge (across equal to along) is in it: (10, 10) scores 30 but wins.
        {"the cone's edge is inside", {{10, 10}, {1, 1.01f}}, KeyAction::Right, 0},
        {"just outside the cone loses to any inside", {{10, 10.01f}, {30, 29}}, KeyAction::Right, 1},
        {"outside the cone, the lower score", {{2, 9}, {3, 7}}, KeyAction::Right, 1},
        {"half a unit along is a step", {{0.5f, 0}}, KeyAction::Right, 0},
        {"less than half a unit is not", {{0.49f, 0}, {-3, 0}}, KeyAction::Right, -1},
        {"straight across is no step", {{0, 5}}, KeyAction::Right, -1},
        {"nothing to choose from", {}, KeyAction::Up, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(df::nearestInDirection({0, 0}, c.dir, c.items), c.expected);
    }
}

// Generated scatters against the rule written out the slow way: rank every candidate by (outside
// the cone, along + 2 x across, place in the list) and take the first.
TEST(FocusDirection, GeneratedScattersAgreeWithTheRuleRankedInFull) {
    std::uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % std::uint32_t(range));
    };
    const KeyAction dirs[] = {KeyAction::Up, KeyAction::Down, KeyAction::Left, KeyAction::Right};
    for (int layout = 0; layout < 400; ++layout) {
        std::vector<Point> items;
        const int n = next(9);
        // A coarse grid makes ties, cone edges and level items common.
        for (int i = 0; i < n; ++i)
            items.push_back({float(next(9) - 4) * 10, float(next(9) - 4) * 10});
        const Point from{float(next(3) - 1) * 10, float(next(3) - 1) * 10};
        for (KeyAction dir : dirs) {
            int best = -1;
            std::tuple<bool, float, int> bestRank;
            for (int i = 0; i < n; ++i) {
                const float dx = items[std::size_t(i)].x - from.x, dy = items[std::size_t(i)].y - from.y;
                const float along = dir == KeyAction::Up     ? dy
                                    : dir == KeyAction::Down ? -dy
                                    : dir == KeyAction::Left ? -dx
                                                             : dx;
                const float across = std::abs(dir == KeyAction::Up || dir == KeyAction::Down ? dx : dy);
                if (along < 0.5f)
                    continue;
                const std::tuple<bool, float, int> rank{across > along, along + 2 * across, i};
                if (best < 0 || rank < bestRank)
                    best = i, bestRank = rank;
            }
            SCOPED_TRACE(::testing::Message() << "layout " << layout << " direction " << int(dir));
            ASSERT_EQ(df::nearestInDirection(from, dir, items), best);
        }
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

// Layouts of real buttons in every state a screen puts them in, stepped by keys: what cannot be
// pressed is passed over wherever it sits, and the weights and ties hold through the menus.
// Long on purpose: one table of layouts, each stepped by the same keys.
TEST_F(FocusTest, KeyStepsOverLayoutsPassOverWhatCannotBePressed) {
    enum State { Usable, Disabled, Hidden, MenuDisabled, MenuHidden, ParentHidden, NoHandler };
    struct Place {
        const char* name;
        Point at;
        State state;
    };
    struct Step {
        df::Key key;
        const char* expected;
    };
    struct Layout {
        const char* what;
        std::vector<Place> places;
        const char* start;
        std::vector<Step> steps;
    };
    const Layout layouts[] = {
        {"a row with one of each state between the ends",
         {{"a", {100, 240}, Usable},
          {"b", {200, 240}, Disabled},
          {"c", {300, 240}, Hidden},
          {"d", {400, 240}, MenuDisabled},
          {"e", {500, 240}, MenuHidden},
          {"f", {600, 240}, ParentHidden},
          {"g", {650, 240}, NoHandler},
          {"h", {700, 240}, Usable}},
         "a",
         {{df::Key::Right, "h"}, {df::Key::Right, "h"}, {df::Key::Left, "a"}, {df::Key::Up, "a"}}},
        {"the only one above is hidden: up falls to nothing",
         {{"a", {400, 100}, Usable}, {"b", {400, 400}, ParentHidden}, {"c", {600, 100}, Usable}},
         "a",
         {{df::Key::Up, "a"}, {df::Key::Right, "c"}, {df::Key::Up, "c"}}},
        {"across weighs twice along",
         {{"from", {200, 240}, Usable}, {"nearer across", {400, 280}, Usable}, {"level", {470, 240}, Usable}},
         "from",
         // Back left, the one across is in the cone and much nearer.
         {{df::Key::Right, "level"}, {df::Key::Left, "nearer across"}, {df::Key::Left, "from"}}},
        {"a hidden nearer one leaves the one further along",
         {{"from", {200, 240}, Usable}, {"near", {300, 240}, Hidden}, {"across", {420, 300}, Usable}},
         "from",
         {{df::Key::Right, "across"}}},
        {"a tie above and below the row goes to the first made",
         {{"from", {200, 240}, Usable}, {"upper", {400, 300}, Usable}, {"lower", {400, 180}, Usable}},
         "from",
         {{df::Key::Right, "upper"}, {df::Key::Down, "lower"}, {df::Key::Left, "from"}}},
        {"the same tie made the other way round",
         {{"from", {200, 240}, Usable}, {"lower", {400, 180}, Usable}, {"upper", {400, 300}, Usable}},
         "from",
         {{df::Key::Right, "lower"}}},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.what);
        df::Layer* layer = run(df::Layer::create());
        names.clear();
        std::map<std::string, df::Node*> byName;
        for (const Place& p : l.places) {
            Button b = add(layer, p.name, p.at);
            if (p.state == ParentHidden) {
                // The menu inside a hidden holder, at the same place on screen.
                df::Node* holder = df::Node::create();
                b.menu->retain();
                b.menu->removeFromParent();
                holder->addChild(b.menu);
                b.menu->release();
                holder->setVisible(false);
                layer->addChild(holder);
            }
            if (p.state == NoHandler) {
                b.menu->removeFromParent();
                auto* bare = df::ImageMenuItem::createWithSprites(df::Sprite::create("missing.png"), nullptr,
                                                                  nullptr, nullptr);
                bare->setContentSize(df::Size(60, 40));
                b.menu = df::Menu::createWithItem(bare);
                b.menu->setPosition(p.at);
                layer->addChild(b.menu);
                b.item = bare;
            }
            b.item->setEnabled(p.state != Disabled);
            b.item->setVisible(p.state != Hidden);
            b.menu->setEnabled(p.state != MenuDisabled);
            b.menu->setVisible(p.state != MenuHidden);
            names[b.item] = p.name;
            byName[p.name] = b.item;
        }
        frames(1);
        sm().focus().focus(byName.at(l.start));
        sm().focus().show(sm().runningScene());
        ASSERT_EQ(focused(), l.start);
        for (const Step& st : l.steps) {
            key(st.key);
            EXPECT_EQ(focused(), st.expected) << "key " << int(st.key);
        }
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
