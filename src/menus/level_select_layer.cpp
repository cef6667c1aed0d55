/*
 * Lets the player choose one of the ten levels of the current area, on cards held by the carousel
 * strip. init() fills the strip with frames, hangs a picture, a label and, where needed, a padlock
 * on each, and gives the strip two callbacks: one asks whether a slot is open, the other starts
 * its level. Slots count from 1 to 10 within the area, levels run on from area to area, and
 * levelOfSlot() links the two. Starting a level records it in GameState and hands over to the
 * loading screen.
 */
#include "src/menus/level_select_layer.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/audio/game_sound.hpp"
#include "src/menus/area_select_layer.hpp"
#include "src/menus/loading_layer.hpp"
#include "src/state/saved_state.hpp"
#include <algorithm>
#include <string>

namespace {

// Area 1 shows pictures 21..29 and 20, area 2 1..9 and 10, area 3 31..39 and 30, area 4 41..49 and 40.
std::string levelPictureName(int a, int slot, bool shengHua) {
    // Indexed by area, so a must lie in 1..4, which area() ensures. Area 1, slot 3 gives 23, and
    // "sht23.png" in the second campaign.
    static const int kTens[4] = {2, 0, 3, 4};
    const int tens = kTens[a - 1];
    const int number = slot == 10 ? (tens == 0 ? 10 : tens * 10) : tens * 10 + slot;
    return std::string(shengHua ? "sh" : "") + "t" + std::to_string(number) + ".png";
}

// Labels number areas differently from pictures: area 1 uses 1..10 as they are, while area 3 gives
// 34 for slot 4 and 30 for slot 10.
std::string levelLabelName(int a, int slot) {
    const int number = a == 1 ? slot : (slot == 10 ? a * 10 : a * 10 + slot);
    // Appended piece by piece: GCC 12 at -O3 misreads "literal" + std::string&& as an overlapping copy.
    std::string name = "z";
    name += std::to_string(number);
    name += ".png";
    return name;
}

// Centres of the picture window and the name plaque of xuanguan/kuang.png, in the frame's own
// units. Both are symmetric about the frame's middle, so the mirrored even frames use them as well.
constexpr df::Point kPictureCentre{117, 231};
constexpr df::Point kLabelCentre{117, 104};

} // namespace

LevelSelectLayer* LevelSelectLayer::create(GameState& state) {
    return df::createNodeWith<LevelSelectLayer>(state);
}

df::Scene* LevelSelectLayer::scene(GameState& state) {
    LevelSelectLayer* layer = create(state);
    return layer ? df::Scene::createWith(layer) : nullptr;
}

int LevelSelectLayer::area() const {
    return m_state.seaArea >= 1 && m_state.seaArea <= 4 ? m_state.seaArea : 1;
}

// Area 3, slot 4 is level 10 * 2 + 4 = 24.
int LevelSelectLayer::levelOfSlot(int slot) const {
    return 10 * (area() - 1) + slot;
}

// Slot 1 is open in each area whatever the progress. With progress 24 in area 3, slot 4 (level 24)
// is open and slot 5 (level 25) is not.
bool LevelSelectLayer::isSlotOpen(int slot) const {
    const int progress = m_state.shengHuaCampaign ? m_state.shengHuaUnlocked : m_state.normalUnlocked;
    return slot == 1 || progress >= levelOfSlot(slot);
}

