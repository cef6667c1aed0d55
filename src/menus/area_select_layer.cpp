/*
 * Builds the four area cards, padlocks the closed ones and gives the strip its two callbacks, one
 * telling whether an area is open and one opening its levels. Saved progress is loaded before the
 * padlocks and the starting card are chosen, since both depend on it. Leaving in either direction
 * first writes the area or the fish into the shared state, which is then handed to the next
 * screen.
 */
#include "src/menus/area_select_layer.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/audio/game_sound.hpp"
#include "src/menus/fish_select_layer.hpp"
#include "src/menus/level_select_layer.hpp"
#include "src/state/saved_state.hpp"
#include <string>

AreaSelectLayer* AreaSelectLayer::create(GameState& state) {
    return df::createNodeWith<AreaSelectLayer>(state);
}

df::Scene* AreaSelectLayer::scene(GameState& state) {
    AreaSelectLayer* layer = create(state);
    return layer ? df::Scene::createWith(layer) : nullptr;
}

bool AreaSelectLayer::isAreaUnlocked(int area) const {
    const int progress = m_state.shengHuaCampaign ? m_state.shengHuaUnlocked : m_state.normalUnlocked;
    // Area 3 needs progress above 20, so 21 opens it and 20 does not.
    return area <= 1 || progress > 10 * (area - 1);
}

bool AreaSelectLayer::init() {
    if (!df::Layer::init())
        return false;
    winSize = df::engine().winSize();
    const float w = winSize.width, h = winSize.height;

    df::Sprite* bg = df::Sprite::create("bg.jpg");
    bg->setPosition(w / 2, h / 2);
    addChild(bg);

    auto* backItem = df::ImageMenuItem::create("mainmenu/btn_back0.png", "mainmenu/btn_back1.png",
                                               [this](df::Object* s) { back(s); });
    df::Menu* backMenu = df::Menu::createWithItem(backItem);
    backMenu->setPosition(51, h - 36);
    addChild(backMenu, 1);

    strip.makeDots(this);

    // Pictures 1 to 4 or 5 to 8. The strip numbers cards in the order they are added, so this loop
    // decides which picture stands for which area.
    const int firstPicture = m_state.shengHuaCampaign ? 5 : 1;
    for (int i = 0; i < 4; ++i) {
        df::Sprite* picture = df::Sprite::create("xuanguan/bg" + std::to_string(firstPicture + i) + ".png");
        addChild(picture);
        strip.addCard(picture);
    }

    df::Sprite* locks[3];
    for (df::Sprite*& lock : locks) {
        lock = df::Sprite::create("xuanguan/suo.png");
        lock->setPosition(108.5f, 138);
    }

    saved::normalUnlocked.load(m_state);
    saved::shengHuaUnlocked.load(m_state);
    // Area 2 takes locks[0] and area 4 locks[2]. As a child of its card, a padlock zooms and
    // slides with it.
    for (int area = 2; area <= 4; ++area)
        if (!isAreaUnlocked(area))
            card(area)->addChild(locks[area - 2]);

    // Back from the level selection: the strip and the ring on the area left from.
    const int from = m_state.menus.areaToShow;
    // Without progress only the first card answers, so the strip must not start on another one,
    // whatever areaToShow says.
    strip.placeAt(from >= 2 && from <= 4 && m_state.hasProgress() ? from : 1, h / 2);
    // Used up here, so a later visit starts on the first card unless the value is set again.
    m_state.menus.areaToShow = 0;
    strip.isOpen = [this](int area) { return isAreaUnlocked(area); };
    strip.enter = [this](int area) {
        m_state.seaArea = area;
        if (df::Scene* next = LevelSelectLayer::scene(m_state))
            df::engine().replaceSceneWithSplitRows(next, 0.8f);
    };

    if (m_state.isFirstRun())
        hint.glide(m_state, this, "yindao/yindao2.png", this, {400, -100}, {420, 140});

    setTouchEnabled(true);
    setKeyboardEnabled(true);
    setBackKeyEnabled(true);
    return true;
}

// The sender is ignored, which lets the back key pass nullptr.
void AreaSelectLayer::back(df::Object*) {
    GameSound::playEffect(m_state, Effect::ButtonPress);
    m_state.menus.fishToRing = m_state.playerFish;
    if (df::Scene* next = FishSelectLayer::scene(m_state))
        df::engine().replaceSceneWithSplitRows(next, 0.8f);
}

void AreaSelectLayer::describeFields(df::FieldSink& out) const {
    out.field("winSize", winSize);
    out.field("touchStart", strip.touchStart);
    out.field("slideTime", strip.slideTime);
}
