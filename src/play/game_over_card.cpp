/*
 * Builds the end-of-game card and carries out the choice made on it. Touches and keys are
 * swallowed until the hold has passed; after that both main buttons and the back key end in
 * leave(). With a game underneath, leave() hands the choice to that game; alone in its scene, the
 * card opens the loading screen itself. Watching again starts a playback that later rebuilds the
 * card from copied numbers.
 */
#include "src/play/game_over_card.hpp"

#include "engine/core/scene_manager.hpp"
#include "src/audio/game_sound.hpp"
#include "src/host/screen_opener.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/play_ui.hpp"
#include "src/replay/replay_session.hpp"
#include "src/replay/replay_watch.hpp"
#include "src/state/game_state.hpp"

namespace {

// The last two digits are tested first because 11 to 13 break the last-digit rule: 21 gives
// "21st", but 111 leaves 11 and gives "111th".
std::string ordinal(int n) {
    const int tens = n % 100;
    const char* suffix = (tens >= 11 && tens <= 13) ? "th"
                         : n % 10 == 1              ? "st"
                         : n % 10 == 2              ? "nd"
                         : n % 10 == 3              ? "rd"
                                                    : "th";
    return std::to_string(n) + suffix;
}

} // namespace

GameOverCardLayer* GameOverCardLayer::create(GameState& state, GameLayer* play, int score,
                                             ScoreStanding standing) {
    return playui::createDialog<GameOverCardLayer>(state, play, score, standing);
}

GameOverCardLayer::~GameOverCardLayer() = default;

// The card has no game here, so `alone` must be set before it is used: leave() goes by that flag,
// and without it the buttons would do nothing. Returns nullptr if the card cannot be made.
df::Scene* GameOverCardLayer::sceneAlone(GameState& state, int score, ScoreStanding standing) {
    GameOverCardLayer* card = create(state, nullptr, score, standing);
    if (!card)
        return nullptr;
    card->alone = true;
    return df::Scene::createWith(card);
}

// A place of 0 or less means the score did not enter the table.
std::string GameOverCardLayer::placeText(const ScoreStanding& standing) {
    if (standing.place == 1)
        return "New best!";
    if (standing.place > 1)
        return ordinal(standing.place) + " in the table";
    return "Not in the table";
}

bool GameOverCardLayer::initWith(GameState& state, GameLayer* play, int gameScore, ScoreStanding standing) {
    if (!df::Layer::init())
        return false;
    m_state = &state;
    m_play = play;
    score = gameScore;
    best = standing.best;
    place = standing.place;
    const df::Size win = df::engine().winSize();
    playui::addDialogBackdrop(this, "gamemenu/resultbg.png");
    playui::addPicture(this, "gamemenu/gameover.png", {win.width / 2, 360});
    playui::addTextLine(this, "Score  " + std::to_string(score), 30, playui::kMainLine, {400, 292});
    playui::addTextLine(this, "Best  " + std::to_string(best), 22, playui::kGoldLine, {400, 252});
    playui::addTextLine(this, placeText(standing), 22, playui::kRemarkLine, {400, 216});
    mainMenuItem = playui::addButton(this, "gamemenu/fanzhu1menu.png", "gamemenu/fanzhu2menu.png",
                                     [this](df::Object* s) { onMainMenu(s); }, {282, 131});
    playAgainItem = playui::addButton(this, "gamemenu/again1.png", "gamemenu/again2.png",
                                      [this](df::Object* s) { onPlayAgain(s); }, {518, 131});
    // Offered in play and in its playback alike, so that both show the same card.
    if (replay::Session::instance().isActive())
        watchAgainItem = playui::addTextButton(this, "Watch again", 20, playui::kGoldLine,
                                               [this](df::Object* s) { onWatchAgain(s); }, {400, 184});
    // The hold is measured from here, when the card is built.
    openedAtFrame = df::engine().frameCount();
    setTouchEnabled(true);
    setKeyboardEnabled(true);
    setBackKeyEnabled(true);
    return true;
}

// A card opened at frame 1000 still refuses at 1089, 89 frames on, and accepts from 1090.
bool GameOverCardLayer::takesChoices() const {
    return df::engine().frameCount() - openedAtFrame >= std::uint64_t(kHoldFrames);
}

// One step ahead of the menu priority, so this layer is asked before its own buttons and can keep
// a touch from them.
void GameOverCardLayer::registerWithTouchDispatcher() {
    df::engine().touchDispatcher().addTargetedHandler(this, df::Menu::kMenuPriority - 1, true);
}

// Claiming the touch is what blocks the buttons; once the hold is over it returns false and the
// touch goes on to them.
bool GameOverCardLayer::onTouchBegan(df::Touch&) {
    return !takesChoices();
}

bool GameOverCardLayer::onKey(df::Key, bool) {
    return !takesChoices();
}

// The hold is checked again here, so that no route to this method, the back key included, can get
// round it.
void GameOverCardLayer::leave(bool playAgain) {
    if (!takesChoices())
        return;
    if (!alone) {
        // The local reference keeps the game alive for the whole call. If the game is no longer
        // being played, the choice does nothing.
        if (df::Ref<GameLayer> play = stillPlaying(m_play))
            play->leaveGameOver(playAgain);
        return;
    }
    // As the card over the game does, without a game to leave: everything is saved already.
    GameSound::playEffect(*m_state, Effect::ButtonPress);
    // Resumed before the scene changes, so that the loading screen does not begin in a paused
    // engine.
    df::engine().resume();
    df::engine().replaceScene(
        openLoadingScreen(*m_state, playAgain ? LoadingDestination::Play : LoadingDestination::MainMenu));
}

void GameOverCardLayer::onMainMenu(df::Object*) {
    leave(false);
}
void GameOverCardLayer::onPlayAgain(df::Object*) {
    leave(true);
}
void GameOverCardLayer::onWatchAgain(df::Object*) {
    if (!takesChoices())
        return;
    GameSound::playEffect(*m_state, Effect::ButtonPress);
    // The callback runs when this card may be gone, so it captures copies of the numbers and not
    // `this`. The state is captured by reference and must outlive the playback.
    const int gameScore = score;
    const ScoreStanding standing{best, place};
    GameState& state = *m_state;
    replay::Watch::instance().watchAgain(
        *m_state, [&state, gameScore, standing] { return sceneAlone(state, gameScore, standing); });
}
void GameOverCardLayer::onBackKey() {
    leave(false);
}

void GameOverCardLayer::describeFields(df::FieldSink& out) const {
    out.field("score", score);
    out.field("best", best);
    out.field("place", place);
    out.field("takesChoices", takesChoices());
}
