#pragma once
// The first screen and hub of the front end, with its aquarium of menu fish.
#include "engine/core/layer.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/object_array.hpp"
#include "engine/core/sprite.hpp"
#include "engine/core/sprite_frame_cache.hpp"
#include "src/menus/menu_fish.hpp"
#include "src/state/game_state.hpp"

class NumberDisplay;

class MainMenu : public df::Layer {
  public:
    df::Ref<NumberDisplay> coinDisplay;
    df::Ref<df::Menu> normalCampaignMenu;
    df::Ref<df::Menu> shengHuaCampaignMenu;
    df::Ref<df::Menu> helpMenu;
    df::Ref<df::Menu> aboutMenu;
    df::Ref<df::Menu> scoresMenu;
    df::Ref<df::Menu> exitMenu; // none where the platform cannot quit (a browser page)
    df::Ref<df::Menu> musicOnMenu;
    df::Ref<df::Menu> soundOnMenu;
    df::Ref<df::Menu> musicOffMenu;
    df::Ref<df::Menu> soundOffMenu;
    int winWidth = 0;
    int winHeight = 0;
    int bubbleTick = 0;
    int mediumFishCount = 0;
    int largeFishCount = 0;
    int spawnTick = 0;
    df::SpriteFrameCache* frameCache = nullptr; // the engine's shared cache, not owned
    df::Ref<df::ObjectArray> menuFish;          // live menu fish, MenuFish
    df::Ref<df::SpriteBatch> angelFishBatch;
    df::Ref<df::SpriteBatch> lionBatch;
    df::Ref<df::SpriteBatch> orcaBatch;
    df::Ref<df::SpriteBatch> shrimpBatch;
    df::Ref<df::SpriteBatch> pufferBatch;
    df::Ref<df::SpriteBatch> sharkBatch;
    df::Ref<df::ObjectArray> bubbles; // live bubbles, Sprite
    df::Ref<df::SpriteBatch> bubbleBatch;

    explicit MainMenu(GameState& state);
    ~MainMenu() override;
    // nullptr when the layer cannot be set up. Autoreleased.
    static MainMenu* create(GameState& state);
    // A new scene holding a new main menu.
    static df::Scene* scene(GameState& state);
    GameState& state() { return m_state; }
    bool init() override;

    // Every 1/30 s: coins, bubbles, fish releases, one eating pass.
    void update(float dt);
    void releaseFish(int kind, int count, int side, int sizeClass, bool usePoint, df::Point point);
    void runAnimation(MenuFish* fish, int animation, const char* base);
    void eatingPass();
    void removeEatenFish(df::Node* fish);
    void releaseBubble();
    void riseBubbles(float dt);
    void removeRisenBubbles();

    void onNormalCampaign(df::Object* sender);
    void onShengHuaCampaign(df::Object* sender);
    void onHelp(df::Object* sender);
    void onAbout(df::Object* sender);
    void onScores(df::Object* sender);
    void onQuit(df::Object* sender);
    void onMusicSwitch(df::Object* sender);
    void onSoundSwitch(df::Object* sender);
    // Asks "Quit deepfeast?" where the host can quit; nothing on a web page.
    void onBackKey() override;
    df::Node* defaultFocus() override;
    // The menu's own buttons and back key, off while a dialog stands over them.
    void setButtonsEnabled(bool on);
    // Takes a dialog stacked by the menu away and gives the menu back.
    void closeDialog(df::Layer* dialog);

    const char* className() const override { return "MainMenu"; }
    void describeFields(df::FieldSink& out) const override;

  private:
    GameState& m_state;
    // init's parts, in the order the layer's children are added (the dump lists them so).
    void addAquarium();
    void addButtons();
    void addCoinCounter();
    df::Menu* addButton(const char* normal, const char* pressed, df::Point at,
                        void (MainMenu::*handler)(df::Object*));
    df::SpriteBatch* batchForKind(int kind) const;
    // Freezes the menu and stacks the control-scheme dialog for the chosen campaign.
    void startCampaign(flag_t campaign);
    void stackDialog(df::Layer* dialog);
    // A toggle's two menus swap when pressed: the ring moves with it rather than jumping away.
    static void keepRingOnToggle(df::Menu* on, df::Menu* off);
};
