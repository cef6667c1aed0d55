// The first-play walk through the controls and the three skill buttons; the spawn schedule
// starts when it ends.
#include "src/play/game_layer.hpp"
#include "src/state/game_state.hpp"
#include "src/widgets/number_display.hpp"

namespace {

// The index is the panel number used throughout the walk: 0 is shown along with the others, 1
// opens, 2 to 4 belong to control schemes 1 to 3, 5 to 7 to the three skills, and 8 closes.
// Reordering the list breaks those fixed numbers.
const char* const kPanelPictures[9] = {
    "yindao/dikuang.png", "yindao/yindao4.png",  "yindao/yindao5.png",
    "yindao/yindao6.png", "yindao/yindao7.png",  "yindao/yindao8.png",
    "yindao/yindao9.png", "yindao/yindao10.png", "yindao/yindao11.png",
};

constexpr int kWaitTicks = 88;     // a wait lasts until the count exceeds this: 89 ticks
constexpr int kClosingTicks = 100; // 101 ticks

void setShown(df::Node* node, bool shown) {
    if (node)
        node->setVisible(shown);
}

void setEnabled(df::ImageMenuItem* item, bool on) {
    if (item)
        item->setEnabled(on);
}

} // namespace

bool GameLayer::isFirstPlay() const {
    return m_state.isFirstRun();
}

void GameLayer::createTutorial() {
    if (!isFirstPlay())
        return;
    // Every step needs one use of each skill; this is not saved.
    int* counts[] = {&m_state.speedSkillUses, &m_state.growthSkillUses, &m_state.invincibilitySkillUses};
    // Skills are numbered from 1 and the array from 0, so skill 3 reads counts[2]. A count already
    // at 1 or more is left alone, and its display with it.
    for (int skill : {1, 2, 3}) {
        int& count = *counts[skill - 1];
        if (count < 1) {
            count = 1;
            hud.showSkillCount(skill, 1);
        }
    }

    tutorialShade = df::ColorLayer::create(df::Color4B{0, 0, 0, 120});
    if (tutorialShade) {
        tutorialShade->setAnchorPoint(df::Point(0, 0));
        tutorialShade->setPosition(0, 0);
        tutorialShade->setVisible(false);
        addChild(tutorialShade, 0);
    }
    for (int i = 0; i < 9; ++i) {
        df::Sprite* panel = df::Sprite::create(kPanelPictures[i]);
        // Stored even when the picture failed to load: the null slot is then skipped by setShown
        // and removeTutorialPanel, and the steps still run on their tick counts.
        tutorialPanels[i] = panel;
        if (!panel)
            continue;
        panel->setPosition(-290, float(winHeight / 2 + 128));
        panel->setVisible(false);
        if (tutorialAnchor)
            tutorialAnchor->addChild(panel);
    }
    tutorialHand.makePointer(tutorialAnchor, {50, 316});
}

void GameLayer::setTutorialButtonsEnabled(bool on) {
    for (df::ImageMenuItem* item :
         {hud.skillButton1.get(), hud.skillButton2.get(), hud.skillButton3.get(), hud.musicOnButton.get(),
          hud.soundOnButton.get(), hud.musicOffButton.get(), hud.soundOffButton.get(), hud.pauseButton.get()})
        setEnabled(item, on);
}

// Step and count change together, because each step counts from zero and the skill steps read a
// zero count as "skill not used yet".
void GameLayer::advanceTutorial(int step) {
    tutorialStep = step;
    tutorialTicks = 0;
}

void GameLayer::removeTutorialPanel(int index) {
    if (tutorialAnchor && tutorialPanels[index])
        tutorialAnchor->removeChild(tutorialPanels[index], true);
}

// Called every tick of steps 2 to 4, it leaves the count at 0 until the skill starts. The starting
// call makes it 1, the 89th makes it 89, and the caller then moves on.
void GameLayer::waitForTutorialSkill(bool skillStarted, int panel, df::ImageMenuItem* button) {
    // Once the skill has started, the wait runs to its end whatever the skill does meanwhile.
    if (!skillStarted && tutorialTicks == 0)
        return;
    setShown(tutorialShade, false);
    tutorialHand.hide();
    setShown(tutorialPanels[0], false);
    // The count is raised only at the end, so it is still 0 on the first tick of the wait and the
    // panel is removed just once.
    if (tutorialTicks == 0)
        removeTutorialPanel(panel);
    // Off again as soon as the skill has started, so that the lesson uses it once; endTutorial
    // turns it back on.
    setEnabled(button, false);
    ++tutorialTicks;
}

