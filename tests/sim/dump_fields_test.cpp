// The dump field by field: a scene built with a different known value in every field the dump
// prints, each read back by its name, so a field that prints its neighbour's value fails.
#include "engine/core/action.hpp"
#include "engine/core/menu.hpp"
#include "tests/support/play_fixture.hpp"
#include "tools/script/dump.hpp"
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// A field of the play layer by its path: a member of the layer, or a part of it and the part's member.
template <class T> T& reach(GameLayer& g, T GameLayer::*field) {
    // Returned by reference, so the helpers below assign through it straight into the live layer.
    // T is deduced from the member pointer, which lets one template serve int, float, bool, point
    // and size fields.
    return g.*field;
}
template <class Part, class T> T& reach(GameLayer& g, Part GameLayer::*part, T Part::*field) {
    // The part is taken as an lvalue of the layer, not copied, so a write through the result lands
    // in the layer's own part. Two pointers pick this overload, one picks the overload above.
    return (g.*part).*field;
}

// Both tests work the same way: set known values on live objects, take one dump with no frame run
// in between, then compare by key. A frame after the values are set could let the game or an
// action change them.
class DumpFields : public dftest::PlayFixture {
  protected:
    json dump() { return sim::makeDump({.state = &testState()}); }
    // The first node of the tree (depth first) with this tag.
    static const json* byTag(const json& node, int tag) {
        // The pointer returned points into the json passed in, so that dump must outlive it; the
        // test keeps it in a local for this reason. The node itself is tried before its children,
        // and nullptr means the tag is nowhere below it.
        if (node["tag"] == tag)
            return &node;
        for (const json& c : node["children"])
            if (const json* found = byTag(c, tag))
                return found;
        return nullptr;
    }
};

// Long on purpose: one list of every node field, each given a value no other field has.
TEST_F(DumpFields, EveryNodeFieldPrintsItsOwnValue) {
    df::Layer* layer = run(df::Layer::create());
    // A holder off the origin and scaled, so a child's screen position differs from its own.
    df::Node* holder = df::Node::create();
    holder->setPosition(100, 200);
    // With the sprite at (12.5, -7.25) this gives wx = 100 + 2 * 12.5 = 125 and wy = 200 - 2 *
    // 7.25 = 185.5, both unlike its own x and y.
    holder->setScale(2);
    layer->addChild(holder);
    df::Sprite* s = df::Sprite::create("tx/dangersign.png");
    // A picture of zero width would leave the size and rect comparisons below with nothing to tell
    // apart.
    ASSERT_GT(s->contentSize().width, 0);
    // The z order is 3 and the tag 41, in that order; the tag is how the node is found again in
    // the dump.
    holder->addChild(s, 3, 41);
    // The fractions here and below are sums of powers of two, which float holds exactly, so the
    // dumped numbers can be compared with == and need no tolerance.
    s->setPosition(12.5f, -7.25f);
    s->setAnchorPoint({0.25f, 0.625f});
    // The two scales differ so that scaleX and scaleY cannot stand in for each other; the plain
    // scale field is expected to follow x.
    s->setScaleX(1.5f);
    s->setScaleY(0.75f);
    s->setRotation(33);
    s->setFlipX(true);
    s->setOpacity(77);
    s->setColor({10, 20, 30});
    // The dump counts timers in frames: 0.5 seconds at 60 frames a second is the interval of 30
    // expected below.
    s->schedule(
        "probe", [](float) {}, 0.5f);
    auto* item = df::ImageMenuItem::createWithSprites(df::Sprite::create("tx/dangersign.png"), nullptr,
                                                      nullptr, [](df::Object*) {});
    // The item is disabled but visible, while its menu is hidden but enabled. With opposite flags
    // on parent and child, a dump that read either flag from the wrong node would show it.
    item->setTag(43);
    item->setEnabled(false);
    df::Menu* menu = df::Menu::createWithItem(item);
    menu->setTag(42);
    menu->setVisible(false);
    layer->addChild(menu);
    // Brings the probe timer to an elapsed count of 7, short of its interval of 30, so it has not
    // yet fired and started over.
    frames(7);
    // Started after the frames, so they have changed nothing yet.
    s->runAction(df::MoveBy::create(100, {1, 1}));
    // A second action makes the expected count 2, which a mere yes or no could not produce.
    s->runAction(df::ScaleTo::create(100, 3));

    const json d = dump();
    const json* n = byTag(d["tree"], 41);
    ASSERT_NE(n, nullptr) << d["tree"];
    // Size and rect depend on the picture, so they are read from the sprite and not written out as
    // numbers.
    const df::Size size = s->contentSize();
    const df::Rect rect = s->textureRect();
    const df::Point world = holder->convertToWorldSpace(s->position());
    // Checks the hand-worked 125 against the engine's own conversion before the table relies on
    // it.
    ASSERT_EQ(world.x, 125.0f);
    // Fields that do not apply to a sprite, text and enabled, are expected as null and not left
    // out: the loop below requires the key to be present.
    const json expected = {
        {"class", "Sprite"},
        {"tag", 41},
        {"z", 3},
        {"picture", "tx/dangersign.png"},
        {"rect",
         {{"x", rect.origin.x}, {"y", rect.origin.y}, {"w", rect.size.width}, {"h", rect.size.height}}},
        {"anchor", {{"x", 0.25}, {"y", 0.625}}},
        {"size", {{"w", size.width}, {"h", size.height}}},
        {"text", nullptr},
        {"x", 12.5},
        {"y", -7.25},
        {"wx", 125.0},
        {"wy", 185.5},
        {"scale", 1.5}, // the x scale where the two differ
        {"scaleX", 1.5},
        {"scaleY", 0.75},
        {"rotation", 33.0},
        {"flipX", true},
        {"visible", true},
        {"opacity", 77},
        {"color", {{"r", 10}, {"g", 20}, {"b", 30}}},
        {"enabled", nullptr},
        {"timers", {{{"name", "probe"}, {"interval", 30}, {"elapsed", 7}}}},
        {"actions", 2},
        {"fields", json::object()},
    };
    for (const auto& [name, value] : expected.items()) {
        SCOPED_TRACE(name);
        // Indexing a const json with a key it lacks is undefined, so presence is asserted first.
        ASSERT_TRUE(n->contains(name));
        EXPECT_EQ((*n)[name], value);
    }
    // The id is given at run time, so it is compared with the live object and kept out of the
    // table.
    EXPECT_EQ((*n)["id"], s->objectId());
    EXPECT_EQ((*n)["children"], json::array());

    const json* m = byTag(d["tree"], 42);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ((*m)["visible"], false);
    // A menu and its item print true or false here, where the sprite above prints null.
    EXPECT_EQ((*m)["enabled"], true) << "the menu's own state, not its item's";
    const json* i = byTag(d["tree"], 43);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ((*i)["enabled"], false);
    EXPECT_EQ((*i)["visible"], true);
    EXPECT_EQ((*i)["flipX"], nullptr) << "an item is no sprite";
}

