#include "src/menus/help_about.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/audio/game_sound.hpp"
#include "src/menus/main_menu.hpp"

namespace {

void buildPage(df::Layer* page, const char* picture) {
    const df::Size win = df::engine().winSize();
    df::Sprite* s = df::Sprite::create(picture);
    s->setPosition(win.width / 2, win.height / 2);
    page->addChild(s);
    auto* item =
        df::ImageMenuItem::create("mainmenu/btn_back0.png", "mainmenu/btn_back1.png", &Help1Layer::OnBack);
    df::Menu* menu = df::Menu::createWithItem(item);
    menu->setPosition(51, win.height - 36);
    page->addChild(menu, 1);
    page->setBackKeyEnabled(true);
}

template <class T> df::Scene* sceneOf(T* layer) {
    return layer ? df::Scene::createWith(layer) : nullptr;
}

} // namespace

Help1Layer* Help1Layer::create() {
    return df::createNode<Help1Layer>();
}
df::Scene* Help1Layer::scene() {
    return sceneOf(create());
}

bool Help1Layer::init() {
    if (!df::Layer::init())
        return false;
    buildPage(this, "help-img2.jpg");
    return true;
}

void Help1Layer::OnBack(df::Object*) {
    GameSound::playEffect(Effect::ButtonPress);
    if (df::Scene* s = MainMenu::scene())
        df::engine().replaceScene(s);
}

AboutLayer* AboutLayer::create() {
    return df::createNode<AboutLayer>();
}
df::Scene* AboutLayer::scene() {
    return sceneOf(create());
}

bool AboutLayer::init() {
    if (!df::Layer::init())
        return false;
    buildPage(this, "guanyu.png");
    return true;
}
