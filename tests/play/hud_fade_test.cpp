// The player's fish never hides under the HUD: the element it is under fades to about a third and
// comes back when it leaves; a faded button still presses.
#include "engine/core/scene_manager.hpp"
#include "src/play/game_layer.hpp"
#include "src/state/game_state.hpp"
#include "tests/support/play_fixture.hpp"
#include <algorithm>
#include <string>
#include <vector>

namespace {

using HudFadeTest = dftest::PlayFixture;
constexpr int kFaded = PlayHud::kUnderPlayerOpacity;

// The centre of a node's box on the screen.
df::Point screenCentre(const df::Node* n) {
    const df::Size s = n->contentSize();
    return n->convertToWorldSpace({s.width / 2, s.height / 2});
}

// Every node of an element, its pictures and digits included.
void collect(df::Node* n, std::vector<df::Node*>& out) {
    out.push_back(n);
    for (df::Node* c : n->children())
        collect(c, out);
}
std::vector<df::Node*> nodesOf(const PlayHud::Element& e) {
    std::vector<df::Node*> out;
    for (const auto& part : e.parts)
        collect(part.get(), out);
    return out;
}

df::Node* childWithPicture(const df::Node* layer, const std::string& picture) {
    for (df::Node* c : layer->children())
        if (c->pictureName() == picture)
            return c;
    return nullptr;
}

// The element holding `node`, or -1.
int elementOf(const GameLayer* layer, const df::Node* node) {
    for (std::size_t i = 0; i < layer->hud.elements.size(); ++i)
        for (const auto& part : layer->hud.elements[i].parts)
            if (part.get() == node)
                return int(i);
    return -1;
}

} // namespace

class HudFadeRows : public HudFadeTest {
  protected:
    // Keeps the player's centre at a screen point for `n` ticks (tilt scheme: nothing else moves it).
    void holdPlayerAt(df::Point screen, int n) {
        for (int i = 0; i < n; ++i) {
            placePlayer(player()->parent()->convertToNodeSpace(screen), true);
            ticks(1);
        }
    }
};

TEST_F(HudFadeRows, EachElementFadesUnderThePlayerAndComesBack) {
    // Level 10 is a clock level: the clock is an element too.
    GameLayer* gl = startPlay({.level = 10, .scheme = 3, .unlocked = 12});
    dropIn();
    struct Row {
        const char* what;
        df::Node* node;
    };
    const Row rows[] = {
        {"pause", gl->hud.pauseButton},         {"level bar", childWithPicture(gl, "gamemenu/level.png")},
        {"lives", gl->hud.livesNumber},         {"growth bar", gl->hud.progressFrameBatch},
        {"score", gl->hud.scoreNumber},         {"speed skill", gl->hud.skillButton1},
        {"growth skill", gl->hud.skillButton2}, {"shield skill", gl->hud.skillButton3},
        {"music", gl->hud.musicOnButton},       {"sound", gl->hud.soundOnButton},
        {"clock", gl->hud.clockLabel},
    };
    const df::Point open = {400, 240}; // mid-screen: under no element
    holdPlayerAt(open, 10);
    for (const auto& e : gl->hud.elements)
        for (df::Node* n : nodesOf(e))
            ASSERT_EQ(n->opacity(), 255) << "nothing is faded while the fish is in open water";

    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NE(row.node, nullptr);
        const int index = elementOf(gl, row.node);
        ASSERT_GE(index, 0) << "it is an element of the HUD";
        const PlayHud::Element& element = gl->hud.elements[std::size_t(index)];
        // The bar's own picture, not its number, is where the fish goes.
        const df::Point at = screenCentre(element.parts.front().get());

        // Opacity tick by tick as the fish swims there: it only goes down, through steps between.
        std::vector<int> seen;
        for (int t = 0; t < 20; ++t) {
            holdPlayerAt(at, 1);
            seen.push_back(element.opacity);
        }
        for (std::size_t t = 1; t < seen.size(); ++t)
            EXPECT_LE(seen[t], seen[t - 1]) << "tick " << t;
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int o) { return o > kFaded && o < 255; }))
            << "softly, not in one step";
        EXPECT_EQ(element.opacity, kFaded);
        for (df::Node* n : nodesOf(element))
            EXPECT_EQ(n->opacity(), kFaded) << n->className() << " " << n->pictureName();
        int fullElsewhere = 0;
        for (const auto& other : gl->hud.elements)
            fullElsewhere += other.opacity == 255;
        EXPECT_GE(fullElsewhere, 5) << "only what the fish is under fades";

        holdPlayerAt(open, 10);
        for (df::Node* n : nodesOf(element))
            EXPECT_EQ(n->opacity(), 255) << "back once the fish has left: " << n->pictureName();
    }
}

TEST_F(HudFadeTest, AFadedButtonStillPresses) {
    GameLayer* gl = startPlay({.level = 12, .scheme = 3, .unlocked = 12});
    dropIn();
    testState().speedSkillUses = 3;
    auto hold = [&](df::Point screen, int n) {
        for (int i = 0; i < n; ++i) {
            placePlayer(player()->parent()->convertToNodeSpace(screen), true);
            ticks(1);
        }
    };
    const df::Point skill = itemCentre(gl->hud.skillButton1);
    hold(skill, 10);
    ASSERT_EQ(gl->hud.skillButton1->opacity(), kFaded);
    tap(skill.x, skill.y);
    EXPECT_EQ(testState().speedSkillUses, 2) << "the faded speed skill was used";

    const df::Point pause = itemCentre(gl->hud.pauseButton);
    hold(pause, 10);
    ASSERT_EQ(gl->hud.pauseButton->opacity(), kFaded);
    tap(pause.x, pause.y);
    frames(2);
    EXPECT_TRUE(sm().isPaused()) << "the faded pause button opened the pause menu";
}
