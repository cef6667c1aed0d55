/*
 * Offers three control schemes over a dimmed background and carries the choice into the fish
 * selection. A pick is written to the shared game state, which the next scene is then built from.
 * Closing instead leaves the state's scheme as it was and hands the dialog back to the main menu,
 * if there is one.
 */
#include "src/menus/scheme_select_layer.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/audio/game_sound.hpp"
#include "src/menus/fish_select_layer.hpp"
#include "src/menus/main_menu.hpp"
#include "src/state/game_state.hpp"

SchemeSelectLayer* SchemeSelectLayer::create(GameState& state, MainMenu* menu) {
    return df::createNodeWith<SchemeSelectLayer>(state, menu);
}

df::Scene* SchemeSelectLayer::scene(GameState& state) {
    SchemeSelectLayer* layer = create(state, nullptr);
    return layer ? df::Scene::createWith(layer) : nullptr;
}

bool SchemeSelectLayer::init() {
    if (!df::Layer::init())
        return false;
    const df::Size win = df::engine().winSize();

    df::ColorLayer* dim = df::ColorLayer::create(df::Color4B{0, 0, 0, 120}, win.width, win.height);
    dim->setAnchorPoint({0, 0});
    dim->setPosition(0, 0);
    addChild(dim);

    df::Sprite* board = df::Sprite::create("gamemenu/d.png");
    board->setPosition(win.width / 2, win.height / 2);
    addChild(board);

    struct Button {
        const char* normal;
        const char* pressed;
        float dy;
        int scheme; // 1 touch, 2 joystick, 3 tilt
    };
    // Offsets are from the window's centre: at a height of 480 the buttons sit at y 310, 240 and
    // 170.
    const Button buttons[] = {
        {"mainmenu/caozuo1.png", "mainmenu/caozuo2.png", 70, 1},
        {"mainmenu/caozuo3.png", "mainmenu/caozuo4.png", 0, 2},
        {"mainmenu/caozuo5.png", "mainmenu/caozuo6.png", -70, 3},
    };
    for (const Button& b : buttons) {
        // Copied out because the handler runs long after init, when the table and the loop
        // variable are gone.
        const int scheme = b.scheme;
        auto* item =
            df::ImageMenuItem::create(b.normal, b.pressed, [this, scheme](df::Object*) { choose(scheme); });
        df::Menu* menu = df::Menu::createWithItem(item);
        menu->setPosition(win.width / 2, win.height / 2 + b.dy);
        addChild(menu, 1);
    }
    // Last in the tree, so the ring still starts on the first scheme.
    auto* close = df::ImageMenuItem::create("gamemenu/close.png", "gamemenu/close.png",
                                            [this](df::Object* s) { onClose(s); });
    df::Menu* closeMenu = df::Menu::createWithItem(close);
    closeMenu->setPosition(win.width / 2 + 196, win.height / 2 + 136);
    addChild(closeMenu, 1);
    setBackKeyEnabled(true);
    return true;
}

void SchemeSelectLayer::onClose(df::Object*) {
    GameSound::playEffect(m_state, Effect::ButtonPress);
    // Shown alone there is no menu to return to, so the button just clicks.
    if (m_menu)
        m_menu->closeDialog(this);
}

// The order matters: the engine is resumed before the change of scene, so a pause held under the
// dialog does not carry over, and the scheme is stored before the fish selection is created from
// the same state. If no scene comes back, the dialog stays up.
void SchemeSelectLayer::choose(int scheme) {
    GameSound::playEffect(m_state, Effect::ButtonPress);
    df::engine().resume();
    m_state.controlScheme = scheme;
    if (df::Scene* next = FishSelectLayer::scene(m_state))
        df::engine().replaceSceneWithSplitRows(next, 0.8f);
}
