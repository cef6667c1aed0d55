#pragma once
// The card shown over the dimmed sea when a game ends: its score, the table's best, its place in
// the table, and the way on (the main menu, or the same level again).
#include "engine/core/layer.hpp"
#include "engine/core/menu.hpp"
#include "src/state/score_table.hpp"
#include <cstdint>
#include <string>

class GameLayer;
struct GameState;

class GameOverCardLayer : public df::Layer {
  public:
    // The card takes no choice before this many frames (1.5 s): a tap or key meant for play must
    // not skip it. Counted in engine frames, which run on while the game under it is paused.
    static constexpr int kHoldFrames = 90;

    // `score`: the game's score as recorded; `standing`: what recording it gave; `play`: the game
    // it ended, which its ways on leave. Autoreleased.
    static GameOverCardLayer* create(GameState& state, GameLayer* play, int score, ScoreStanding standing);
    // The card alone in a scene of its own (no game under it): where watching the game that just
    // ended comes back to, with the same two ways on.
    static df::Scene* sceneAlone(GameState& state, int score, ScoreStanding standing);
    bool initWith(GameState& state, GameLayer* play, int score, ScoreStanding standing);
    ~GameOverCardLayer() override;
    const char* className() const override { return "GameOverCardLayer"; }
    void describeFields(df::FieldSink& out) const override;

    void onMainMenu(df::Object* sender);
    void onPlayAgain(df::Object* sender);
    // Plays the game that just ended; leaving it comes back to this card, alone.
    void onWatchAgain(df::Object* sender);
    // Back is the main menu, once the card takes choices.
    void onBackKey() override;
    df::Node* defaultFocus() override { return playAgainItem; }
    // While the card holds, it swallows every touch and key ahead of its buttons.
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(df::Touch& t) override;
    bool onKey(df::Key key, bool down) override;
    bool takesChoices() const;

    // What the place line says: "New best!", "3rd in the table", "Not in the table".
    static std::string placeText(const ScoreStanding& standing);

    int score = 0;
    int best = 0;
    int place = 0;
    std::uint64_t openedAtFrame = 0;
    df::ImageMenuItem* mainMenuItem = nullptr; // grandchildren: each in its own menu
    df::ImageMenuItem* playAgainItem = nullptr;
    df::TextMenuItem* watchAgainItem = nullptr; // where the game was recorded
    bool alone = false;                         // in a scene of its own, after watching

  private:
    void leave(bool playAgain);
    GameState* m_state = nullptr;
    df::Ref<GameLayer> m_play;
};
