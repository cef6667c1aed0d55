#pragma once
// The pause menu and the leave confirmation of play.
#include "engine/core/layer.hpp"
#include "engine/core/menu.hpp"

class GameLayer;
struct GameState;

class PauseMenu : public df::Layer {
  public:
    df::ImageMenuItem* resumeItem = nullptr;
    df::ImageMenuItem* leaveItem = nullptr;

    // `play`: the level it pauses, nullptr when shown alone (resuming then only closes it).
    static PauseMenu* create(GameState& state, GameLayer* play);
    bool initWith(GameState& state, GameLayer* play);
    ~PauseMenu() override;
    void onResume(df::Object* sender);
    // Asks whether to leave the level.
    void onLeave(df::Object* sender);
    // The platform's back key resumes, as Escape does.
    void onBackKey() override { onResume(nullptr); }
    // The dump's and the driver's name for this menu: it stays as it is.
    const char* className() const override { return "GameMenuLayer"; }

  private:
    GameState* m_state = nullptr;
    df::Ref<GameLayer> m_play;
};

class LeaveConfirm : public df::Layer {
  public:
    // `menu`: the pause menu that asked, whose buttons come back on at "no"; `play`: the level to
    // leave. Either may be nullptr (shown alone).
    static LeaveConfirm* create(GameState& state, PauseMenu* menu, GameLayer* play);
    bool initWith(GameState& state, PauseMenu* menu, GameLayer* play);
    ~LeaveConfirm() override;
    void onYes(df::Object* sender);
    void onNo(df::Object* sender);
    // Back is "no": the pause menu again.
    void onBackKey() override { onNo(nullptr); }
    // Keys start on "no": a stray Return must not throw the level away.
    df::Node* defaultFocus() override { return stayItem; }
    df::ImageMenuItem* stayItem = nullptr; // the "no" button, a grandchild
    // The dump's and the driver's name for this dialog: it stays as it is.
    const char* className() const override { return "SFFanZhuLayer"; }

  private:
    GameState* m_state = nullptr;
    df::Ref<PauseMenu> m_menu;
    df::Ref<GameLayer> m_play;
};

// Leaves `play` for the main menu, ending the game (nothing when play is nullptr): the leave
// confirmation's "yes" and the main-menu button of the level-end dialogs.
void leavePlayForMainMenu(GameLayer* play);
