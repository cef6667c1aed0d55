/*
 * Runs the two coin trades that interrupt a level: lives after the last one is lost, and uses for
 * an empty skill. Each dialog builds its panel in initWith, and its buttons call back into it
 * through lambdas. A finished trade changes the GameState, saves it, takes the dialog off the
 * running scene by tag, resumes the engine and turns the play buttons back on. The level is
 * reached through stillPlaying(), so a dialog without a current level leaves play alone.
 */
#include "src/play/revive_dialogs.hpp"

#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/audio/game_sound.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/play_ui.hpp"
#include "src/state/saved_state.hpp"
#include "src/widgets/number_display.hpp"

namespace {

// The dialogs are removed by these tags, not by pointer: whoever adds one to the running scene has
// to use the same number.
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

ReviveDialog* ReviveDialog::create(GameState& state, GameLayer* play) {
    return playui::createDialog<ReviveDialog>(state, play);
}

ReviveDialog::~ReviveDialog() = default;

bool ReviveDialog::initWith(GameState& state, GameLayer* play) {
    if (!df::Layer::init())
        return false;
    // Only the address is kept, so the GameState has to outlive the dialog; the level is held by a
    // Ref.
    m_state = &state;
    m_play = play;
    df::Size win = df::engine().winSize();
    playui::addDialogBackdrop(this, "gamemenu/dialogbg.png");
    playui::addPicture(this, "gamemenu/fuhuotitle.png", {win.width / 2, win.height / 2 - 10});
    playui::addButton(this, "mainmenu/next0.png", "mainmenu/next1.png",
                      [this](df::Object* s) { onRevive(s); }, {win.width / 2, 106});
    playui::addCoinBalance(this, kCoinPlateAt, state.coins);
    closeItem = playui::addButton(this, "gamemenu/close.png", "gamemenu/close.png",
                                  [this](df::Object* s) { onGiveUp(s); }, {612, 340});
    // Keyboard only: this dialog has no back key action of its own, unlike RefillDialog, which
    // also enables that key.
    setKeyboardEnabled(true);
    return true;
}

void ReviveDialog::onRevive(df::Object* sender) {
    // Removing the dialog may free it: keep what is used after the removal.
    df::Ref<GameLayer> play = stillPlaying(m_play);
    if (!play || play->leaving)
        return;
    GameState& state = *m_state;
    // With 19 coins the button ends the game just as the close button does; with 25 the revive
    // goes through and leaves 5.
    if (state.coins < kCoinPrice) {
        onGiveUp(sender);
        return;
    }
    GameSound::playEffect(*m_state, Effect::ButtonPress);
    state.coins -= kCoinPrice;
    // From here on only the locals `play` and `state` are used, no member.
    removeRunningChild(kReviveTag);
    df::engine().resume();
    state.lives = 3;
    // Coins and lives go into one save call, so the payment and what it bought are stored
    // together.
    saveTogether(state, {saved::coins, saved::lives});
    if (NumberDisplay* lives = play->hud.livesNumber) {
        lives->setNumber(3);
        lives->setPosition(211, 428);
    }
    play->enablePlayButtons();
}

// Leaves the dialog in place and hands the ending to the level; onRevive also comes here when the
// coins do not suffice.
void ReviveDialog::onGiveUp(df::Object*) {
    if (df::Ref<GameLayer> play = stillPlaying(m_play))
        play->leavePlay(GameLayer::PlayExit::GameOver);
}

// --- Skill refill ---

RefillDialog* RefillDialog::create(GameState& state, int skill, GameLayer* play) {
    return playui::createDialog<RefillDialog>(state, skill, play);
}

RefillDialog::~RefillDialog() = default;

bool RefillDialog::initWith(GameState& state, int skill, GameLayer* play) {
    if (!df::Layer::init())
        return false;
    m_state = &state;
    m_skill = skill;
    m_play = play;
    df::Size win = df::engine().winSize();
    playui::addDialogBackdrop(this, "gamemenu/dialogbg.png");
    // In skill order, like `counts` in onBuy: skill 2 takes index 1, the growth entry, in both.
    static const char* const titles[] = {"gamemenu/refill_speed.png", "gamemenu/refill_growth.png",
                                         "gamemenu/refill_invincible.png"};
    if (skill >= 1 && skill <= 3)
        playui::addPicture(this, titles[skill - 1], {win.width / 2, win.height / 2 - 26});
    playui::addButton(this, "mainmenu/next0.png", "mainmenu/next1.png", [this](df::Object* s) { onBuy(s); },
                      {win.width / 2, 106});
    playui::addCoinBalance(this, kCoinPlateAt, state.coins);
    closeItem = playui::addButton(this, "gamemenu/close.png", "gamemenu/close.png",
                                  [this](df::Object* s) { onClose(s); }, {612, 340});
    setKeyboardEnabled(true);
    setBackKeyEnabled(true);
    return true;
}

void RefillDialog::onBuy(df::Object*) {
    GameSound::playEffect(*m_state, Effect::ButtonPress);
    GameState& state = *m_state;
    if (state.coins >= kCoinPrice) {
        state.coins -= kCoinPrice;
        const SavedInt* counts[] = {&saved::speedSkillUses, &saved::growthSkillUses,
                                    &saved::invincibilitySkillUses};
        if (m_skill >= 1 && m_skill <= 3) {
            const SavedInt& count = *counts[m_skill - 1];
            // The count is set to 10, not raised by 10. The badge is updated only while the level
            // is still played, but the save happens either way.
            state.*count.field = 10;
            if (GameLayer* play = stillPlaying(m_play))
                play->hud.showSkillCount(m_skill, 10);
            saveTogether(state, {saved::coins, count});
        } else {
            saved::coins.save(state);
        }
    }
    // Reached with too few coins as well: the dialog then closes with nothing bought.
    close();
}

void RefillDialog::onClose(df::Object*) {
    GameSound::playEffect(*m_state, Effect::ButtonPress);
    close();
}

// The shared end of buying and closing. It plays no sound, because both callers have already
// played the button's.
void RefillDialog::close() {
    // Removing the dialog may free it: keep nothing of this object after the removal.
    df::Ref<GameLayer> play = stillPlaying(m_play);
    removeRunningChild(kRefillTag);
    if (play)
        play->enablePlayButtons();
    df::engine().resume();
}
