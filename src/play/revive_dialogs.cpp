#include "src/play/revive_dialogs.hpp"

#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/audio/game_sound.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/play_ui.hpp"
#include "src/state/saved_state.hpp"
#include "src/widgets/number_display.hpp"

namespace {

constexpr int kReviveTag = 2;
constexpr int kRefillTag = 1;
// The coin balance sits in the panel's top left corner, clear of the title and the close button.
constexpr df::Point kCoinPlateAt{200, 392};

void removeRunningChild(int tag) {
    if (df::Scene* running = df::engine().runningScene())
        running->removeChildByTag(tag, true);
}

} // namespace

// --- Revive ---

GameSFFuHuoLayer* GameSFFuHuoLayer::create() {
    return df::createNode<GameSFFuHuoLayer>();
}

bool GameSFFuHuoLayer::init() {
    if (!df::Layer::init())
        return false;
    df::Size win = df::engine().winSize();
    playui::addDialogBackdrop(this, "gamemenu/dialogbg.png");
    playui::addPicture(this, "gamemenu/fuhuotitle.png", {win.width / 2, win.height / 2 - 10});
    playui::addButton(this, "mainmenu/next0.png", "mainmenu/next1.png", &GameFHCGLayer::QueDing,
                      {win.width / 2, 106});
    playui::addCoinBalance(this, kCoinPlateAt);
    closeItem =
        playui::addButton(this, "gamemenu/close.png", "gamemenu/close.png", &GameOverLayer::Back, {612, 340});
    setKeyboardEnabled(true);
    return true;
}

void GameFHCGLayer::QueDing(df::Object* sender) {
    GameLayer* layer = GameLayer::shareGameLayer();
    if (!layer || layer->leaving)
        return;
    if (gameState().coins < kCoinPrice) {
        GameOverLayer::Back(sender);
        return;
    }
    GameSound::playEffect(Effect::ButtonPress);
    gameState().coins -= kCoinPrice;
    removeRunningChild(kReviveTag);
    df::engine().resume();
    gameState().lives = 3;
    saveTogether(gameState(), {saved::coins, saved::lives});
    if (NumberDisplay* lives = layer->hud.livesNumber) {
        lives->setNumber(3);
        lives->setPosition(211, 428);
    }
    layer->enablePlayButtons();
}

void GameOverLayer::Back(df::Object*) {
    if (GameLayer* layer = GameLayer::shareGameLayer())
        layer->leavePlay(GameLayer::PlayExit::GameOver);
}

// --- Skill refill ---

DaoJuBuGouLayer* DaoJuBuGouLayer::create() {
    return df::createNode<DaoJuBuGouLayer>();
}

bool DaoJuBuGouLayer::init() {
    if (!df::Layer::init())
        return false;
    df::Size win = df::engine().winSize();
    playui::addDialogBackdrop(this, "gamemenu/dialogbg.png");
    static const char* const titles[] = {"gamemenu/refill_speed.png", "gamemenu/refill_growth.png",
                                         "gamemenu/refill_invincible.png"};
    if (gameState().refillSkill >= 1 && gameState().refillSkill <= 3)
        playui::addPicture(this, titles[gameState().refillSkill - 1], {win.width / 2, win.height / 2 - 26});
    playui::addButton(this, "mainmenu/next0.png", "mainmenu/next1.png", [this](df::Object* s) { QueDing(s); },
                      {win.width / 2, 106});
    playui::addCoinBalance(this, kCoinPlateAt);
    closeItem = playui::addButton(this, "gamemenu/close.png", "gamemenu/close.png",
                                  [this](df::Object* s) { Back(s); }, {612, 340});
    setKeyboardEnabled(true);
    setBackKeyEnabled(true);
    return true;
}

void DaoJuBuGouLayer::QueDing(df::Object*) {
    GameSound::playEffect(Effect::ButtonPress);
    if (gameState().coins >= kCoinPrice) {
        gameState().coins -= kCoinPrice;
        const SavedInt* counts[] = {&saved::speedSkillUses, &saved::growthSkillUses,
                                    &saved::invincibilitySkillUses};
        if (gameState().refillSkill >= 1 && gameState().refillSkill <= 3) {
            const SavedInt& count = *counts[gameState().refillSkill - 1];
            count.value(gameState()) = 10;
            if (GameLayer* layer = GameLayer::shareGameLayer())
                layer->hud.showSkillCount(gameState().refillSkill, 10);
            saveTogether(gameState(), {saved::coins, count});
        } else {
            saved::coins.save(gameState());
        }
    }
    close();
}

void DaoJuBuGouLayer::Back(df::Object*) {
    GameSound::playEffect(Effect::ButtonPress);
    close();
}

void DaoJuBuGouLayer::close() {
    // Removing the dialog may free it: keep nothing of this object after the removal.
    df::Ref<DaoJuBuGouLayer> keep(this);
    removeRunningChild(kRefillTag);
    if (GameLayer* layer = GameLayer::shareGameLayer())
        layer->enablePlayButtons();
    df::engine().resume();
}
