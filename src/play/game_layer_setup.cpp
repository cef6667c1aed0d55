/*
 * Builds a play layer and brings it to the point where its update can run 30 times a second.
 * scene() makes the layer through create(): the constructor loads the picture frames and makes the
 * empty object lists, and init() does the rest. The order in init() matters, because beginLevel()
 * sets the window size and saved counts, and createWorld() makes the picture and batches on which
 * later steps place things. The update timer and the inputs are switched on at the end.
 * describeFields() later reports the resulting state to a sink without changing it.
 */
#include "engine/core/action.hpp"
#include "engine/core/field_sink.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/audio/game_sound.hpp"
#include "src/play/floating_score_text.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/play_ui.hpp"
#include "src/replay/replay_session.hpp"
#include "src/state/saved_state.hpp"
#include "src/widgets/joystick.hpp"
#include "src/widgets/number_display.hpp"
#include <cstdio>
#include <string>

namespace {
// World picture by the running campaign's level: one picture per sea area of ten levels.
std::string worldPicture(int lvl, bool shengHua) {
    // Level 20 still belongs to area 2 and level 21 opens area 3, so level 20 gives bg2.jpg, or
    // bg2-1.jpg with shengHua set. Levels above 40 would stay in area 4.
    const int area = lvl <= 10 ? 1 : lvl <= 20 ? 2 : lvl <= 30 ? 3 : 4;
    return "bg" + std::to_string(area) + (shengHua ? "-1.jpg" : ".jpg");
}

} // namespace

