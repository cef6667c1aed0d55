/*
 * Builds the play screen's HUD in two steps and locks its buttons when a dialog pauses play. The
 * first group makes the bars, numbers, pause button and skill buttons, plus a clock on timed
 * levels; the second adds the music and sound toggles and the skill badges. The first must run
 * before the second, because the badges become children of its skill buttons and because it
 * empties the element list that both fill. Pictures and digits that belong together are registered
 * as one HUD element.
 */
#include "engine/core/scene_manager.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/play_ui.hpp"
#include "src/state/game_state.hpp"
#include "src/widgets/number_display.hpp"

namespace {
using playui::addButton;

// The position is in the parent's coordinates, so the same helper places numbers on the layer and
// badges on a button. The returned pointer lets the caller register or update the number later.
NumberDisplay* addNumber(df::Node* parent, const char* strip, int cellWidth, int cellHeight, int value,
                         df::Point at) {
    NumberDisplay* number = NumberDisplay::create();
    number->loadDigits(strip);
    number->digitWidth = cellWidth;
    number->digitHeight = cellHeight;
    number->setNumber(value);
    number->setPosition(at);
    parent->addChild(number);
    return number;
}

df::Sprite* addSprite(df::Node* parent, const char* picture, df::Point at) {
    df::Sprite* s = df::Sprite::create(picture);
    s->setPosition(at);
    parent->addChild(s);
    return s;
}

} // namespace

void GameLayer::createHudFirstGroup() {
    const float H = float(winHeight);
    df::Sprite* levelBar = addSprite(this, "gamemenu/level.png", {130, H - 39});
    df::Sprite* lifeBar = addSprite(this, "gamemenu/live.png", {244, H - 41});
    df::Sprite* growthBar = addSprite(this, "gamemenu/jindu.png", {388, H - 42});
    df::Sprite* scoreBar = addSprite(this, "gamemenu/jifen.png", {560, H - 40});

    hud.progressFrameBatch = df::SpriteBatch::create("gamemenu/barframe.png");
    addChild(hud.progressFrameBatch);
    // The bar is a strip cut from the same picture its batch draws, 10.3 units wide per point of
    // growthProgress, so 5 gives 51.5. Its lower-left anchor keeps the left end fixed whatever the
    // width.
    hud.progressBar = df::Sprite::create("gamemenu/barframe.png", df::Rect(0, 0, growthProgress * 10.3f, 28));
    hud.progressBar->setAnchorPoint({0, 0});
    hud.progressBar->setPosition(361, H - 56);
    hud.progressFrameBatch->addChild(hud.progressBar);

    hud.scoreNumber = addNumber(this, "gamemenu/jifennum.png", 15, 18, m_state.score, {532, 427});
    hud.livesNumber = addNumber(this, "gamemenu/levenum.png", 19, 22, m_state.lives, {210, 428});

    const int L = m_state.currentLevel();
    // Areas hold ten levels, except that the fourth takes everything above 30. Level 23 shows as
    // area 3, level 23 - 20 = 3; level 20 still belongs to area 2 and shows as 10.
    const int area = L <= 10 ? 1 : L <= 20 ? 2 : L <= 30 ? 3 : 4;
    NumberDisplay* areaNumber = addNumber(this, "gamemenu/levenum.png", 19, 22, area, {98, 428});
    // Either campaign's counter on a multiple of ten moves the dash.
    auto tenth = [](int l) { return l == 10 || l == 20 || l == 30 || l == 40; };
    df::Sprite* dash =
        addSprite(this, "gamemenu/gang.png",
                  {tenth(m_state.normalLevel) || tenth(m_state.shengHuaLevel) ? 135.0f : 137.0f, 438});
    NumberDisplay* levelNumber =
        addNumber(this, "gamemenu/levenum.png", 19, 22, L - 10 * (area - 1), {140, 428});

    hud.pauseButton = addButton(this, "gamemenu/uiPause0.png", "gamemenu/uiPause1.png",
                                [this](df::Object* s) { onPauseButton(s); }, {36, 436});
    // Emptied before the first add so that elements from an earlier build don't linger. The
    // progress bar isn't listed below because it is a child of progressFrameBatch, which is.
    hud.elements.clear();
    hud.addElement({levelBar, areaNumber, dash, levelNumber});
    hud.addElement({lifeBar, hud.livesNumber});
    hud.addElement({growthBar, hud.progressFrameBatch});
    hud.addElement({scoreBar, hud.scoreNumber});
    hud.addElement({hud.pauseButton});

    // Each timer starts full and hidden. Its lower-left anchor at the origin lines it up with the
    // corner of the skill button it is attached to further down, and the skillPercent fields start
    // at the same 100.
    auto makeTimer = [](Ref<df::RadialProgress>& timer) {
        timer = df::RadialProgress::create(df::Sprite::create("gamemenu/skills.png"));
        timer->setPercentage(100);
        timer->setVisible(false);
        timer->setAnchorPoint({0, 0});
        timer->setPosition(0, 0);
    };
    makeTimer(hud.skillTimer1);
    makeTimer(hud.skillTimer2);
    makeTimer(hud.skillTimer3);
    skills.skillPercent1 = skills.skillPercent2 = skills.skillPercent3 = 100;

    hud.skillButton1 = addButton(this, "gamemenu/sls_bright0.png", "gamemenu/sls_dark0.png",
                                 [this](df::Object* s) { onSpeedButton(s); }, {750, 360});
    hud.skillButton1->addChild(hud.skillTimer1);
    hud.skillButton2 = addButton(this, "gamemenu/sls_bright1.png", "gamemenu/sls_dark1.png",
                                 [this](df::Object* s) { onGrowthButton(s); }, {750, 260});
    hud.skillButton2->addChild(hud.skillTimer2);
    hud.skillButton3 = addButton(this, "gamemenu/sls_bright2.png", "gamemenu/sls_dark2.png",
                                 [this](df::Object* s) { onInvincibleButton(s); }, {750, 160});
    hud.skillButton3->addChild(hud.skillTimer3);
    for (df::Node* skill : {hud.skillButton1.get(), hud.skillButton2.get(), hud.skillButton3.get()})
        hud.addElement({skill});

    // An empty node with the size of a skill button, centred on its position. It copies that size
    // from skillButton1, so it has to be made after the button.
    tutorialAnchor = df::Node::create();
    tutorialAnchor->setContentSize(hud.skillButton1->contentSize());
    tutorialAnchor->setAnchorPoint({0.5f, 0.5f});
    tutorialAnchor->setPosition(745, 55);
    addChild(tutorialAnchor, 1);

    if (GameLayer::isClockLevel(L))
        createLevelClock();
}

