#include "engine/core/scene_manager.hpp"
#include "src/app/globals.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/play_ui.hpp"
#include "src/widgets/c_font_number.hpp"

namespace {
using playui::addButton;

CFontNumber* addNumber(df::Node* parent, const char* strip, int cellWidth, int cellHeight, int value,
                       df::Point at) {
    CFontNumber* number = CFontNumber::create();
    number->InitAttribute(strip);
    number->digitWidth = cellWidth;
    number->digitHeight = cellHeight;
    number->SetNumber(value);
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

// One sideways step of a skill button inside its menu: `sign` is the first direction.
void bob(df::ImageMenuItem* button, int& dir, float step, float sign) {
    if (!button)
        return;
    if (dir == 0) {
        button->setPosition(button->x() + sign * step, button->y());
        if (sign > 0 ? button->x() > 6 : button->x() < -6)
            dir = 1;
    }
    if (dir == 1) {
        button->setPosition(button->x() - sign * step, button->y());
        if (sign > 0 ? button->x() < -6 : button->x() > 6)
            dir = 0;
    }
}
} // namespace

void GameLayer::createHudFirstGroup() {
    const float H = float(winHeight);
    df::Sprite* levelBar = addSprite(this, "gamemenu/level.png", {130, H - 39});
    df::Sprite* lifeBar = addSprite(this, "gamemenu/live.png", {244, H - 41});
    df::Sprite* growthBar = addSprite(this, "gamemenu/jindu.png", {388, H - 42});
    df::Sprite* scoreBar = addSprite(this, "gamemenu/jifen.png", {560, H - 40});

    progressFrameBatch = df::SpriteBatch::create("gamemenu/barframe.png");
    addChild(progressFrameBatch);
    progressBar = df::Sprite::create("gamemenu/barframe.png", df::Rect(0, 0, growthProgress * 10.3f, 28));
    progressBar->setAnchorPoint({0, 0});
    progressBar->setPosition(361, H - 56);
    progressFrameBatch->addChild(progressBar);

    fish_jifen_font = addNumber(this, "gamemenu/jifennum.png", 15, 18, fish_jifen, {532, 427});
    lifeFont = addNumber(this, "gamemenu/levenum.png", 19, 22, fishLife, {210, 428});

    const int L = currentLevel();
    const int area = L <= 10 ? 1 : L <= 20 ? 2 : L <= 30 ? 3 : 4;
    CFontNumber* areaNumber = addNumber(this, "gamemenu/levenum.png", 19, 22, area, {98, 428});
    // Either campaign's counter on a multiple of ten moves the dash.
    auto tenth = [](int l) { return l == 10 || l == 20 || l == 30 || l == 40; };
    df::Sprite* dash =
        addSprite(this, "gamemenu/gang.png", {tenth(level) || tenth(level1) ? 135.0f : 137.0f, 438});
    CFontNumber* levelNumber =
        addNumber(this, "gamemenu/levenum.png", 19, 22, L - 10 * (area - 1), {140, 428});

    pauseButton = addButton(this, "gamemenu/uiPause0.png", "gamemenu/uiPause1.png",
                            [this](df::Object* s) { OnGameMenuLayer(s); }, {36, 436});
    hudElements.clear();
    addHudElement({levelBar, areaNumber, dash, levelNumber});
    addHudElement({lifeBar, lifeFont});
    addHudElement({growthBar, progressFrameBatch});
    addHudElement({scoreBar, fish_jifen_font});
    addHudElement({pauseButton});

    auto makeTimer = [](Ref<df::RadialProgress>& timer) {
        timer = df::RadialProgress::create(df::Sprite::create("gamemenu/skills.png"));
        timer->setPercentage(100);
        timer->setVisible(false);
        timer->setAnchorPoint({0, 0});
        timer->setPosition(0, 0);
    };
    makeTimer(skillTimer1);
    makeTimer(skillTimer2);
    makeTimer(skillTimer3);
    skillPercent1 = skillPercent2 = skillPercent3 = 100;

    skillButton1 = addButton(this, "gamemenu/sls_bright0.png", "gamemenu/sls_dark0.png",
                             [this](df::Object* s) { OnSkills_Acceleration(s); }, {750, 360});
    skillButton1->addChild(skillTimer1);
    skillButton2 = addButton(this, "gamemenu/sls_bright1.png", "gamemenu/sls_dark1.png",
                             [this](df::Object* s) { OnSkills_Growing(s); }, {750, 260});
    skillButton2->addChild(skillTimer2);
    skillButton3 = addButton(this, "gamemenu/sls_bright2.png", "gamemenu/sls_dark2.png",
                             [this](df::Object* s) { OnSkills_Invincible(s); }, {750, 160});
    skillButton3->addChild(skillTimer3);
    for (df::Node* skill : {skillButton1.get(), skillButton2.get(), skillButton3.get()})
        addHudElement({skill});

    tutorialAnchor = df::Node::create();
    tutorialAnchor->setContentSize(skillButton1->contentSize());
    tutorialAnchor->setAnchorPoint({0.5f, 0.5f});
    tutorialAnchor->setPosition(745, 55);
    addChild(tutorialAnchor, 1);

    if (GameLayer::isClockLevel(L)) {
        df::Sprite* clockBg = df::Sprite::create("gamemenu/timerbg.png");
        clockBg->setPosition(float(winWidth / 2), clockBg->contentSize().height / 2);
        addChild(clockBg);
        clockSeconds = 90;
        clockLabel = df::TextMenuItem::create(clockLabelText(clockSeconds));
        clockLabel->setPosition(410, 24);
        addChild(clockLabel);
        addHudElement({clockBg, clockLabel});
        surviveCaption = df::Sprite::create("gamemenu/survive.png");
        surviveCaption->setPosition(575, 24);
        addChild(surviveCaption);
        // Shown while the level begins, then gone; an action, so pausing holds it too.
        surviveCaption->runAction(
            df::Sequence::create(df::DelayTime::create(kSurviveCaptionSeconds), df::FadeTo::create(0.5f, 0)));
        DF_SCHEDULE(ShiZhong_time_djs, kClockTickSeconds);
    }
}

void GameLayer::createHudSecondGroup() {
    musicOnButton = addButton(this, "gamemenu/yinyue1.png", "gamemenu/yinyue1.png",
                              [this](df::Object* s) { OnYue(s); }, {693, 443});
    musicOnButton->setVisible(music_on_off == 1);
    soundOnButton = addButton(this, "gamemenu/yinxiao1.png", "gamemenu/yinxiao1.png",
                              [this](df::Object* s) { OnXiao(s); }, {755, 443});
    soundOnButton->setVisible(sound_on_off == 1);
    musicOffButton = addButton(this, "gamemenu/yinyue2.png", "gamemenu/yinyue2.png",
                               [this](df::Object* s) { OnYue(s); }, {693, 443});
    musicOffButton->setVisible(music_on_off == 0);
    soundOffButton = addButton(this, "gamemenu/yinxiao2.png", "gamemenu/yinxiao2.png",
                               [this](df::Object* s) { OnXiao(s); }, {755, 443});
    soundOffButton->setVisible(sound_on_off == 0);
    addHudElement({musicOnButton, musicOffButton});
    addHudElement({soundOnButton, soundOffButton});

    // On the badge at the button's lower right, clear of the icon.
    skill1_font = addNumber(skillButton1, "gamemenu/levenum.png", 19, 22, skill1_count, {45, 5});
    skill2_font = addNumber(skillButton2, "gamemenu/levenum.png", 19, 22, skill2_count, {45, 5});
    skill3_font = addNumber(skillButton3, "gamemenu/levenum.png", 19, 22, skill3_count, {45, 5});
}

void GameLayer::bobSkillButtons() {
    bob(skillButton1, bobDir1, 0.2f, +1);
    bob(skillButton2, bobDir2, 0.3f, -1);
    bob(skillButton3, bobDir3, 0.25f, +1);
}

void GameLayer::updateProgressBar() {
    if (progressBar)
        progressBar->setTextureRect(df::Rect(0, 0, growthProgress * 10.3f, 28));
}

void GameLayer::GameLayer_Pause() {
    df::SceneManager& sm = df::engine();
    if (sm.isPaused())
        return;
    int i = 0;
    for (df::ImageMenuItem* item :
         {skillButton1.get(), skillButton2.get(), skillButton3.get(), musicOnButton.get(),
          soundOnButton.get(), musicOffButton.get(), soundOffButton.get(), pauseButton.get()}) {
        tutorialButtonsBeforePause[i++] = item && item->isEnabled();
        if (item)
            item->setEnabled(false);
    }
    sm.pause();
}