GameLayer* GameLayer::create(GameState& state) {
    auto* layer = new GameLayer(state);
    if (!layer->init()) {
        // A layer whose init() failed was not yet autoreleased, so the reference from new is given
        // up by hand. On success the caller gets an autoreleased layer and must add it to a parent
        // or retain it.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

df::Scene* GameLayer::scene(GameState& state) {
    // Before the layer reads anything: a recording begins with what it is about to read.
    replay::Session::instance().playSceneCreating(state);
    GameLayer* layer = create(state);
    return layer ? df::Scene::createWith(layer) : nullptr;
}

GameLayer* runningPlayLayer() {
    df::Scene* scene = df::engine().runningScene();
    if (!scene || scene->children().empty())
        return nullptr;
    // Relies on the play layer being the scene's first child, as scene() builds it; menus and
    // dialogs are added to the scene after it. On a scene that starts with something else the cast
    // gives null.
    return dynamic_cast<GameLayer*>(scene->children().front());
}

GameLayer::GameLayer(GameState& state) : m_state(state) {
    frameCache = &df::engine().frameCache();
    // The frames of both campaigns are loaded whichever one is running. Atlas files are numbered
    // from 1, so the inner loop includes kFishKindCount itself.
    for (bool secondCampaign : {false, true})
        for (int atlas = 1; atlas <= kFishKindCount; ++atlas)
            frameCache->addFramesFromFile(fishAtlasFile(atlas, secondCampaign, ".plist"));
    frameCache->addFramesFromFile("tx/chengjiu.plist");
    frameCache->addFramesFromFile("tx/main.plist");
    frameCache->addFramesFromFile("tx/baoza.plist");

    // The lists exist before init() runs, so its steps can fill them without checking.
    enemyList = df::ObjectArray::create();
    scoreTextList = df::ObjectArray::create();
    bubbleList = df::ObjectArray::create();
    decorBubbleList = df::ObjectArray::create();
    mineList = df::ObjectArray::create();
    dangerSignList = df::ObjectArray::create();
    puffList = df::ObjectArray::create();
    particleList = df::ObjectArray::create();
    praiseList = df::ObjectArray::create();
}

GameLayer::~GameLayer() {
    // A fish held past its level must find no sea rather than a freed one.
    if (enemyList)
        for (int i = 0; i < enemyList->count(); ++i)
            if (auto* fish = dynamic_cast<FishSprite*>(enemyList->at(i)))
                fish->sea = nullptr;
}

// The level's start: its music, the window, the text style and the saved counts it plays with.
void GameLayer::beginLevel() {
    df::SceneManager& sm = df::engine();

    if (m_state.musicOn == 1)
        GameSound::playMusic(m_state, Music::Menu, true);

    winWidth = int(sm.winSize().width);
    winHeight = int(sm.winSize().height);
    worldOffsetX = 0;
    worldOffsetY = 0;
    leaving = false;
    // Keeps the score as it stood on entry, before this level adds to it.
    levelStartScore = m_state.score;

    // These are defaults of the class rather than of one item, so they are set before init() goes
    // on to build the HUD.
    df::TextMenuItem::setDefaultFontName(playui::kTextFont);
    df::TextMenuItem::setDefaultFontSize(26);

    for (const SavedInt& value :
         {saved::speedSkillUses, saved::growthSkillUses, saved::invincibilitySkillUses, saved::lives})
        value.load(m_state);
    // Has to follow the load, which overwrites the count. A saved 0 becomes 1, while a saved 3
    // stays 3.
    if (m_state.lives < 1)
        m_state.lives = 1;
}

// The world picture with the fish, bubble and effect batches on it, in draw order, and the
// joystick in its scheme.
void GameLayer::createWorld() {
    world = df::Sprite::create(worldPicture(m_state.currentLevel(), m_state.shengHuaCampaign != 0));
    world->setAnchorPoint({0, 0});
    world->setPosition(0, 0);
    // Without a texture the size stays empty, and the player's starting height in init() is then
    // worked out from that.
    worldSize = world->texture() ? world->texture()->size() : df::Size();
    addChild(world, 0);

    enemyColor = 6;

    if (m_state.controlScheme == 2) {
        // The knob starts transparent and fades in over 0.8 seconds. The joystick goes on the
        // layer at order 1, above the world at 0, so it does not move with the world.
        df::Sprite* knob = df::Sprite::create("t_u_0.png");
        knob->setOpacity(0);
        knob->runAction(df::FadeTo::create(0.8f, 220));
        df::Sprite* base = df::Sprite::create("t_d.png");
        joystick = Joystick::create({80, 80}, 60, knob, base, true);
        addChild(joystick, 1);
    }

    // The player fish's batches first, then the other kinds' in kind order: the order they are
    // drawn in.
    auto makeBatch = [&](int kind) {
        // Batches are filed by atlas number, which is how init() finds the one for the player's
        // fish through kind->atlas.
        const int atlas = kFishKinds[kind].atlas;
        fishBatchOfAtlas(atlas) =
            df::SpriteBatch::create(fishAtlasFile(atlas, m_state.shengHuaCampaign, ".png"));
        world->addChild(fishBatchOfAtlas(atlas), 0);
    };
    for (int kind : kPlayerFishKinds)
        makeBatch(kind);
    for (int kind = 0; kind < kFishKindCount; ++kind)
        if (std::find(std::begin(kPlayerFishKinds), std::end(kPlayerFishKinds), kind) ==
            std::end(kPlayerFishKinds))
            makeBatch(kind);

    decorBubbleBatch = df::SpriteBatch::create("tx/paopao2.png");
    world->addChild(decorBubbleBatch);
    // Uses the same picture file as the decor bubbles but a batch of its own, so puffs are drawn
    // above the decor bubbles.
    puffBatch = df::SpriteBatch::create("tx/paopao2.png");
    world->addChild(puffBatch);
    mainBatch = df::SpriteBatch::create("tx/main.png");
    world->addChild(mainBatch);
    stunWaveTicks = 0;
    // This batch sits on the layer instead of the world, so its bubbles are placed in window
    // coordinates.
    stunBubbleBatch = df::SpriteBatch::create("tx/stunbubble1.png");
    addChild(stunBubbleBatch);
    growthProgress = 0;
    waveTick = 0;
    // waveStep() sends medium, large and huge fish only while the count for that size is under a
    // limit, so the counts must start at zero.
    for (int& c : enemyCountBySize)
        c = 0;
    trickleTick = 0;
}

bool GameLayer::init() {
    if (!df::Layer::init())
        return false;
    beginLevel();
    createWorld();
    createHudFirstGroup();

    gameOverPending = false;
    comboTicks = 0;
    comboCount = 0;
    praiseBatch = df::SpriteBatch::create("tx/chengjiu.pvr.ccz");
    world->addChild(praiseBatch);
    skills.speedTicks = 0;
    skills.growthSkillActive = 0;
    skills.doubleTicks = 0;
    skills.doubleGrowth = false;
    skills.clockTicks = 0;
    skills.clockFrozen = false;
    stunTick = 0;
    playerDying = false;

    // The fish starts 50 units beyond the picture's height: with a world 700 high, y is 750. The
    // intro flags set next mark that it has yet to come in.
    playerPos = df::Point(float(winWidth / 2), worldSize.height + 50);
    introDone = false;
    introTicks = 0;
    invincible = false;
    lastPoints = 0;
    invincibleTicks = 0;

    // An unknown fish number gives no kind and so no player. Code that uses player has to check it
    // for null.
    if (const FishKind* kind = playerFishKind(m_state.playerFish)) {
        // The art name serves as the animation name, and with "1.png" added it names the first
        // frame.
        const std::string art = fishArt(*kind, m_state.shengHuaCampaign);
        createPlayerFish(fishBatchOfAtlas(kind->atlas), art.c_str(), (art + "1.png").c_str());
    }

    createHudSecondGroup();
    createTutorial();

    // Joins the world after the other batches, so explosions are drawn over the fish and bubbles.
    explosionBatch = df::SpriteBatch::create("tx/baoza.png");
    world->addChild(explosionBatch);

    // Starts once the world, the player and the HUD are in place, because update works on them.
    // The skill timers run at the same 30 ticks a second.
    runTimer(playtimer::kTick, &GameLayer::update, 1.0f / 30.0f);

    tiltVelocityX = 0;
    tiltVelocityY = 0;
    setAccelerometerEnabled(true);
    setTouchEnabled(true);
    setKeyboardEnabled(true);
    setBackKeyEnabled(true);
    return true;
}

void GameLayer::createPlayerFish(df::SpriteBatch* batch, const char* animationName,
                                 const char* firstFrameName) {
    player = FishSprite::createFish(frameCache->frame(firstFrameName), m_state.shengHuaCampaign != 0);
    // Set before the null check, so a level without a player fish also starts at stage 1, which
    // the spawning of waves reads. currentSizeStage() gives a reference, so this writes to the
    // game state.
    m_state.currentSizeStage() = 1;
    if (!player)
        return; // a missing frame: play goes on without a player fish
    player->setPosition(playerPos);
    playerSize = player->contentSize();
    // The same value as kNormalSpeed in the skills code, which speedTick() puts back when the
    // speed effect ends. Change the two together.
    player->speed = 14;
    if (batch)
        batch->addChild(player);
    playAnimation(player, anim_swim, animationName);
    markPlayer();
}

void GameLayer::registerWithTouchDispatcher() {
    // Only the touch scheme steers by touch; the button menus register later at the same
    // priority and so are asked first.
    if (m_state.controlScheme == 1)
        df::engine().touchDispatcher().addTargetedHandler(this, -128, true);
}

// The names are plain text, so renaming a member does not change the output, while changing a text
// does. A new counter or flag appears in the output only once it has a line here.
void GameLayer::describeFields(df::FieldSink& out) const {
    out.field("tutorialStep", tutorialStep);
    out.field("tutorialTicks", tutorialTicks);
    out.field("winWidth", winWidth);
    out.field("winHeight", winHeight);
    out.field("worldOffsetX", worldOffsetX);
    out.field("worldOffsetY", worldOffsetY);
    out.field("worldOrigin", worldOrigin);
    out.field("worldSize", worldSize);
    out.field("leaving", leaving);
    out.field("lastPoints", lastPoints);
    out.field("comboTicks", comboTicks);
    out.field("comboCount", comboCount);
    out.field("gameOverPending", gameOverPending);
    out.field("slowTicks", slowTicks);
    out.field("playerSize", playerSize);
    out.field("playerPos", playerPos);
    out.field("introDone", introDone);
    out.field("introTicks", introTicks);
    out.field("invincible", invincible);
    out.field("invincibleTicks", invincibleTicks);
    out.field("growthProgress", growthProgress);
    out.field("waveTick", waveTick);
    // Four counts by size, of which waveStep() reads index 1 for medium, 2 for large and 3 for
    // huge.
    out.field("enemyCountBySize", enemyCountBySize, 4);
    out.field("trickleTick", trickleTick);
    out.field("clockSeconds", clockSeconds);
    // The name written differs from the member's, so a search for stunWaveTicks in the output
    // finds nothing.
    out.field("yunTicks", stunWaveTicks);
    out.field("touchTargetX", touchTargetX);
    out.field("touchTargetY", touchTargetY);
    out.field("tiltVelocityX", tiltVelocityX);
    out.field("tiltVelocityY", tiltVelocityY);
    // The fields of skills and hud are written without a prefix, so their names must not clash
    // with those of the layer's own fields.
    out.field("skillPercent1", skills.skillPercent1);
    out.field("skillPercent2", skills.skillPercent2);
    out.field("skillPercent3", skills.skillPercent3);
    out.field("bobDir1", hud.bobDir1);
    out.field("bobDir2", hud.bobDir2);
    out.field("bobDir3", hud.bobDir3);
    out.field("speedTicks", skills.speedTicks);
    out.field("growthSkillActive", skills.growthSkillActive);
    out.field("doubleTicks", skills.doubleTicks);
    out.field("doubleGrowth", skills.doubleGrowth);
    out.field("clockTicks", skills.clockTicks);
    out.field("clockFrozen", skills.clockFrozen);
    out.field("stunTick", stunTick);
    out.field("smallKind", smallKind);
    out.field("mediumKind", mediumKind);
    out.field("largeKind", largeKind);
    out.field("hugeKind", hugeKind);
    out.field("enemyColor", enemyColor);
    out.field("smallColor", smallColor);
    out.field("mediumColor", mediumColor);
    out.field("largeColor", largeColor);
    out.field("hugeColor", hugeColor);
    out.field("playerDying", playerDying);
    out.field("levelEndClaimed", levelEndClaimed);
    out.field("gameEnded", gameEnded);
}
