#include "src/menus/area_select_layer.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/audio/game_sound.hpp"
#include "src/menus/fish_select_layer.hpp"
#include "src/menus/level_select_layer.hpp"
#include "src/state/saved_state.hpp"
#include <string>

namespace {

int s_returnArea = 0; // set by the level selection's back, read by the next area selection

} // namespace

AreaSelectLayer* AreaSelectLayer::create() {
    return df::createNode<AreaSelectLayer>();
}

df::Scene* AreaSelectLayer::scene() {
    AreaSelectLayer* layer = create();
    return layer ? df::Scene::createWith(layer) : nullptr;
}

bool AreaSelectLayer::isAreaUnlocked(int area) {
    const int progress =
        gameState().shengHuaCampaign ? gameState().shengHuaUnlocked : gameState().normalUnlocked;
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

    const int firstPicture = gameState().shengHuaCampaign ? 5 : 1;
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

    saved::normalUnlocked.load(gameState());
    saved::shengHuaUnlocked.load(gameState());
    for (int area = 2; area <= 4; ++area)
        if (!isAreaUnlocked(area))
            card(area)->addChild(locks[area - 2]);

    // Back from the level selection: the strip and the ring on the area left from.
    const int from = s_returnArea;
    strip.placeAt(from >= 2 && from <= 4 && gameState().hasProgress() ? from : 1, h / 2);
    s_returnArea = 0;
    strip.isOpen = &isAreaUnlocked;
    strip.enter = [](int area) {
        gameState().seaArea = area;
        if (df::Scene* next = LevelSelectLayer::scene())
            df::engine().replaceSceneWithSplitRows(next, 0.8f);
    };

    if (gameState().isFirstRun())
        hint.glide(this, "yindao/yindao2.png", this, {400, -100}, {420, 140});

    setTouchEnabled(true);
    setKeyboardEnabled(true);
    setBackKeyEnabled(true);
    return true;
}

void AreaSelectLayer::returnToArea(int area) {
    s_returnArea = area;
}

void AreaSelectLayer::back(df::Object*) {
    GameSound::playEffect(Effect::ButtonPress);
    FishSelectLayer::returnToFish(gameState().playerFish);
    if (df::Scene* next = FishSelectLayer::scene())
        df::engine().replaceSceneWithSplitRows(next, 0.8f);
}

void AreaSelectLayer::describeFields(df::FieldSink& out) const {
    out.field("winSize", winSize);
    out.field("touchStart", strip.touchStart);
    out.field("slideTime", strip.slideTime);
}
