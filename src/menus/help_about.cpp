/*
 * Shows a single picture with a back button, once for help and once for about. Both layers share
 * MenuPage: each init() runs the base layer's init() first and then buildPage(), which also turns
 * the back key on. The button and the key both end in backToMenu(), so the two ways out behave
 * alike.
 */
#include "src/menus/help_about.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/audio/game_sound.hpp"
#include "src/menus/main_menu.hpp"

namespace {

template <class T> df::Scene* sceneOf(T* layer) {
    return layer ? df::Scene::createWith(layer) : nullptr;
}

} // namespace

void MenuPage::buildPage(const char* picture) {
    const df::Size win = df::engine().winSize();
    // A null picture leaves out the sprite, and the page still gets its back button.
    if (picture) {
        df::Sprite* s = df::Sprite::create(picture);
        s->setPosition(win.width / 2, win.height / 2);
        addChild(s);
    }
    auto* item = df::ImageMenuItem::create("mainmenu/btn_back0.png", "mainmenu/btn_back1.png",
                                           [this](df::Object*) { backToMenu(); });
    df::Menu* menu = df::Menu::createWithItem(item);
    menu->setPosition(51, win.height - 36);
    addChild(menu, 1);
    setBackKeyEnabled(true);
}

void MenuPage::backToMenu() {
    GameSound::playEffect(m_state, Effect::ButtonPress);
    // The menu is built anew from the state; if that fails, the page stays up.
    if (df::Scene* s = MainMenu::scene(m_state))
        df::engine().replaceScene(s);
}

HelpLayer* HelpLayer::create(GameState& state) {
    return df::createNodeWith<HelpLayer>(state);
}
df::Scene* HelpLayer::scene(GameState& state) {
    return sceneOf(create(state));
}

bool HelpLayer::init() {
    if (!df::Layer::init())
        return false;
    buildPage("help-img2.jpg");
    return true;
}

AboutLayer* AboutLayer::create(GameState& state) {
    return df::createNodeWith<AboutLayer>(state);
}
df::Scene* AboutLayer::scene(GameState& state) {
    return sceneOf(create(state));
}

bool AboutLayer::init() {
    if (!df::Layer::init())
        return false;
    buildPage("guanyu.png");
    return true;
}
