#include "src/play/pause_menu.hpp"

#include "engine/core/scene_manager.hpp"
#include "src/app/globals.hpp"
#include "src/audio/game_sound.hpp"
#include "src/menus/loading_layer.hpp"
#include "src/menus/score_table.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/level_end_dialogs.hpp"

namespace {

constexpr int kPauseTag = 1;
constexpr int kConfirmTag = 2;
GameMenuLayer* s_pauseMenu = nullptr;

df::ImageMenuItem* addItem(df::Layer* dialog, const char* normal, const char* pressed, df::MenuHandler handler,
                           df::Point at) {
    df::ImageMenuItem* item = df::ImageMenuItem::create(normal, pressed, std::move(handler));
    df::Menu* menu = df::Menu::createWithItem(item);
    menu->setPosition(at);
    dialog->addChild(menu, 1);
    return item;
}

void addDimming(df::Layer* dialog) {
    df::ColorLayer* shade = df::ColorLayer::create(df::Color4B{0, 0, 0, 120});
    shade->setAnchorPoint({0, 0});
    shade->setPosition(0, 0);
    dialog->addChild(shade);
}

} // namespace

// --- Pause menu ---

GameMenuLayer* GameMenuLayer::create() { return df::createNode<GameMenuLayer>(); }
GameMenuLayer* GameMenuLayer::shareGameMenuLayer() { return s_pauseMenu; }

GameMenuLayer::~GameMenuLayer() {
    if (s_pauseMenu == this) s_pauseMenu = nullptr;
}

bool GameMenuLayer::init() {
    if (!df::Layer::init()) return false;
    s_pauseMenu = this;
    df::Size win = df::engine().winSize();
    addDimming(this);
    df::Sprite* panel = df::Sprite::create("gamemenu/shop_br.png");
    panel->setPosition(win.width / 2, win.height / 2);
    addChild(panel);
    resumeItem = addItem(this, "gamemenu/fan1menu.png", "gamemenu/fan2menu.png",
                         [this](df::Object* s) { OnBackGame(s); }, {win.width / 2, win.height / 2 + 35});
    leaveItem = addItem(this, "gamemenu/fanzhu1menu.png", "gamemenu/fanzhu2menu.png",
                        [this](df::Object* s) { OnTCGame(s); }, {win.width / 2, win.height / 2 - 35});
    return true;
}

void GameMenuLayer::OnBackGame(df::Object*) {
    GameSound::PlayEddects(1);
    df::Ref<GameMenuLayer> keep(this);
    if (df::Scene* running = df::engine().runningScene()) running->removeChildByTag(kPauseTag, true);
    df::engine().resume();
    if (GameLayer* layer = GameLayer::shareGameLayer()) layer->enablePlayButtons();
}

void GameMenuLayer::OnTCGame(df::Object*) {
    resumeItem->setEnabled(false);
    leaveItem->setEnabled(false);
    GameSound::PlayEddects(1);
    if (df::Scene* running = df::engine().runningScene())
        if (SFFanZhuLayer* confirm = SFFanZhuLayer::create()) running->addChild(confirm, 0, kConfirmTag);
}

// --- Leave confirmation ---

SFFanZhuLayer* SFFanZhuLayer::create() { return df::createNode<SFFanZhuLayer>(); }

bool SFFanZhuLayer::init() {
    if (!df::Layer::init()) return false;
    df::Size win = df::engine().winSize();
    addDimming(this);
    for (const char* picture : {"gamemenu/sffhzcd.png", "gamemenu/fanhuizcd.png"}) {
        df::Sprite* s = df::Sprite::create(picture);
        s->setPosition(win.width / 2, win.height / 2);
        addChild(s);
    }
    addItem(this, "gamemenu/shi.png", "gamemenu/shi.png", &SFFanZhuLayer::tuichu, {270, 153});
    addItem(this, "gamemenu/fou.png", "gamemenu/fou.png", [this](df::Object* s) { Back(s); }, {530.5f, 153});
    return true;
}

void SFFanZhuLayer::Back(df::Object*) {
    GameSound::PlayEddects(1);
    if (GameMenuLayer* menu = GameMenuLayer::shareGameMenuLayer()) {
        menu->resumeItem->setEnabled(true);
        menu->leaveItem->setEnabled(true);
    }
    df::Ref<SFFanZhuLayer> keep(this);
    if (df::Scene* running = df::engine().runningScene()) running->removeChildByTag(kConfirmTag, true);
}

void SFFanZhuLayer::tuichu(df::Object*) {
    GameLayer* layer = GameLayer::shareGameLayer();
    if (!layer || layer->leaving) return;
    layer->leaving = true;
    layer->gameEnded = true;
    GameSound::PlayEddects(1);
    if (music_on_off) GameSound::StopMusic();
    if (df::engine().isPaused()) df::engine().resume();
    layer->stopPlayTimers();
    recordScore(fish_jifen);
    df::SettingsStore& store = df::engine().settings();
    currentFishSize() = 1;
    store.setInt(ShengHua ? "shfishType_size" : "fishType_size", 1);
    store.flush();
    fish_jifen = 0;
    Loading_type = 2;
    df::engine().replaceScene(LoadingLayer::scene());
}
