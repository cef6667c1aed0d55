#pragma once
// The play layer: one instance per level played; it owns every object of that level.
// Its fields are listed here once; its methods live in game_layer_<concern>.cpp files.
#include "engine/core/layer.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/object_array.hpp"
#include "engine/core/radial_progress.hpp"
#include "engine/core/sprite.hpp"
#include "engine/core/sprite_frame_cache.hpp"
#include "src/fish/fish_sprite.hpp"
#include "src/play/contact_grid.hpp"
#include "src/play/play_hud.hpp"
#include "src/play/play_skills.hpp"
#include "src/play/play_timers.hpp"
#include "src/widgets/hand_hint.hpp"
#include <initializer_list>
#include <string>
#include <vector>

class Joystick;
class SpecialEffects;

class GameLayer : public df::Layer, private FishSea {
  public:
    template <class T> using Ref = df::Ref<T>;

    // --- Fields, in declaration order. Node fields are counted handles: a node that has left
    // its parent stays valid (and removing it again is a no-op) until the field lets go. ---
    HandHint tutorialHand;
    int tutorialStep = 0;
    int tutorialTicks = 0;
    Ref<df::ColorLayer> tutorialShade;
    Ref<df::Sprite> tutorialPanels[9];
    int winWidth = 0, winHeight = 0;
    float worldOffsetX = 0, worldOffsetY = 0; // world position on screen, never above 0
    Ref<df::Sprite> world;
    df::Point worldOrigin;
    df::Size worldSize;
    bool leaving = false;
    int lastPoints = 0;
    int comboTicks = 0, comboCount = 0;
    Ref<df::SpriteBatch> praiseBatch;
    Ref<df::ObjectArray> praiseList;
    bool gameOverPending = false;
    int slowTicks = 0;
    Ref<Joystick> joystick;
    Ref<df::SpriteBatch> fishBatch1, fishBatch6, fishBatch2, fishBatch5, fishBatch8, fishBatch4, fishBatch12,
        fishBatch10, fishBatch3, fishBatch7, fishBatch9, fishBatch11, fishBatch13;
    Ref<df::ObjectArray> bubbleList;
    Ref<df::ObjectArray> decorBubbleList;
    Ref<df::SpriteBatch> decorBubbleBatch;
    Ref<df::ObjectArray> puffList;
    Ref<df::SpriteBatch> puffBatch;
    Ref<df::ObjectArray> mineList;
    Ref<df::SpriteBatch> mainBatch;
    Ref<FishSprite> player;
    df::Size playerSize;
    df::Point playerPos;
    bool introDone = false;
    int introTicks = 0;
    bool invincible = false;
    int invincibleTicks = 0;
    float growthProgress = 0;
    int waveTick = 0;
    int enemyCountBySize[4] = {0, 0, 0, 0};
    int trickleTick = 0;
    int clockSeconds = 0;
    Ref<df::ObjectArray> particleList;
    Ref<df::SpriteBatch> explosionBatch;
    Ref<SpecialEffects> scoreText;
    Ref<df::ObjectArray> scoreTextList;
    Ref<df::SpriteBatch> stunBubbleBatch;
    Ref<df::Sprite> stunWave;
    float stunWaveTicks = 0;
    df::SpriteFrameCache* frameCache = nullptr; // the engine's shared cache
    Ref<df::ObjectArray> enemyList;
    float touchTargetX = 0, touchTargetY = 0;
    float tiltVelocityX = 0, tiltVelocityY = 0;
    Ref<df::Node> tutorialAnchor;
    PlayHud hud;
    PlaySkills skills;
    int stunTick = 0;
    int smallKind = 0, mediumKind = 0, largeKind = 0, hugeKind = 0;
    int enemyColor = 0;
    int smallColor = 0, mediumColor = 0, largeColor = 0, hugeColor = 0;
    Ref<df::ObjectArray> dangerSignList;
    bool playerDying = false;
    // Keys and the controller's stick steering the fish (game_layer_keys.cpp); not part of the
    // dumped fields, they only hold what the player holds down.
    std::vector<df::Key> heldKeys;
    df::Point stickDirection; // -1..1 each axis, y up
    df::Point keyDirection;   // the held keys and the stick together, length at most 1

