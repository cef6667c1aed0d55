#pragma once
// The pause menu and the leave confirmation of play.
#include "engine/core/layer.hpp"
#include "engine/core/menu.hpp"

class GameMenuLayer : public df::Layer {
  public:
    df::ImageMenuItem* resumeItem = nullptr;
    df::ImageMenuItem* leaveItem = nullptr;

    static GameMenuLayer* create();
    // The most recently created pause menu, or nullptr once it has gone away.
    static GameMenuLayer* shareGameMenuLayer();
    ~GameMenuLayer() override;
    bool init() override;
    void OnBackGame(df::Object* sender);
    void OnTCGame(df::Object* sender);
    // The platform's back key resumes, as Escape does.
    void onBackKey() override { OnBackGame(nullptr); }
    const char* className() const override { return "GameMenuLayer"; }
};

class SFFanZhuLayer : public df::Layer {
  public:
    static SFFanZhuLayer* create();
    bool init() override;
    // Leaves play for the main menu; uses nothing of an object (the all-levels-cleared dialog calls it too).
    static void tuichu(df::Object* sender);
    void Back(df::Object* sender);
    // Back is "no": the pause menu again.
    void onBackKey() override { Back(nullptr); }
    // Keys start on "no": a stray Return must not throw the level away.
    df::Node* defaultFocus() override { return stayItem; }
    df::ImageMenuItem* stayItem = nullptr; // the "no" button, a grandchild
    const char* className() const override { return "SFFanZhuLayer"; }
};