// Every field of the play layer, the player and an enemy, each set to a value no other field
// has (flags alternate in the order the dump prints them).
// Long on purpose: one list of every game field, as above.
TEST_F(DumpFields, EveryGameFieldPrintsItsOwnValue) {
    GameLayer* gl = startPlay({.level = 5, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    // Run before the values are set, as the play layer's update would otherwise count ticks and
    // move things away from them.
    frames(1);
    struct Field {
        // The key in the dump, which need not be the member's name: yunTicks is read from
        // stunWaveTicks.
        const char* name;
        std::function<json(GameLayer&, int)> set; // sets the field from a seed, returns what prints
    };
    // Each helper takes the field's path from the layer: a member, or a part and its member.
    auto i = [](auto... path) {
        // The pack holds one or two member pointers, captured by copy, and is expanded into reach,
        // where their number chooses the overload. The seed arrives later, when the table is
        // walked.
        return [=](GameLayer& g, int seed) {
            // The offset of 1000 keeps whole-number fields away from small values the game might
            // hold: seed 1 gives 1001.
            reach(g, path...) = 1000 + seed;
            return json(1000 + seed);
        };
    };
    auto fl = [](auto... path) {
        return [=](GameLayer& g, int seed) {
            // The quarter is exact in float, so the value widened to double equals the expected
            // one; seed 5 gives 5.25.
            reach(g, path...) = float(seed) + 0.25f;
            return json(double(seed) + 0.25);
        };
    };
    auto b = [](auto... path) {
        return [=](GameLayer& g, int seed) {
            // Even seeds give true and odd ones false, so leaving, ninth in the table, is expected
            // false. Inserting a row shifts the seeds after it and flips the flags there.
            reach(g, path...) = seed % 2 == 0;
            return json(seed % 2 == 0);
        };
    };
    auto p = [](auto... path) {
        return [=](GameLayer& g, int seed) {
            // The axes differ in sign and fraction, so swapping them shows: worldOrigin, with seed
            // 7, is (7.5, -7.75).
            reach(g, path...) = df::Point{float(seed) + 0.5f, float(-seed) - 0.75f};
            return json{{"x", double(seed) + 0.5}, {"y", double(-seed) - 0.75}};
        };
    };
    auto sz = [](auto... path) {
        return [=](GameLayer& g, int seed) {
            // Height is twice the seed and width an eighth above it: worldSize, with seed 8, is
            // 8.125 by 16.
            reach(g, path...) = df::Size{float(seed) + 0.125f, float(seed) * 2};
            return json{{"w", double(seed) + 0.125}, {"h", double(seed) * 2}};
        };
    };
    // A row's place, counted from 1, is its seed. A field newly printed under play needs a row
    // here, or the check for unknown names fails.
    const Field fields[] = {
        {"tutorialStep", i(&GameLayer::tutorialStep)},
        {"tutorialTicks", i(&GameLayer::tutorialTicks)},
        {"winWidth", i(&GameLayer::winWidth)},
        {"winHeight", i(&GameLayer::winHeight)},
        {"worldOffsetX", fl(&GameLayer::worldOffsetX)},
        {"worldOffsetY", fl(&GameLayer::worldOffsetY)},
        {"worldOrigin", p(&GameLayer::worldOrigin)},
        {"worldSize", sz(&GameLayer::worldSize)},
        {"leaving", b(&GameLayer::leaving)},
        {"lastPoints", i(&GameLayer::lastPoints)},
        {"comboTicks", i(&GameLayer::comboTicks)},
        {"comboCount", i(&GameLayer::comboCount)},
        {"gameOverPending", b(&GameLayer::gameOverPending)},
        {"slowTicks", i(&GameLayer::slowTicks)},
        {"playerSize", sz(&GameLayer::playerSize)},
        {"playerPos", p(&GameLayer::playerPos)},
        {"introDone", b(&GameLayer::introDone)},
        {"introTicks", i(&GameLayer::introTicks)},
        {"invincible", b(&GameLayer::invincible)},
        {"invincibleTicks", i(&GameLayer::invincibleTicks)},
        {"growthProgress", fl(&GameLayer::growthProgress)},
        {"waveTick", i(&GameLayer::waveTick)},
        {"enemyCountBySize",
         [](GameLayer& g, int seed) {
             json out = json::array();
             for (int k = 0; k < 4; ++k) {
                 // The four counts are consecutive, so a shifted index shows. As row 23 this
                 // expects 230, 231, 232 and 233, and the array must match in length too.
                 g.enemyCountBySize[k] = seed * 10 + k;
                 out.push_back(seed * 10 + k);
             }
             return out;
         }},
        {"trickleTick", i(&GameLayer::trickleTick)},
        {"clockSeconds", i(&GameLayer::clockSeconds)},
        {"yunTicks", fl(&GameLayer::stunWaveTicks)},
        {"touchTargetX", fl(&GameLayer::touchTargetX)},
        {"touchTargetY", fl(&GameLayer::touchTargetY)},
        {"tiltVelocityX", fl(&GameLayer::tiltVelocityX)},
        {"tiltVelocityY", fl(&GameLayer::tiltVelocityY)},
        {"skillPercent1", fl(&GameLayer::skills, &PlaySkills::skillPercent1)},
        {"skillPercent2", fl(&GameLayer::skills, &PlaySkills::skillPercent2)},
        {"skillPercent3", fl(&GameLayer::skills, &PlaySkills::skillPercent3)},
        {"bobDir1", i(&GameLayer::hud, &PlayHud::bobDir1)},
        {"bobDir2", i(&GameLayer::hud, &PlayHud::bobDir2)},
        {"bobDir3", i(&GameLayer::hud, &PlayHud::bobDir3)},
        {"speedTicks", i(&GameLayer::skills, &PlaySkills::speedTicks)},
        {"growthSkillActive", i(&GameLayer::skills, &PlaySkills::growthSkillActive)},
        {"doubleTicks", i(&GameLayer::skills, &PlaySkills::doubleTicks)},
        {"doubleGrowth", b(&GameLayer::skills, &PlaySkills::doubleGrowth)},
        {"clockTicks", i(&GameLayer::skills, &PlaySkills::clockTicks)},
        {"clockFrozen", b(&GameLayer::skills, &PlaySkills::clockFrozen)},
        {"stunTick", i(&GameLayer::stunTick)},
        {"smallKind", i(&GameLayer::smallKind)},
        {"mediumKind", i(&GameLayer::mediumKind)},
        {"largeKind", i(&GameLayer::largeKind)},
        {"hugeKind", i(&GameLayer::hugeKind)},
        {"enemyColor", i(&GameLayer::enemyColor)},
        {"smallColor", i(&GameLayer::smallColor)},
        {"mediumColor", i(&GameLayer::mediumColor)},
        {"largeColor", i(&GameLayer::largeColor)},
        {"hugeColor", i(&GameLayer::hugeColor)},
        {"playerDying", b(&GameLayer::playerDying)},
        {"levelEndClaimed", b(&GameLayer::levelEndClaimed)},
        {"gameEnded", b(&GameLayer::gameEnded)},
    };

    // A fish of each shortcut with its own values, none equal to a neighbour's.
    FishSprite* enemy = placeEnemy(gl, enemy_tuna, 2, {321.5f, 123.25f}, true);
    // Kind, size class, position and facing come from the placement call; the rest is overwritten
    // here, after it.
    enemy->state = 3;
    enemy->stateTicks = 17;
    enemy->direction = 5;
    enemy->speed = 6.5f;
    enemy->untouchable = true;
    enemy->guardTicks = 29;
    enemy->setScale(0.875f);
    enemy->setColor({200, 100, 50});
    FishSprite* player = gl->player;
    ASSERT_NE(player, nullptr);
    // The player's numbers differ from the enemy's, down to the facing, so a dump that took one
    // fish for the other would fail.
    player->setPosition(44.5f, 55.75f);
    player->setScale(1.125f);
    player->setOpacity(91);
    player->setColor({1, 2, 3});
    player->kind = 4;
    player->sizeClass = 3;
    player->stateTicks = 8;
    player->speed = 9.25f;
    player->state = 2;
    player->direction = 6;
    player->untouchable = true;
    player->guardTicks = 13;
    player->facingRight = false;
    // Last, as placing the enemy counts it by size.
    json expected = json::object();
    int seed = 0;
    // Setting a field and recording what it should print happen in one call, so the two cannot
    // drift apart. The increment comes first, which makes the first seed 1.
    for (const Field& f : fields)
        expected[f.name] = f.set(*gl, ++seed);

    const json d = dump();
    ASSERT_TRUE(d["play"].is_object());
    for (const auto& [name, value] : expected.items()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(d["play"].contains(name));
        EXPECT_EQ(d["play"][name], value);
    }
    // The loop above catches fields the dump lacks; this one goes the other way and catches fields
    // it prints that have no row. Names are gathered first so that one failure lists them
    // together.
    std::set<std::string> unknown;
    for (const auto& [name, value] : d["play"].items())
        if (!expected.contains(name))
            unknown.insert(name);
    EXPECT_TRUE(unknown.empty()) << "fields with no known value here: " << json(unknown);

    const json* e = nullptr;
    // Matched by object id and not by place in the list, which may hold other fish. The pointer
    // stays good because it refers into d, not to a copy.
    for (const json& x : d["enemies"])
        if (x["id"] == enemy->objectId())
            e = &x;
    ASSERT_NE(e, nullptr) << d["enemies"];
    const json wantEnemy = {
        {"kind", enemy_tuna},  {"sizeClass", 2},   {"state", 3},
        {"stateTicks", 17},    {"direction", 5},   {"speed", 6.5},
        {"untouchable", true}, {"guardTicks", 29}, {"color", {{"r", 200}, {"g", 100}, {"b", 50}}},
        {"x", 321.5},          {"y", 123.25},      {"scale", 0.875},
        {"facingRight", true}};
    for (const auto& [name, value] : wantEnemy.items()) {
        // The prefix tells the two fish apart in a failure, since most of their field names are
        // the same.
        SCOPED_TRACE("enemy " + name);
        EXPECT_EQ((*e)[name], value);
    }

    const json& pl = d["player"];
    const json wantPlayer = {{"id", player->objectId()},
                             {"x", 44.5},
                             {"y", 55.75},
                             {"scale", 1.125},
                             {"opacity", 91},
                             {"color", {{"r", 1}, {"g", 2}, {"b", 3}}},
                             {"kind", 4},
                             {"sizeClass", 3},
                             {"stateTicks", 8},
                             {"speed", 9.25},
                             {"state", 2},
                             {"direction", 6},
                             {"untouchable", true},
                             {"guardTicks", 13},
                             {"facingRight", false}};
    for (const auto& [name, value] : wantPlayer.items()) {
        SCOPED_TRACE("player " + name);
        EXPECT_EQ(pl[name], value);
    }
}

} // namespace
