#include "src/play/pause_menu.hpp"

#include "engine/core/scene_manager.hpp"
#include "src/audio/game_sound.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/play_ui.hpp"

namespace {

constexpr int kPauseTag = 1;
constexpr int kConfirmTag = 2;
GameMenuLayer* s_pauseMenu = nullptr;

} // namespace

// --- Pause menu ---

GameMenuLayer* GameMenuLayer::create() {
    return df::createNode<GameMenuLayer>();
}
GameMenuLayer* GameMenuLayer::shareGameMenuLayer() {
    return s_pauseMenu;
}

GameMenuLayer::~GameMenuLayer() {
    if (s_pauseMenu == this)
        s_pauseMenu = nullptr;
}

bool GameMenuLayer::init() {
    if (!df::Layer::init())
        return false;
    s_pauseMenu = this;
    df::Size win = df::engine().winSize();
    playui::addDimming(this);
    playui::addPicture(this, "gamemenu/shop_br.png", {win.width / 2, win.height / 2});
    resumeItem =
        playui::addButton(this, "gamemenu/fan1menu.png", "gamemenu/fan2menu.png",
                          [this](df::Object* s) { OnBackGame(s); }, {win.width / 2, win.height / 2 + 35});
    leaveItem =
        playui::addButton(this, "gamemenu/fanzhu1menu.png", "gamemenu/fanzhu2menu.png",
                          [this](df::Object* s) { OnTCGame(s); }, {win.width / 2, win.height / 2 - 35});
    setBackKeyEnabled(true);
    return true;
}

void GameMenuLayer::OnBackGame(df::Object*) {
    GameSound::playEffect(Effect::ButtonPress);
    df::Ref<GameMenuLayer> keep(this);
    if (df::Scene* running = df::engine().runningScene())
        running->removeChildByTag(kPauseTag, true);
    df::engine().resume();
    if (GameLayer* layer = GameLayer::shareGameLayer())
        layer->enablePlayButtons();
}

void GameMenuLayer::OnTCGame(df::Object*) {
    resumeItem->setEnabled(false);
    leaveItem->setEnabled(false);
    GameSound::playEffect(Effect::ButtonPress);
    if (df::Scene* running = df::engine().runningScene())
        if (SFFanZhuLayer* confirm = SFFanZhuLayer::create())
            running->addChild(confirm, 0, kConfirmTag);
}

// --- Leave confirmation ---

SFFanZhuLayer* SFFanZhuLayer::create() {
    return df::createNode<SFFanZhuLayer>();
}

bool SFFanZhuLayer::init() {
    if (!df::Layer::init())
        return false;
    df::Size win = df::engine().winSize();
    playui::addDimming(this);
    for (const char* picture : {"gamemenu/sffhzcd.png", "gamemenu/fanhuizcd.png"})
        playui::addPicture(this, picture, {win.width / 2, win.height / 2});
    playui::addButton(this, "gamemenu/shi.png", "gamemenu/shi.png", &SFFanZhuLayer::tuichu, {270, 153});
    stayItem = playui::addButton(this, "gamemenu/fou.png", "gamemenu/fou.png",
                                 [this](df::Object* s) { Back(s); }, {530.5f, 153});
    setKeyboardEnabled(true);
    setBackKeyEnabled(true);
    return true;
}

void SFFanZhuLayer::Back(df::Object*) {
    GameSound::playEffect(Effect::ButtonPress);
    if (GameMenuLayer* menu = GameMenuLayer::shareGameMenuLayer()) {
        menu->resumeItem->setEnabled(true);
        menu->leaveItem->setEnabled(true);
    }
    df::Ref<SFFanZhuLayer> keep(this);
    if (df::Scene* running = df::engine().runningScene())
        running->removeChildByTag(kConfirmTag, true);
}

void SFFanZhuLayer::tuichu(df::Object*) {
    if (GameLayer* layer = GameLayer::shareGameLayer())
        layer->leavePlay(GameLayer::PlayExit::Quit);
}