    // --- Construction and set-up (game_layer_setup.cpp) ---
    // A new level of the game `state` holds (its campaign, level, fish and scheme), autoreleased.
    static GameLayer* create(GameState& state);
    static df::Scene* scene(GameState& state);
    // The state the level was made on.
    GameState& state() { return m_state; }
    explicit GameLayer(GameState& state);
    ~GameLayer() override;
    bool init() override;
    // The parts of init, in the order they make their objects (the dump's object ids follow it).
    void beginLevel();
    void createWorld();
    void createPlayerFish(df::SpriteBatch* batch, const char* animationName, const char* firstFrameName);
    // Touch only in the touch scheme, priority -128, swallowing.
    void registerWithTouchDispatcher() override;
    const char* className() const override { return "GameLayer"; }
    void describeFields(df::FieldSink& out) const override;

    // Runs `step` every `seconds` under the timer name `name`, one of play_timers.hpp's.
    void runTimer(const char* name, void (GameLayer::*step)(float), float seconds) {
        schedule(
            name, [this, step](float dt) { (this->*step)(dt); }, seconds);
    }

    // --- Frame loop and movement (game_layer_movement.cpp) ---
    void update(float dt);
    void dropInStep();
    void fishMove();
    void setWorldPosition();
    void invincibilityFadeStep();
    bool onTouchBegan(df::Touch& touch) override;
    void onTouchMoved(df::Touch& touch) override;
    void onAccelerometer(double x, double y, double z) override;

    // --- Keys and controller (game_layer_keys.cpp) ---
    // Escape, B, P and Start press the pause button, or the pause menu's resume button; while the
    // game runs, arrows / WASD / d-pad and the stick steer in every scheme.
    bool onKey(df::Key key, bool down) override;
    // The platform's back key in play is the pause key.
    void onBackKey() override;
    // Escape, P, Start, B: opens the pause menu, or resumes from it. False when neither could be.
    bool togglePauseByKey();
    bool onStick(float x, float y) override;
    // The first usable skill button: what Return / A focuses in play.
    df::Node* defaultFocus() override;
    // Feeds keyDirection to the scheme: the joystick as if dragged from its centre, the touch
    // target ahead of the fish, or a tilt reading.
    void steerByKeys();
    // Each tick in the touch scheme: the target stays ahead of the fish while keys are held.
    void keepTouchTargetAhead();

    // --- HUD (game_layer_hud.cpp) ---
    void createHudFirstGroup();
    void createLevelClock();
    void createHudSecondGroup();

    // --- Fish animation (game_layer_animation.cpp) ---
    // phase: the frame the animation starts at (wraps), so a school does not swim in step.
    void playAnimation(FishSprite* fish, int animation, const char* name, int phase = 0);
    // An enemy's bite frames as it swallows, for the kinds and size classes that show them.
    void showBite(FishSprite* eater);

    // --- Reading the sea at a glance (game_layer_cues.cpp) ---
    // Gives an enemy its danger rim (hidden) and the player its halo and true-colour layer.
    void attachDangerEdge(FishSprite* fish);
    void markPlayer();
    // Each tick: the rim shows under exactly the fish that could eat the player now.
    void updateCues();
    // The size rule of the bite, less the touch: this fish would eat the player on contact now.
    bool canEatPlayer(const FishSprite* enemy) const;

    // --- Enemies (game_layer_enemies.cpp) ---
    void spawnEnemies(int kind, int count, int side, int type, int color, bool usePoint,
                      df::Point point = {});
    void removeMinedEnemy(df::Node* node);
    void removeEatenByEnemy(df::Node* node);
    df::SpriteBatch* batchForKind(int kind) const;
    // The fish batch holding an atlas's fish (fish/fish<atlas>.png), atlas 1..kFishKindCount.
    Ref<df::SpriteBatch>& fishBatchOfAtlas(int atlas);
    // Detaches a node with clean-up and keeps it alive to the end of the frame, since it may be
    // running its own callback.
    static void takeOutOfPlay(df::Node* node);