// The last panel has been read: the shade and panels go, every button comes on and the fish arrive.
void GameLayer::endTutorial() {
    if (tutorialShade)
        removeChild(tutorialShade, true);
    // Panels 0 and 8 are the last ones left: 1 went in step 0, 2 to 4 in step 1, and 5 to 7 as
    // their skills started.
    removeTutorialPanel(0);
    removeTutorialPanel(8);
    setTutorialButtonsEnabled(true);
    runTimer(playtimer::kSpawn, &GameLayer::spawnTick, 1.0f);
    // Step 6 matches no case in updateTutorial, so later ticks do nothing and the spawn timer is
    // not started twice.
    advanceTutorial(6);
}

void GameLayer::updateTutorial() {
    switch (tutorialStep) {
    case 0:
        setTutorialButtonsEnabled(false);
        setShown(tutorialPanels[0], true);
        setShown(tutorialPanels[1], true);
        if (++tutorialTicks > kWaitTicks) {
            setShown(tutorialPanels[1], false);
            removeTutorialPanel(1);
            // Scheme 1 shows panel 2 and scheme 3 shows panel 4. Without the range check, scheme 4
            // would show panel 5, which belongs to the first skill.
            if (m_state.controlScheme >= 1 && m_state.controlScheme <= 3)
                setShown(tutorialPanels[1 + m_state.controlScheme], true);
            advanceTutorial(1);
        }
        break;
    case 1:
        if (player)
            playerPos = player->position();
        // The fish starts in the middle column; the count runs only once it has moved off it.
        if (playerPos.x != float(winWidth / 2))
            ++tutorialTicks;
        // The count pauses, without clearing, whenever the fish is back on the exact middle, so
        // the 89 ticks need not be consecutive.
        if (tutorialTicks > kWaitTicks) {
            setShown(tutorialShade, true);
            // At most one of these was shown, but all three were created, so all three are
            // removed.
            for (int i = 2; i <= 4; ++i) {
                setShown(tutorialPanels[i], false);
                removeTutorialPanel(i);
            }
            setEnabled(hud.skillButton1, true);
            setShown(tutorialPanels[5], true);
            tutorialHand.pointAt({50, 316});
            advanceTutorial(2);
        }
        break;
    case 2:
        waitForTutorialSkill(skills.speedTicks > 0, 5, hud.skillButton1);
        if (tutorialTicks > kWaitTicks) {
            setShown(tutorialShade, true);
            setShown(tutorialPanels[0], true);
            setShown(tutorialPanels[6], true);
            tutorialHand.pointAt({50, 216});
            setEnabled(hud.skillButton2, true);
            advanceTutorial(3);
        }
        break;
    case 3:
        waitForTutorialSkill(skills.growthSkillActive > 0, 6, hud.skillButton2);
        if (tutorialTicks > kWaitTicks) {
            setShown(tutorialShade, true);
            setShown(tutorialPanels[0], true);
            tutorialHand.pointAt({50, 116});
            setShown(tutorialPanels[7], true);
            setEnabled(hud.skillButton3, true);
            advanceTutorial(4);
        }
        break;
    case 4:
        // The third skill has no tick count here; a percentage below 100 is taken as the sign that
        // it has started.
        waitForTutorialSkill(skills.skillPercent3 < 100, 7, hud.skillButton3);
        if (tutorialTicks > kWaitTicks) {
            // No shade or hand this time: there is nothing to press, only a panel to read.
            setShown(tutorialPanels[0], true);
            setShown(tutorialPanels[8], true);
            advanceTutorial(5);
        }
        break;
    case 5:
        if (++tutorialTicks > kClosingTicks)
            endTutorial();
        break;
    default:
        break;
    }
}
