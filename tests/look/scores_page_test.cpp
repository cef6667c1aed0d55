// The best-scores page: reached from its own main-menu button, it shows the ten saved slots and
// goes back like the help and about pages.
#include "engine/core/menu.hpp"
#include "src/menus/main_menu.hpp"
#include "src/menus/scores_layer.hpp"
#include "tests/support/test_support.hpp"
#include <string>
#include <vector>

namespace {

// Touching edges do not count as overlap: 0..10 and 10..20 are apart. Both axes must overlap for
// the boxes to do so.
struct Box {
    float x0, y0, x1, y1;
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

class ScoresPage : public dftest::EngineFixture {};

} // namespace

TEST_F(ScoresPage, ItsButtonOverlapsNoOtherMainMenuItem) {
    auto* m = run(MainMenu::create(testState()));
    ASSERT_NE(m, nullptr);
    frames(30);
    std::vector<std::pair<std::string, Box>> items;
    for (df::Node* child : m->children()) {
        auto* menu = dynamic_cast<df::Menu*>(child);
        // Children that are not menus give null here. Hidden menus are left out too, so their
        // items may share a place with visible ones.
        if (!menu || !menu->isVisible())
            continue;
        for (df::Node* item : menu->children()) {
            const df::Size s = item->contentSize();
            // An item's position is relative to its menu, so the two are added to compare items of
            // different menus.
            const df::Point c = menu->position() + item->position();
            items.push_back({item->pictureName(),
                             {c.x - s.width / 2, c.y - s.height / 2, c.x + s.width / 2, c.y + s.height / 2}});
        }
    }
    // Keeps the pair check from passing on an empty or nearly empty list.
    ASSERT_GE(items.size(), 8u);
    bool found = false;
    for (size_t i = 0; i < items.size(); ++i) {
        found = found || items[i].first == "mainmenu/paihang.png";
        // Starting after i compares each pair once and never an item with itself.
        for (size_t j = i + 1; j < items.size(); ++j)
            EXPECT_FALSE(items[i].second.overlaps(items[j].second))
                << items[i].first << " / " << items[j].first;
    }
    EXPECT_TRUE(found);
    // The items that were there before keep their places.
    EXPECT_EQ(m->helpMenu->position(), df::Point(214, 84));
    EXPECT_EQ(m->aboutMenu->position(), df::Point(327, 84));
    EXPECT_EQ(m->exitMenu->position(), df::Point(582, 84));
    // Off with the other buttons while the control dialog is up.
    ASSERT_TRUE(press("mainmenu/putongmoshi.png"));
    EXPECT_FALSE(m->scoresMenu->isEnabled());
    EXPECT_FALSE(press("mainmenu/paihang.png"));
}

TEST_F(ScoresPage, ShowsTheSavedSlotsBestFirstAndGoesBackByButtonOrKey) {
    struct Case {
        std::vector<std::pair<int, int>> slots; // slot, score
        std::vector<std::string> shown;         // rows from the top
    };
    const std::string dash = "\u2014";
    // Order matters, since slots persist: the second case fills three, and the third overwrites
    // those and fills the rest. Its slot 1 holds a saved 0, which must show as "0" in the last
    // row, while a slot never saved shows a dash.
    const Case cases[] = {
        {{}, std::vector<std::string>(10, dash)},
        {{{0, 1200}, {1, 300}, {2, 4580}}, {"4580", "1200", "300", dash, dash, dash, dash, dash, dash, dash}},
        {{{0, 5}, {1, 0}, {2, 9}, {3, 8}, {4, 7}, {5, 6}, {6, 4}, {7, 3}, {8, 2}, {9, 70}},
         {"70", "9", "8", "7", "6", "5", "4", "3", "2", "0"}},
    };
    // Each case adds to the slots of the one before, as games would.
    for (const Case& c : cases)
        for (bool byKey : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << c.slots.size() << " slots, back by " << (byKey ? "key" : "button"));
            // Scores go in before the menu and page are created. The second pass of a case stores
            // the same values again, so both ways back start from the same slots.
            for (auto [slot, score] : c.slots)
                store("jifen" + std::to_string(slot), score);
            run(MainMenu::create(testState()));
            frames(2);
            ASSERT_TRUE(press("mainmenu/paihang.png"));
            frames(1);
            // Null unless the press really led to the scores page; the assertion then stops the
            // test before any label is read.
            auto* page = dynamic_cast<ScoresLayer*>(baseLayer());
            ASSERT_NE(page, nullptr);
            for (int r = 0; r < 10; ++r) {
                EXPECT_EQ(page->rankLabels[r]->string(), std::to_string(r + 1) + ".");
                EXPECT_EQ(page->scoreLabels[r]->string(), c.shown[r]) << "row " << r;
            }
            EXPECT_TRUE(missing().empty());
            if (byKey)
                backKey();
            else
                ASSERT_TRUE(press("mainmenu/btn_back0.png"));
            // Gives the change of layer time to happen before the base layer is looked at again.
            frames(2);
            ASSERT_NE(dynamic_cast<MainMenu*>(baseLayer()), nullptr);
        }
}

TEST(ScoresPagePath, TheDriverOpensItByName) {
    // Only slot 4 is filled, so its 77 must be found without any score in the slots before it.
    auto d = dftest::runSim("store jifen4 77\nrun PaiHangLayer\nframes 2\ndump\n");
    ASSERT_EQ(d.dumps().size(), 1u);
    EXPECT_EQ(d.dumps()[0]["scene"], "PaiHangLayer");
    EXPECT_EQ(d.dumps()[0]["missing"], nlohmann::json::array());
    // Searching with the key and both quotes matches a text that is exactly 77, not a longer
    // number containing it.
    EXPECT_NE(d.out.find("\"text\":\"77\""), std::string::npos);
}