    // --- Spawn schedule (game_layer_spawn.cpp) ---
    void spawnTick(float dt);
    void trickleStep(int lv, bool quiet);
    void waveStep(int lv, int stage, bool quiet);
    void stunHoldTick(float dt);
    void createDangerSign(int side);
    void removeDangerSign(df::Node* node);

    // --- Eating, scoring and growth (game_layer_eating.cpp) ---
    void checkPlayerContacts();
    void checkEnemyContacts();
    // The same check trying every pair; the benchmarks and tests compare the two.
    void checkEnemyContactsAllPairs();
    bool enemyTriesToEat(FishSprite* eater, FishSprite* prey);
    bool enemyCheckAllPairs = false;
    ContactGrid enemyContacts; // rebuilt every tick; kept to reuse its storage
    void removeEatenByPlayer(df::Node* node);
    void praiseStreak(int size, int stage);
    void slowDownAfterSting();
    void losePlayer();
    void checkOutOfLives();
    void easeToStageScale();
    void decayCombo();
    void createPraise(int picture, df::Point position);
    void removePraise(df::Node* node);
    void createScoreText(FishSprite* fish, int kind);
    void updateScoreTexts();
    void addScore();
    void slowdownTick(float dt);

    // --- Bubbles, mines and their effects (game_layer_bubbles_mines.cpp) ---
    void createBubble(df::Point position, int kind, float scale);
    void takeTouchedBubbles();
    void removeBubble(df::Node* node);
    void removeBubblesAboveWorld();
    void createDecorBubble();
    void decorBubblesTick(float dt);
    void removeDecorBubblesAboveWorld();
    void createPuffs(int size);
    void puffsTick(float dt);
    void createMine();
    void explodeTouchedMines();
    void removeMine(df::Node* node);
    void removeExplosion(df::Node* node);
    void createFlash(df::Point position, int kind);
    void stunWaveTick(float dt);

    // --- Skills (game_layer_skills.cpp) ---
    void onSpeedButton(df::Object* sender);
    void onGrowthButton(df::Object* sender);
    void onInvincibleButton(df::Object* sender);
    void startSpeed();
    void startDoubleGrowth();
    void startClockHold();
    void speedTick(float dt);
    void startGrowth();
    void growthTick(float dt);
    // Takes the size stage back down after the growth skill's warning.
    void endGrowth();
    void startInvincibility();
    void doubleGrowthTick(float dt);
    void clockHoldTick(float dt);
    // Button countdowns (speed, growth, invincibility), every 1/30 s while a button is locked.
    void speedButtonTick(float dt);
    void growthButtonTick(float dt);
    void invincibleButtonTick(float dt);
    // Removes the largest-size notice.
    void removeNotice(df::Node* node);
    // Shows an effect picture in `slot`, replacing one still shown; hideSkillEffect removes it.
    df::Sprite* showSkillEffect(Ref<df::Sprite>& slot, const char* picture, df::Point at);
    void hideSkillEffect(Ref<df::Sprite>& slot);
    // No uses left: records the skill, pauses play and opens the refill dialog (tag 1).
    void openSkillRefill(int type);
    void lockSkillButton(df::ImageMenuItem* button, df::RadialProgress* timer);
    // One countdown step; true when the button is free again.
    bool countDownSkillButton(float& percent, df::RadialProgress* timer, df::ImageMenuItem* button);

