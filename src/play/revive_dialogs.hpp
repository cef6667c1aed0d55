#pragma once
// The coin trades of play: revive after the last life, refill of an empty skill.
#include "engine/core/layer.hpp"
#include "engine/core/menu.hpp"

class GameLayer;
struct GameState;

constexpr int kCoinPrice = 20;

// Offered when the last life is lost: three lives for the price, or the end of the game.
class ReviveDialog : public df::Layer {
  public:
    // `play`: the level it is stacked on, nullptr when shown alone (its buttons then do nothing).
    static ReviveDialog* create(GameState& state, GameLayer* play);
    bool initWith(GameState& state, GameLayer* play);
    ~ReviveDialog() override;
    // Three lives for the coins, or, without enough coins, the end of the game.
    void onRevive(df::Object* sender);
    // The end of the game: the game-over card.
    void onGiveUp(df::Object* sender);
    // Keys start on the close button: a stray Return must not spend coins.
    df::Node* defaultFocus() override { return closeItem; }
    df::ImageMenuItem* closeItem = nullptr; // a grandchild
    // The dump's and the driver's name for this dialog: it stays as it is.
    const char* className() const override { return "GameSFFuHuoLayer"; }

  private:
    GameState* m_state = nullptr;
    df::Ref<GameLayer> m_play;
};

// Offered when a skill button is pressed with no uses left: ten more for the price.
class RefillDialog : public df::Layer {
  public:
    // `skill`: 1 speed, 2 growth, 3 invincibility (another value shows no title and buys nothing
    // but spends the coins, as it always has); `play` as for ReviveDialog.
    static RefillDialog* create(GameState& state, int skill, GameLayer* play);
    bool initWith(GameState& state, int skill, GameLayer* play);
    ~RefillDialog() override;
    void onBuy(df::Object* sender);
    void onClose(df::Object* sender);
    // The back key is the close button; keys start on it, so a stray Return spends nothing.
    void onBackKey() override { onClose(nullptr); }
    df::Node* defaultFocus() override { return closeItem; }
    df::ImageMenuItem* closeItem = nullptr; // a grandchild
    int skill() const { return m_skill; }
    // The dump's and the driver's name for this dialog: it stays as it is.
    const char* className() const override { return "DaoJuBuGouLayer"; }

  private:
    void close();
    GameState* m_state = nullptr;
    int m_skill = 0;
    df::Ref<GameLayer> m_play;
};
