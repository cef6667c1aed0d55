// Two main-menu buttons let go of in the same frame (two fingers): a page that replaces the menu
// wins over a dialog stacked on it, and no screen is left paused with nothing to unpause it.
#include "engine/core/menu.hpp"
#include "src/menus/main_menu.hpp"
#include "src/state/game_state.hpp"
#include "tests/frontend/front_support.hpp"
#include <string>

namespace {

struct Button {
    const char* name;
    const char* picture; // the picture pressed (for the toggles: the one showing at the start)
    const char* opens;   // the page it replaces the menu with, or nullptr
    bool stacksDialog;   // a campaign button: pauses and stacks the control dialog
};

const Button kButtons[] = {
    {"normal", "mainmenu/putongmoshi.png", nullptr, true},
    {"shenghua", "mainmenu/shenghuamoshi.png", nullptr, true},
    {"help", "mainmenu/help.png", "Help1Layer", false},
    {"about", "mainmenu/about.png", "AboutLayer", false},
    {"scores", "mainmenu/paihang.png", "PaiHangLayer", false},
    {"exit", "mainmenu/exit.png", nullptr, false},
    {"music", "gamemenu/yinyue1.png", nullptr, false},
    {"sound", "gamemenu/yinxiao1.png", nullptr, false},
};

class SameFrameTest : public dftest::EngineFixture {};

} // namespace

TEST_F(SameFrameTest, EveryPairOfMenuButtonsInOneFrameLeavesAScreenThatMoves) {
    for (const Button& first : kButtons) {
        for (const Button& second : kButtons) {
            if (&first == &second)
                continue;
            SCOPED_TRACE(std::string(first.name) + " then " + second.name);
            sm().resume();
            testState().musicOn = 1;
            testState().soundOn = 1;
            MainMenu* menu = run(MainMenu::create(testState()));
            ASSERT_NE(menu, nullptr);
            frames(30);
            df::MenuItem* a = df::findPressableItem(sm().runningScene(), first.picture);
            df::MenuItem* b = df::findPressableItem(sm().runningScene(), second.picture);
            ASSERT_TRUE(a && b);
            const df::Point pa = df::itemCentreOnScreen(a), pb = df::itemCentreOnScreen(b);
            sm().queueTouch(df::TouchPhase::Began, 1, pa);
            sm().queueTouch(df::TouchPhase::Began, 2, pb);
            frames(1);
            sm().queueTouch(df::TouchPhase::Ended, 1, pa);
            sm().queueTouch(df::TouchPhase::Ended, 2, pb);
            frames(1);
            frames(5);

            // A campaign button pressed first turns every other button off; otherwise both act
            // in turn, and the last page asked for wins over a dialog stacked in the same frame.
            const char* page = nullptr;
            bool dialog = first.stacksDialog;
            if (!first.stacksDialog) {
                page = second.opens ? second.opens : first.opens;
                dialog = !page && second.stacksDialog;
            }
            df::Node* base = baseLayer();
            ASSERT_NE(base, nullptr);
            if (page) {
                EXPECT_STREQ(base->className(), page);
                EXPECT_FALSE(sm().isPaused()) << "a page left paused cannot be left";
                EXPECT_TRUE(dialogs().empty());
                // And it answers: its back button builds a menu that runs.
                ASSERT_TRUE(press("mainmenu/btn_back0.png"));
                frames(1);
                auto* again = dynamic_cast<MainMenu*>(baseLayer());
                ASSERT_NE(again, nullptr);
                const int tick = again->bubbleTick;
                frames(4);
                EXPECT_NE(again->bubbleTick, tick) << "the new menu's aquarium moves";
            } else if (dialog) {
                EXPECT_STREQ(base->className(), "MainMenu");
                ASSERT_EQ(dialogs().size(), 1u);
                EXPECT_STREQ(dialogs()[0]->className(), "XuanCaoZuoLayer");
                EXPECT_TRUE(sm().isPaused()) << "paused under its dialog, as one press leaves it";
            } else {
                EXPECT_STREQ(base->className(), "MainMenu");
                EXPECT_FALSE(sm().isPaused());
                EXPECT_TRUE(dialogs().empty());
            }
        }
    }
}
