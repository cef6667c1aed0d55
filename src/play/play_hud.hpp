#pragma once
// The play scene's heads-up display: the bars and their numbers, the skill, sound and pause
// buttons and the level clock. The play layer makes its nodes (game_layer_hud.cpp) and owns this
// part; what changes a number (eating, a skill, a dialog of play) reaches it through the layer's
// `hud`, never through a global.
#include "engine/core/menu.hpp"
#include "engine/core/radial_progress.hpp"
#include "engine/core/sprite.hpp"
#include "src/widgets/number_display.hpp"
#include <initializer_list>
#include <vector>

struct PlayHud {
    template <class T> using Ref = df::Ref<T>;

    Ref<df::SpriteBatch> progressFrameBatch;
    Ref<df::Sprite> progressBar;
    Ref<NumberDisplay> scoreNumber;
    Ref<NumberDisplay> livesNumber;
    // The uses left of each skill, on its button's badge: [0] speed, [1] growth, [2] invincibility.
    Ref<NumberDisplay> skillCountNumbers[3];
    Ref<df::TextMenuItem> clockLabel;
    // "Survive!" beside the clock of a timed level while it begins (null on other levels).
    Ref<df::Sprite> surviveCaption;
    Ref<df::ImageMenuItem> skillButton1, skillButton2, skillButton3;
    Ref<df::RadialProgress> skillTimer1, skillTimer2, skillTimer3;
    Ref<df::ImageMenuItem> musicOnButton, soundOnButton, musicOffButton, soundOffButton;
    Ref<df::ImageMenuItem> pauseButton;
    int bobDir1 = 0, bobDir2 = 0, bobDir3 = 0;

    // The HUD's elements (each bar with its numbers, each button, the clock): each fades while the
    // player's fish is under it, so the fish never hides.
    struct Element {
        std::vector<Ref<df::Node>> parts;
        int opacity = 255;
    };
    std::vector<Element> elements;

    // One element of the HUD, from its nodes (a bar and its numbers, a button's menu item).
    void addElement(std::initializer_list<df::Node*> parts);
    // Each tick once the fish has dropped in: the elements under `fish` (null: none shown) fade
    // toward kUnderPlayerOpacity, the others back to full; a faded button still takes touches.
    void fadeUnder(const df::Node* fish);
    static constexpr int kUnderPlayerOpacity = 89; // about 35 %

    // The skill buttons' sideways sway, one step.
    void bobSkillButtons();
    // Redraws the growth bar from the growth progress (0..10).
    void showGrowth(float growthProgress);
    // A skill's uses on its badge, skill 1..3; nothing before the badges exist.
    void showSkillCount(int skill, int count);
};