    // --- Level clock and level end (game_layer_level_end.cpp) ---
    // The levels played against a 90 s clock, in both campaigns (quieter spawning, time bubbles).
    static constexpr bool isClockLevel(int lvl) {
        return lvl == 2 || lvl == 10 || lvl == 18 || lvl == 26 || lvl == 34;
    }
    void levelClockTick(float dt);
    // The clock's tick: clockSeconds counts these, not seconds (90 of them are 1:48 of play).
    static constexpr float kClockTickSeconds = 1.2f;
    static constexpr float kSurviveCaptionSeconds = 5.0f;
    // What the clock shows with `ticksLeft` ticks to go: the real time left as m:ss, rounded up.
    static std::string clockText(int ticksLeft);
    // clockText as the clock label shows it, led by a figure space.
    static std::string clockLabelText(int ticksLeft);
    // Advances, unlocks and saves the campaign's level and resets the size stage (clock and goal).
    void advanceLevel();
    // The running campaign's size stage back to 1, saved and flushed (level end, end of a game).
    void resetSizeStage();
    // The first level end or game over of this layer claims it; later ones in the same level do nothing.
    bool claimLevelEnd();
    bool levelEndClaimed = false;
    // Set once the game has ended (leave confirmed, game over closed): score texts still in flight
    // then add nothing, since the score was already recorded and reset.
    bool gameEnded = false;
    // Stops this layer's own timers except the tick, so none fires into detached batches.
    void stopPlayTimers();
    // Detaches the fish and streak batches (and, above level 15, mines and explosions) for leaving.
    void detachBatchesForLeaving();
    // Ways out of play, each through the loading screen: on to the next level, or to the main
    // menu after giving up at game over (the next game starts with one life) or after leaving
    // from the pause menu or the all-cleared dialog (the fish stay drawn under the dialog until
    // the loading screen comes).
    enum class PlayExit { NextLevel, GameOver, Quit };
    // The one way out of play; false when play is already being left. To the main menu the game
    // ends: the music stops, the score is recorded and reset and the size stage goes back to 1.
    // At GameOver the game ends as above but play is not left yet: the game-over card stacks on
    // the scene (tag kGameOverTag) and leaveGameOver takes the player on.
    bool leavePlay(PlayExit destination);
    static constexpr int kGameOverTag = 2;
    // From the game-over card: through the loading screen into the same level again, or to the
    // main menu. False before the game has ended or once the card has been left.
    bool leaveGameOver(bool playAgain);
    bool leftGameOver = false;
    // The game's score when this level began: the level-end dialogs show what the level added.
    int levelStartScore = 0;

    // --- Pause, the sound switches and the buttons after a dialog (game_layer_pause.cpp) ---
    void pauseForDialog();
    void onPauseButton(df::Object* sender);
    // Coming back from the background (a hidden tab, a minimised window) into live play opens the
    // pause menu, silently: the player was away, and play goes on only when they say so. Does
    // nothing where play is not live (a dialog, the intro, the tutorial, the level's end).
    void pauseOnComingBack();
    void onMusicButton(df::Object* sender);
    void onSoundButton(df::Object* sender);
    // Enables the HUD buttons after a dialog closes (the growth button stays off at stage 3 while idle).
    void enablePlayButtons();

    // --- Tutorial (game_layer_tutorial.cpp) ---
    void createTutorial();
    void updateTutorial();
    void endTutorial();
    // Both campaigns still at progress 1.
    bool isFirstPlay() const;
    // The first-play tutorial is running (its steps before the end, step 6).
    bool inTutorial() const { return isFirstPlay() && tutorialStep < 6; }
    // What the tutorial had switched on when a dialog paused it (skill buttons, toggles, pause),
    // given back by enablePlayButtons instead of switching everything on.
    bool tutorialButtonsBeforePause[8] = {};
    // The three skill buttons, the four music and sound items and the pause button.
    void setTutorialButtonsEnabled(bool on);
    void advanceTutorial(int step);
    void removeTutorialPanel(int index);
    // One tick of a step waiting for a skill: once it has started, hides the pointers, removes the
    // step's panel (once) and locks the button while the wait counts.
    void waitForTutorialSkill(bool skillStarted, int panel, df::ImageMenuItem* button);

  private:
    GameState& m_state;
    // What the enemies see of this level.
    FishSprite* playerFish() const override { return player.get(); }
    bool playerInvincible() const override { return invincible; }
    df::Size seaSize() const override { return worldSize; }
    const GameState& seaState() const override { return m_state; }
    // Takes an enemy off the list of the sea's fish; it no longer sees this sea.
    void forgetEnemy(FishSprite* fish);
};

// The play layer the running scene is built on, or nullptr where none runs: how the driver, the
// page and the application reach play from outside it.
GameLayer* runningPlayLayer();

// `play` while it is still on the stage, else nullptr: a dialog or card kept past its level (held
// by a callback, say) acts on nothing.
inline GameLayer* stillPlaying(GameLayer* play) {
    return play && play->isRunning() ? play : nullptr;
}
