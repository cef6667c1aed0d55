/*
 * Builds a modal question from a dim sheet, a panel and two picture buttons, then passes the
 * answer to the main menu it was created with. Yes goes through the menu's own quit handler, while
 * No clicks and has the menu take the dialog away.
 */
#include "src/menus/quit_confirm_layer.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/audio/game_sound.hpp"
#include "src/menus/main_menu.hpp"

QuitConfirmLayer* QuitConfirmLayer::create(MainMenu& menu) {
    return df::createNodeWith<QuitConfirmLayer>(menu);
}

namespace {

// The one picture serves both the normal and the pressed look. The menu is placed rather than the
// item, and z 1 keeps it above the dim sheet and panel.
df::ImageMenuItem* addButton(df::Layer* layer, const char* picture, df::MenuHandler handler, df::Point at) {
    auto* item = df::ImageMenuItem::create(picture, picture, std::move(handler));
    df::Menu* menu = df::Menu::createWithItem(item);
    menu->setPosition(at);
    layer->addChild(menu, 1);
    return item;
}

} // namespace

bool QuitConfirmLayer::init() {
    if (!df::Layer::init())
        return false;
    const df::Size win = df::engine().winSize();
    df::ColorLayer* dim = df::ColorLayer::create(df::Color4B{0, 0, 0, 120}, win.width, win.height);
    dim->setAnchorPoint({0, 0});
    addChild(dim);
    df::Sprite* panel = df::Sprite::create("mainmenu/quitask.png");
    panel->setPosition(win.width / 2, win.height / 2);
    addChild(panel);
    yesItem = addButton(this, "gamemenu/shi.png", [this](df::Object* s) { onYes(s); },
                        {win.width / 2 - 85, win.height / 2 - 45});
    noItem = addButton(this, "gamemenu/fou.png", [this](df::Object* s) { onNo(s); },
                       {win.width / 2 + 85, win.height / 2 - 45});
    setKeyboardEnabled(true);
    setBackKeyEnabled(true);
    return true;
}

void QuitConfirmLayer::onYes(df::Object* sender) {
    // The Exit button's own path: its click, then the launcher's quit.
    m_menu.onQuit(sender);
}

// The sender is unused, so the back key can pass nullptr. Closing comes last because it takes this
// layer away.
void QuitConfirmLayer::onNo(df::Object*) {
    GameSound::playEffect(m_menu.state(), Effect::ButtonPress);
    m_menu.closeDialog(this);
}