bool LevelSelectLayer::init() {
    if (!df::Layer::init())
        return false;
    winSize = df::engine().winSize();
    const float w = winSize.width, h = winSize.height;

    background = df::Sprite::create("bg.jpg");
    background->setPosition(w / 2, h / 2);
    addChild(background);

    // Loaded ahead of the pictures and labels, which are looked up by frame name.
    df::SpriteFrameCache& cache = df::engine().frameCache();
    for (const char* prefix : {"xiaoguan/xbg", "xiaoguan/shxbg", "xiaoguan/xzt"})
        for (int i = 1; i <= 8; ++i)
            cache.addFramesFromFile(prefix + std::to_string(i) + ".plist");

    strip.makeDots(this);
    // The cards go in slot order, since levelFrame(s) later finds a frame by its slot number.
    for (int s = 1; s <= 10; ++s) {
        df::Sprite* frame = df::Sprite::create("xuanguan/kuang.png");
        frame->setFlipX(s % 2 == 0);
        addChild(frame);
        strip.addCard(frame);
    }
    strip.placeAt(1, h / 2);
    strip.isOpen = [this](int slot) { return isSlotOpen(slot); };
    strip.enter = [this](int slot) { enterLevel(levelOfSlot(slot)); };

    const int a = area();
    for (int s = 1; s <= 10; ++s) {
        df::Sprite* picture =
            df::Sprite::createWithFrameName(levelPictureName(a, s, m_state.shengHuaCampaign != 0));
        picture->setPosition(kPictureCentre);
        levelFrame(s)->addChild(picture);
        levelPictures[s - 1] = picture;
    }

    // Slot 1 needs no padlock, so slot s uses entry s - 2: slot 2 takes entry 0 and slot 10 entry
    // 8.
    df::Sprite* padlocks[9];
    for (df::Sprite*& lock : padlocks) {
        lock = df::Sprite::create("xuanguan/suo.png");
        lock->setScale(0.6f);
        lock->setPosition(92.5f, 66);
    }

    // Must come before the loop below, as isSlotOpen() compares against these two values.
    saved::normalUnlocked.load(m_state);
    saved::shengHuaUnlocked.load(m_state);
    for (int s = 2; s <= 10; ++s)
        if (!isSlotOpen(s))
            levelPictures[s - 1]->addChild(padlocks[s - 2]);

    for (int s = 1; s <= 10; ++s) {
        df::Sprite* label = df::Sprite::createWithFrameName(levelLabelName(a, s));
        label->setPosition(kLabelCentre);
        levelFrame(s)->addChild(label);
        levelLabels[s - 1] = label;
    }

    backItem = df::ImageMenuItem::create("mainmenu/btn_back0.png", "mainmenu/btn_back1.png",
                                         [this](df::Object* s) { back(s); });
    df::Menu* backMenu = df::Menu::createWithItem(backItem);
    backMenu->setPosition(51, h - 36);
    addChild(backMenu, 1);

    if (m_state.isFirstRun())
        hint.glide(m_state, this, "yindao/yindao3.png", this, {400, -100}, {300, 140});

    setTouchEnabled(true);
    setKeyboardEnabled(true);
    setBackKeyEnabled(true);
    return true;
}

// The level goes into the field of the running campaign before the loading scene is created,
// because that scene picks its card from the state during its own init().
void LevelSelectLayer::enterLevel(int levelNumber) {
    if (m_state.shengHuaCampaign)
        m_state.shengHuaLevel = levelNumber;
    else
        m_state.normalLevel = levelNumber;
    if (m_state.musicOn)
        GameSound::stopMusic();
    if (df::Scene* next = LoadingLayer::scene(m_state, LoadingDestination::Play))
        df::engine().replaceScene(next);
}

void LevelSelectLayer::back(df::Object*) {
    GameSound::playEffect(m_state, Effect::ButtonPress);
    // Tells the area screen which area to show on return.
    m_state.menus.areaToShow = m_state.seaArea;
    if (df::Scene* next = AreaSelectLayer::scene(m_state))
        df::engine().replaceSceneWithSplitRows(next, 0.8f);
}

void LevelSelectLayer::describeFields(df::FieldSink& out) const {
    out.field("winSize", winSize);
    out.field("touchStart", strip.touchStart);
    out.field("slideTime", strip.slideTime);
    out.field("pageHalfGap", strip.shape().shownHalfGap);
    out.field("sideHalfGap", strip.shape().sideHalfGap);
}
