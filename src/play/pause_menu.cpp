/*
 * Runs the pause menu and the question asked before leaving a game. Both are children of the
 * running scene and are taken down by tag. Leaving first disables the menu's two buttons and
 * stacks the confirmation; "no" enables them again and removes it, while "yes" ends play through
 * leavePlayForMainMenu.
 */
#include "src/play/pause_menu.hpp"

#include "engine/core/scene_manager.hpp"
#include "src/audio/game_sound.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/play_ui.hpp"

namespace {

// onResume removes the menu by this tag, so whoever adds the menu to the running scene must use
// the same number.
constexpr int kPauseTag = 1;
constexpr int kConfirmTag = 2;

} // namespace

// Does nothing when the game is no longer being played. The local reference holds the game until
// leavePlay returns.
void leavePlayForMainMenu(GameLayer* play) {
    if (df::Ref<GameLayer> live = stillPlaying(play))
        live->leavePlay(GameLayer::PlayExit::Quit);
}

// --- Pause menu ---

PauseMenu* PauseMenu::create(GameState& state, GameLayer* play) {
    return playui::createDialog<PauseMenu>(state, play);
}

PauseMenu::~PauseMenu() = default;

bool PauseMenu::initWith(GameState& state, GameLayer* play) {
    if (!df::Layer::init())
        return false;
    m_state = &state;
    m_play = play;
    df::Size win = df::engine().winSize();
    playui::addDimming(this);
    playui::addPicture(this, "gamemenu/shop_br.png", {win.width / 2, win.height / 2});
    resumeItem =
        playui::addButton(this, "gamemenu/fan1menu.png", "gamemenu/fan2menu.png",
                          [this](df::Object* s) { onResume(s); }, {win.width / 2, win.height / 2 + 35});
    leaveItem =
        playui::addButton(this, "gamemenu/fanzhu1menu.png", "gamemenu/fanzhu2menu.png",
                          [this](df::Object* s) { onLeave(s); }, {win.width / 2, win.height / 2 - 35});
    setBackKeyEnabled(true);
    return true;
}

void PauseMenu::onResume(df::Object*) {
    GameSound::playEffect(*m_state, Effect::ButtonPress);
    df::Ref<GameLayer> play = stillPlaying(m_play);
    // Removing the menu from the scene may drop the last other reference to it while this method
    // is still running, so it holds itself until the end.
    df::Ref<PauseMenu> keep(this);
    if (df::Scene* running = df::engine().runningScene())
        running->removeChildByTag(kPauseTag, true);
    // The engine runs again before play gets its buttons back.
    df::engine().resume();
    if (play)
        play->enablePlayButtons();
}

void PauseMenu::onLeave(df::Object*) {
    // Both go off while the question is open, so that the menu beneath cannot resume play or open
    // a second confirmation.
    resumeItem->setEnabled(false);
    leaveItem->setEnabled(false);
    GameSound::playEffect(*m_state, Effect::ButtonPress);
    if (df::Scene* running = df::engine().runningScene())
        if (LeaveConfirm* confirm = LeaveConfirm::create(*m_state, this, m_play))
            running->addChild(confirm, 0, kConfirmTag);
}

// --- Leave confirmation ---

LeaveConfirm* LeaveConfirm::create(GameState& state, PauseMenu* menu, GameLayer* play) {
    return playui::createDialog<LeaveConfirm>(state, menu, play);
}

LeaveConfirm::~LeaveConfirm() = default;

bool LeaveConfirm::initWith(GameState& state, PauseMenu* menu, GameLayer* play) {
    if (!df::Layer::init())
        return false;
    m_state = &state;
    m_menu = menu;
    m_play = play;
    df::Size win = df::engine().winSize();
    playui::addDimming(this);
    for (const char* picture : {"gamemenu/sffhzcd.png", "gamemenu/fanhuizcd.png"})
        playui::addPicture(this, picture, {win.width / 2, win.height / 2});
    playui::addButton(this, "gamemenu/shi.png", "gamemenu/shi.png", [this](df::Object* s) { onYes(s); },
                      {270, 153});
    stayItem = playui::addButton(this, "gamemenu/fou.png", "gamemenu/fou.png",
                                 [this](df::Object* s) { onNo(s); }, {530.5f, 153});
    setKeyboardEnabled(true);
    setBackKeyEnabled(true);
    return true;
}

void LeaveConfirm::onNo(df::Object*) {
    GameSound::playEffect(*m_state, Effect::ButtonPress);
    // The menu is optional here; when there is one, its buttons must come back on or the player
    // would be stuck in it.
    if (m_menu) {
        m_menu->resumeItem->setEnabled(true);
        m_menu->leaveItem->setEnabled(true);
    }
    // Keeps the dialog alive through its own removal, as in onResume.
    df::Ref<LeaveConfirm> keep(this);
    if (df::Scene* running = df::engine().runningScene())
        running->removeChildByTag(kConfirmTag, true);
}

void LeaveConfirm::onYes(df::Object*) {
    leavePlayForMainMenu(m_play);
}
