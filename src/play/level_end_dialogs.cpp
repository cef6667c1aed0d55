/*
 * Builds the two dialogs that close a level: one for a cleared level and one for the last. Both
 * are assembled in init from a backdrop, a title picture in the middle of the window and a single
 * button. The first leads on through GameLayer, while the second hands its button straight to
 * SFFanZhuLayer.
 */
#include "src/play/level_end_dialogs.hpp"

#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/app/globals.hpp"
#include "src/audio/game_sound.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/pause_menu.hpp"
#include "src/play/play_ui.hpp"

using playui::addButton;
using playui::addDialogBackdrop;
using playui::addPicture;

// --- Level cleared ---

GameGuoGuanLayer* GameGuoGuanLayer::create() {
    return df::createNode<GameGuoGuanLayer>();
}

bool GameGuoGuanLayer::init() {
    // The base layer must be set up before children are added; if that fails, init reports it and
    // adds nothing.
    if (!df::Layer::init())
        return false;
    df::Size win = df::engine().winSize();
    addDialogBackdrop(this, "gamemenu/d.png");
    addPicture(this, "gamemenu/gongxiguoguan.png", {win.width / 2, win.height / 2});
    addButton(this, "gamemenu/xiaguan1.png", "gamemenu/xiaguan2.png", [this](df::Object* s) { onNext(s); },
              {win.width / 2, win.height - 349});
    return true;
}

void GameGuoGuanLayer::onNext(df::Object*) {
    // The move to the next level is left to the play layer; if there is none, the tap does
    // nothing.
    if (GameLayer* layer = GameLayer::shareGameLayer())
        layer->leavePlay(GameLayer::PlayExit::NextLevel);
}

// --- All levels cleared ---

GameTongGuanLayer* GameTongGuanLayer::create() {
    return df::createNode<GameTongGuanLayer>();
}

bool GameTongGuanLayer::init() {
    if (!df::Layer::init())
        return false;
    df::Size win = df::engine().winSize();
    addDialogBackdrop(this, "gamemenu/d.png");
    addPicture(this, "gamemenu/tongguan.png", {win.width / 2, win.height / 2});
    // As low as the level-cleared dialog's button, clear of the title above it.
    addButton(this, "gamemenu/fanzhu1menu.png", "gamemenu/fanzhu2menu.png", &SFFanZhuLayer::tuichu,
              {win.width / 2, win.height - 349});
    return true;
}