// A timed level's clock with its background, and "Survive!" beside it while the level begins.
void GameLayer::createLevelClock() {
    df::Sprite* clockBg = df::Sprite::create("gamemenu/timerbg.png");
    clockBg->setPosition(float(winWidth / 2), clockBg->contentSize().height / 2);
    addChild(clockBg);
    // Counts ticks, not seconds: levelClockTick takes one off per kClockTickSeconds unless the
    // clock is frozen, and clockText turns ticks into time. It is set before the label is made,
    // since the label's first text comes from it.
    clockSeconds = 90;
    hud.clockLabel = df::TextMenuItem::create(clockLabelText(clockSeconds));
    hud.clockLabel->setPosition(410, 24);
    addChild(hud.clockLabel);
    hud.addElement({clockBg, hud.clockLabel});
    // Not registered as a HUD element, which leaves its opacity to the fade-out action below.
    hud.surviveCaption = df::Sprite::create("gamemenu/survive.png");
    hud.surviveCaption->setPosition(575, 24);
    addChild(hud.surviveCaption);
    // Shown while the level begins, then gone; an action, so pausing holds it too.
    hud.surviveCaption->runAction(
        df::Sequence::create(df::DelayTime::create(kSurviveCaptionSeconds), df::FadeTo::create(0.5f, 0)));
    runTimer(playtimer::kLevelClock, &GameLayer::levelClockTick, kClockTickSeconds);
}

void GameLayer::createHudSecondGroup() {
    // The on and off buttons share a place and a handler, and the saved setting decides which one
    // shows: 1 the on button, 0 the off button. Each pair is therefore registered as a single
    // element.
    hud.musicOnButton = addButton(this, "gamemenu/yinyue1.png", "gamemenu/yinyue1.png",
                                  [this](df::Object* s) { onMusicButton(s); }, {693, 443});
    hud.musicOnButton->setVisible(m_state.musicOn == 1);
    hud.soundOnButton = addButton(this, "gamemenu/yinxiao1.png", "gamemenu/yinxiao1.png",
                                  [this](df::Object* s) { onSoundButton(s); }, {755, 443});
    hud.soundOnButton->setVisible(m_state.soundOn == 1);
    hud.musicOffButton = addButton(this, "gamemenu/yinyue2.png", "gamemenu/yinyue2.png",
                                   [this](df::Object* s) { onMusicButton(s); }, {693, 443});
    hud.musicOffButton->setVisible(m_state.musicOn == 0);
    hud.soundOffButton = addButton(this, "gamemenu/yinxiao2.png", "gamemenu/yinxiao2.png",
                                   [this](df::Object* s) { onSoundButton(s); }, {755, 443});
    hud.soundOffButton->setVisible(m_state.soundOn == 0);
    hud.addElement({hud.musicOnButton, hud.musicOffButton});
    hud.addElement({hud.soundOnButton, hud.soundOffButton});

    // On the badge at the button's lower right, clear of the icon.
    hud.skillCountNumbers[0] =
        addNumber(hud.skillButton1, "gamemenu/levenum.png", 19, 22, m_state.speedSkillUses, {45, 5});
    // Slots run one behind the skill numbers: slot 1 is the badge of skill 2, whose count update()
    // passes to showSkillCount each tick.
    hud.skillCountNumbers[1] =
        addNumber(hud.skillButton2, "gamemenu/levenum.png", 19, 22, m_state.growthSkillUses, {45, 5});
    hud.skillCountNumbers[2] =
        addNumber(hud.skillButton3, "gamemenu/levenum.png", 19, 22, m_state.invincibilitySkillUses, {45, 5});
}

// Does nothing when play is already paused. Otherwise a second call would find the buttons
// disabled and overwrite the remembered states with false.
void GameLayer::pauseForDialog() {
    df::SceneManager& sm = df::engine();
    if (sm.isPaused())
        return;
    int i = 0;
    for (df::ImageMenuItem* item :
         {hud.skillButton1.get(), hud.skillButton2.get(), hud.skillButton3.get(), hud.musicOnButton.get(),
          hud.soundOnButton.get(), hud.musicOffButton.get(), hud.soundOffButton.get(),
          hud.pauseButton.get()}) {
        // Slots follow the list's order: skills 0 to 2, music on 3, sound on 4, music off 5, sound
        // off 6, pause 7. A missing button stores false but still uses its slot, so later ones
        // stay aligned; code that restores the states must keep this order.
        tutorialButtonsBeforePause[i++] = item && item->isEnabled();
        if (item)
            item->setEnabled(false);
    }
    sm.pause();
}
