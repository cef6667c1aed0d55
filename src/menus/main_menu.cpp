/*
 * Runs the title screen: a small aquarium with rising bubbles behind the buttons that lead to the
 * campaigns and pages. update() releases bubbles and fish on tick counters and then lets larger
 * fish eat smaller ones; a fish sits both in the menuFish list and in its kind's sprite batch, and
 * a bubble likewise in two places, so removal must cover both. Dialogs go over the menu with the
 * engine paused and the buttons off until closeDialog() undoes both. GameState carries the coins,
 * the sound switches and the button last used across scene changes.
 */
#include "src/menus/main_menu.hpp"
#include "engine/core/rand48.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/audio/game_sound.hpp"
#include "src/host/game_host.hpp"
#include "src/host/quit_game.hpp"
#include "src/menus/help_about.hpp"
#include "src/menus/quit_confirm_layer.hpp"
#include "src/menus/scheme_select_layer.hpp"
#include "src/menus/scores_layer.hpp"
#include "src/state/saved_state.hpp"
#include "src/widgets/number_display.hpp"
#include <cstdlib>
#include <string>

namespace {

// Gives each known size class a fixed speed; for another class the fish keeps the speed it has.
float speedOf(int sizeClass, float current) {
    switch (sizeClass) {
    case 1:
        return 2.0f;
    case 2:
        return 1.8f;
    case 3:
        return 3.0f;
    default:
        return current;
    }
}

} // namespace

MainMenu::MainMenu(GameState& state)
    : menuFish(df::ObjectArray::create()), bubbles(df::ObjectArray::create()), m_state(state) {}

MainMenu::~MainMenu() = default;

MainMenu* MainMenu::create(GameState& state) {
    return df::createNodeWith<MainMenu>(state);
}

df::Scene* MainMenu::scene(GameState& state) {
    MainMenu* layer = create(state);
    return layer ? df::Scene::createWith(layer) : nullptr;
}

// Wraps one item in a menu of its own, so a button can be hidden or disabled by its menu. The
// handler is a member function pointer, called on this menu when the item is chosen.
df::Menu* MainMenu::addButton(const char* normal, const char* pressed, df::Point at,
                              void (MainMenu::*handler)(df::Object*)) {
    auto* item =
        df::ImageMenuItem::create(normal, pressed, [this, handler](df::Object* s) { (this->*handler)(s); });
    df::Menu* menu = df::Menu::createWithItem(item);
    menu->setPosition(at);
    addChild(menu, 1);
    return menu;
}

bool MainMenu::init() {
    if (!df::Layer::init())
        return false;
    if (m_state.musicOn)
        GameSound::playMusic(m_state, Music::Menu, true);

    const df::Size win = df::engine().winSize();
    // Stored before the helpers run, as addAquarium() and addButtons() place things by these two
    // members.
    winWidth = int(win.width);
    winHeight = int(win.height);

    addAquarium();

    spawnTick = 0;
    largeFishCount = 0;
    mediumFishCount = 0;

    df::Sprite* title = df::Sprite::create("mainmenu/titlefish.png");
    title->setPosition(float(winWidth / 2), float(winHeight - 142));
    addChild(title);
    title->setScale(0);
    // The title pops in over 0.36 + 0.16 + 0.08 = 0.6 seconds, overshooting to 1.1 and dipping to
    // 0.8 before it settles at full size.
    title->runAction(df::Sequence::create(df::ScaleTo::create(0.36f, 1.1f), df::ScaleTo::create(0.16f, 0.8f),
                                          df::ScaleTo::create(0.08f, 1.0f)));

    saved::firstStartMark.load(m_state);
    if (m_state.firstStartMark == 0) {
        // Not flushed here: the keys reach the file with the next flush.
        m_state.firstStartMark = 1;
        saved::firstStartMark.put(m_state);
        saved::coins.put(m_state);
    }
    // Loaded ahead of addCoinCounter(), which shows the value at once, and after the first-start
    // branch, which has put the starting coins under their key.
    saved::coins.load(m_state);

    addButtons();

    bubbleBatch = df::SpriteBatch::create("tx/paopao2.png");
    addChild(bubbleBatch);
    bubbleTick = 0;

    addCoinCounter();

    // Scheduled once the batches, counters and coin display exist, since update() uses them
    // without null checks.
    DF_SCHEDULE(update, 1.0f / 30.0f);
    setBackKeyEnabled(true);
    setKeyboardEnabled(true);
    return true;
}

// The background, then one batch per kind of the aquarium's fish, over it.
void MainMenu::addAquarium() {
    df::Sprite* bg = df::Sprite::create("fengmianbg.jpg");
    bg->setPosition(float(winWidth / 2), float(winHeight / 2));
    addChild(bg);

    frameCache = &df::engine().frameCache();
    // The aquarium's kinds, in atlas order.
    const int kinds[] = {enemy_angelFish, enemy_brineShrimp, enemy_lion,
                         enemy_orca,      enemy_pufferFish,  enemy_shark};
    // Frames are cached here by atlas; releaseFish() later asks the cache for them by name.
    for (int kind : kinds)
        frameCache->addFramesFromFile(fishAtlasFile(kFishKinds[kind].atlas, false, ".plist"));
    auto batchOf = [](int kind) {
        return df::SpriteBatch::create(fishAtlasFile(kFishKinds[kind].atlas, false, ".png"));
    };
    // One batch per kind, each made from that kind's own atlas picture. A new kind needs its
    // frames, a batch here and a case in batchForKind(), or releaseFish() drops it.
    angelFishBatch = batchOf(enemy_angelFish);
    shrimpBatch = batchOf(enemy_brineShrimp);
    lionBatch = batchOf(enemy_lion);
    orcaBatch = batchOf(enemy_orca);
    pufferBatch = batchOf(enemy_pufferFish);
    sharkBatch = batchOf(enemy_shark);
    for (df::SpriteBatch* b : {angelFishBatch.get(), shrimpBatch.get(), lionBatch.get(), orcaBatch.get(),
                               pufferBatch.get(), sharkBatch.get()})
        addChild(b);
}

// The campaigns, the pages, Exit where the host can quit, and the two sound switches.
void MainMenu::addButtons() {
    const float h = float(winHeight);
    normalCampaignMenu = addButton("mainmenu/putongmoshi.png", "mainmenu/putongmoshi1.png", {270, h - 310},
                                   &MainMenu::onNormalCampaign);
    shengHuaCampaignMenu = addButton("mainmenu/shenghuamoshi.png", "mainmenu/shenghuamoshi1.png",
                                     {520, h - 310}, &MainMenu::onShengHuaCampaign);
    // exitMenu is set in this branch alone and stays null in the other, so code that walks the
    // menus has to test for it.
    if (hostCanQuit()) {
        helpMenu = addButton("mainmenu/help.png", "mainmenu/help1.png", {214, h - 396}, &MainMenu::onHelp);
        aboutMenu =
            addButton("mainmenu/about.png", "mainmenu/about1.png", {327, h - 396}, &MainMenu::onAbout);
        exitMenu = addButton("mainmenu/exit.png", "mainmenu/exit1.png", {582, h - 396}, &MainMenu::onQuit);
        // In the gap between About and Exit, so no other item moves.
        scoresMenu =
            addButton("mainmenu/paihang.png", "mainmenu/paihang1.png", {454, h - 396}, &MainMenu::onScores);
    } else {
        // A page cannot close itself: no Exit, and the other three close up, centred under the modes.
        helpMenu = addButton("mainmenu/help.png", "mainmenu/help1.png", {268, h - 396}, &MainMenu::onHelp);
        aboutMenu =
            addButton("mainmenu/about.png", "mainmenu/about1.png", {395, h - 396}, &MainMenu::onAbout);
        // The three stand 127 units apart around x = 395, which is also the middle of the campaign
        // buttons at 270 and 520.
        scoresMenu =
            addButton("mainmenu/paihang.png", "mainmenu/paihang1.png", {522, h - 396}, &MainMenu::onScores);
    }

    // Each switch is a pair of buttons on the same spot. Exactly one of a pair is visible, and the
    // handlers swap them.
    musicOnMenu =
        addButton("gamemenu/yinyue1.png", "gamemenu/yinyue1.png", {693, 443}, &MainMenu::onMusicSwitch);
    musicOffMenu =
        addButton("gamemenu/yinyue2.png", "gamemenu/yinyue2.png", {693, 443}, &MainMenu::onMusicSwitch);
    soundOnMenu =
        addButton("gamemenu/yinxiao1.png", "gamemenu/yinxiao1.png", {755, 443}, &MainMenu::onSoundSwitch);
    soundOffMenu =
        addButton("gamemenu/yinxiao2.png", "gamemenu/yinxiao2.png", {755, 443}, &MainMenu::onSoundSwitch);
    musicOnMenu->setVisible(m_state.musicOn != 0);
    musicOffMenu->setVisible(m_state.musicOn == 0);
    soundOnMenu->setVisible(m_state.soundOn != 0);
    soundOffMenu->setVisible(m_state.soundOn == 0);
}

void MainMenu::addCoinCounter() {
    df::Sprite* coinBack = df::Sprite::create("jibibj.png");
    // Anchored at the top left corner, so the plaque hangs down and to the right of its position.
    coinBack->setAnchorPoint({0, 1});
    coinBack->setScale(0.5f);
    coinBack->setPosition(100, 475);
    addChild(coinBack);

    NumberDisplay* coins = NumberDisplay::create();
    coins->loadDigits("gamemenu/levenum.png");
    coins->setNumber(m_state.coins);
    coins->digitWidth = 19;
    coins->digitHeight = 22;
    coins->setPosition(145, 450);
    addChild(coins);
    coinDisplay = coins;
}

// --- Tick ---

void MainMenu::update(float) {
    // Set again on each tick, so the counter follows the coins in the state without being told of
    // a change.
    coinDisplay->setNumber(m_state.coins);

    bubbleTick += 1;
    // Releases at ticks 1, 20 and 50, then starts over: three bubbles in 50 ticks, or about 1.7
    // seconds at 30 ticks a second.
    if (bubbleTick == 20) {
        releaseBubble();
    } else if (bubbleTick == 50) {
        releaseBubble();
        bubbleTick = 0;
    } else if (bubbleTick == 1) {
        releaseBubble();
    }

    // The spawn clock stands still while ten or more fish are about and goes on from the same tick
    // later. Releases in pairs are not cut short, so nine fish can become eleven.
    if (menuFish->count() < 10) {
        spawnTick += 1;
        const df::Point unused{400, 240};
        // One round brings four pairs of small fish, one from each side, then an orca unless three
        // are already present, then a shark unless there is one. From an empty tank with nothing
        // eaten that makes 8 + 1 + 1 = 10 fish.
        switch (spawnTick) {
        case 1:
            releaseFish(enemy_brineShrimp, 2, 1, 1, false, unused);
            break;
        case 3:
            releaseFish(enemy_angelFish, 2, 2, 1, false, unused);
            break;
        case 5:
            releaseFish(enemy_lion, 2, 3, 1, false, unused);
            break;
        case 7:
            releaseFish(enemy_pufferFish, 2, 4, 1, false, unused);
            break;
        case 11:
            if (mediumFishCount <= 2)
                releaseFish(enemy_orca, 1, 4, 2, false, unused);
            break;
        case 13:
            if (largeFishCount <= 0)
                releaseFish(enemy_shark, 1, 1, 3, false, unused);
            // Outside the test above, so the round starts over even when no shark was released.
            spawnTick = 0;
            break;
        default:
            break;
        }
    }

    eatingPass();
}

// --- Fish ---

df::SpriteBatch* MainMenu::batchForKind(int kind) const {
    switch (kind) {
    case enemy_brineShrimp:
        return shrimpBatch;
    case enemy_lion:
        return lionBatch;
    case enemy_pufferFish:
        return pufferBatch;
    case enemy_angelFish:
        return angelFishBatch;
    case enemy_orca:
        return orcaBatch;
    case enemy_shark:
        return sharkBatch;
    default:
        return nullptr;
    }
}

// Side 1 is the top, 2 the bottom, 3 the left and 4 the right; point counts only when usePoint is
// set. The fish enters the list last, when its kind, size class and position are settled, because
// eatingPass() and removeEatenFish() rely on them.
void MainMenu::releaseFish(int kind, int count, int side, int sizeClass, bool usePoint, df::Point point) {
    df::SpriteBatch* batch = batchForKind(kind); // only the aquarium's kinds have one
    if (!batch)
        return;
    const char* base = kFishKinds[kind].art;
    for (int i = 0; i < count; ++i) {
        MenuFish* fish = MenuFish::createFish(frameCache->frame(std::string(base) + "1.png"), m_state);
        if (!fish)
            continue;
        runAnimation(fish, anim_swim, base);
        batch->addChild(fish);

        fish->speed = speedOf(sizeClass, fish->speed);
        const float finalScale = fishTargetScale(kind, sizeClass);
        // Counted per fish actually made; removeEatenFish() takes the same amounts off again,
        // which keeps the limits in update() right.
        if (sizeClass == 2)
            mediumFishCount += 1;
        if (sizeClass == 3)
            largeFishCount += 1;
        fish->setScale(0);
        fish->runAction(df::ScaleTo::create(0.6f, finalScale));

        // For non-negative draws a and c lie in -100..-51, b in 0..479 and d in 0..799. Fish thus
        // start outside an 800 by 480 view: on the right at 800 - a, which is 851..900, and on top
        // at 480 - c, which is 531..580. All four values are drawn whatever the side, so the side
        // does not change how many the generator gives out.
        const float a = float(df::rand48() % 50 - 100);
        const float b = float(df::rand48() % 480);
        const float c = float(df::rand48() % 50 - 100);
        const float d = float(df::rand48() % 800);
        if (usePoint) {
            fish->setPosition(point);
        } else {
            switch (side) {
            case 1:
                fish->setPosition(d, 480 - c);
                break;
            case 2:
                fish->setPosition(d, c);
                break;
            case 3:
                fish->setPosition(a, b);
                break;
            case 4:
                fish->setPosition(800 - a, b);
                break;
            default:
                break;
            }
        }

        fish->kind = kind;
        fish->sizeClass = sizeClass;
        fish->activate();
        menuFish->add(fish);
    }
}

// The swim repeats without end, while a bite plays once and leaves the swim action in place. Other
// animation numbers do nothing.
void MainMenu::runAnimation(MenuFish* fish, int animation, const char* base) {
    if (!fish)
        return;
    if (animation == anim_swim) {
        df::Animation* anim = MenuFish::animationWithSingleFrames(base, 1, 8, 0.15f, false);
        anim->setDelayPerFrame(0.15f);
        fish->runAction(df::RepeatForever::create(df::Animate::create(anim)));
    } else if (animation == anim_bite) {
        df::Animation* anim = MenuFish::animationWithSingleFrames(base, 8, 13, 0.05f, false);
        anim->setDelayPerFrame(0.05f);
        fish->runAction(df::Animate::create(anim));
    }
}

void MainMenu::eatingPass() {
    // The count can be taken once because this pass only marks fish; they leave the list in
    // removeEatenFish(), at the end of the swallow action.
    const int n = menuFish->count();
    for (int i = 0; i < n; ++i) {
        auto* a = menuFish->atAs<MenuFish>(i);
        for (int j = 0; j < n; ++j) {
            auto* b = menuFish->atAs<MenuFish>(j);
            // Prey must be of a strictly smaller class, which also stops a fish from matching
            // itself when i equals j. A fish already being swallowed is passed over.
            if (b->untouchable || !MenuFish::mouthNear(a, b, 0) || !(b->sizeClass < a->sizeClass))
                continue;
            if (a->sizeClass == 2 && a->kind == enemy_orca)
                runAnimation(a, anim_bite, kFishKinds[enemy_orca].art);
            if (a->sizeClass == 3 && a->kind == enemy_shark)
                runAnimation(a, anim_bite, kFishKinds[enemy_shark].art);
            // Marked at once, so that no second fish takes it during the 0.1 seconds of the
            // swallow.
            b->untouchable = true;
            b->runAction(
                swallowInto(a->position(), 0.1f, [this](df::Node* eaten) { removeEatenFish(eaten); }));
            // One fish eats at most one other per pass.
            break;
        }
    }
}

void MainMenu::removeEatenFish(df::Node* node) {
    auto* fish = static_cast<MenuFish*>(node);
    // A fish no longer listed is ignored, so the counters cannot be lowered twice for it.
    if (!menuFish->contains(fish))
        return;
    // The fish is removed from inside its own action; keep it alive to the end of the frame.
    fish->retain();
    fish->autorelease();
    if (fish->sizeClass == 2)
        mediumFishCount -= 1;
    if (fish->sizeClass == 3)
        largeFishCount -= 1;
    fish->untouchable = false;
    menuFish->remove(fish);
    // Reads fish->kind after the list has let go of the fish, which works because of the reference
    // held above.
    if (df::SpriteBatch* batch = batchForKind(fish->kind))
        batch->removeChild(fish, true);
}

// --- Bubbles ---

void MainMenu::releaseBubble() {
    df::Sprite* bubble = df::Sprite::create("tx/paopao2.png");
    const float x = float(df::rand48() % 800);
    // Starts a full picture height below the bottom edge, so the bubble rises into view.
    bubble->setPosition(x, -bubble->contentSize().height);
    // The divisor is 2 to the 31st, so the scale runs from 0.1 to just under 1.1; a draw of
    // 1073741824 gives 0.5 + 0.1 = 0.6.
    bubble->setScale(float(double(df::rand48()) / 2147483648.0 + 0.1));
    bubble->runAction(df::FadeTo::create(0.01f, 120));
    // The rising timer is set going from here, under a fixed name, rather than in init().
    schedule(
        outside_name::kMenuBubblesTimer, [this](float dt) { riseBubbles(dt); }, 1.0f / 30.0f);
    bubbleBatch->addChild(bubble);
    bubbles->add(bubble);
}

void MainMenu::riseBubbles(float) {
    // Every bubble rises first; one removal pass follows, so a removal cannot make the walk
    // skip a bubble or read past the end.
    for (int i = 0; i < bubbles->count(); ++i) {
        auto* b = bubbles->atAs<df::Sprite>(i);
        // 2.2 units per call at 30 calls a second is 66 units a second.
        b->setPosition(b->x(), b->y() + 2.2f);
    }
    removeRisenBubbles();
}

void MainMenu::removeRisenBubbles() {
    int i = 0;
    // The index moves on only past a bubble that stays. When entry 1 is removed, the old entry 2
    // slides into its place and is looked at next.
    while (i < bubbles->count()) {
        auto* b = bubbles->atAs<df::Sprite>(i);
        if (b->y() > 480 + b->contentSize().height / 2) {
            bubbleBatch->removeChild(b, true);
            bubbles->removeAt(i);
        } else {
            ++i;
        }
    }
}

// --- Buttons ---

void MainMenu::setButtonsEnabled(bool on) {
    // The back key follows the buttons, so neither can open something under a dialog. Menus that
    // were not created are skipped.
    for (df::Menu* m : {normalCampaignMenu.get(), shengHuaCampaignMenu.get(), helpMenu.get(), aboutMenu.get(),
                        scoresMenu.get(), exitMenu.get(), musicOnMenu.get(), soundOnMenu.get(),
                        musicOffMenu.get(), soundOffMenu.get()})
        if (m)
            m->setEnabled(on);
    setBackKeyEnabled(on);
}

void MainMenu::stackDialog(df::Layer* dialog) {
    // The dialog becomes the menu's sibling rather than its child; a menu without a parent uses
    // the running scene.
    df::Node* host = parent() ? parent() : static_cast<df::Node*>(df::engine().runningScene());
    if (dialog && host)
        host->addChild(dialog, 1);
}

void MainMenu::startCampaign(flag_t campaign) {
    GameSound::playEffect(m_state, Effect::ButtonPress);
    setButtonsEnabled(false);
    df::engine().pause();
    // The campaign is set before the dialog is created, and the button's picture is noted so that
    // defaultFocus() can find it again.
    m_state.shengHuaCampaign = campaign;
    m_state.menus.leftMainMenuBy = campaign ? "mainmenu/shenghuamoshi.png" : "mainmenu/putongmoshi.png";
    stackDialog(SchemeSelectLayer::create(m_state, this));
}

void MainMenu::closeDialog(df::Layer* dialog) {
    // Holds a reference until this function returns, so the dialog outlives its removal from the
    // parent even if that was its last owner. A null dialog is allowed: the engine still resumes
    // and the buttons come back.
    df::Ref<df::Layer> keep(dialog);
    if (dialog && dialog->parent())
        dialog->removeFromParent(true);
    df::engine().resume();
    setButtonsEnabled(true);
}

void MainMenu::onNormalCampaign(df::Object*) {
    startCampaign(0);
}
void MainMenu::onShengHuaCampaign(df::Object*) {
    startCampaign(1);
}

void MainMenu::onHelp(df::Object*) {
    GameSound::playEffect(m_state, Effect::ButtonPress);
    // Noted in the state because a page returns to a new MainMenu object, which remembers nothing
    // of this one.
    m_state.menus.leftMainMenuBy = "mainmenu/help.png";
    if (df::Scene* s = HelpLayer::scene(m_state))
        df::engine().replaceScene(s);
}

void MainMenu::onAbout(df::Object*) {
    GameSound::playEffect(m_state, Effect::ButtonPress);
    m_state.menus.leftMainMenuBy = "mainmenu/about.png";
    if (df::Scene* s = AboutLayer::scene(m_state))
        df::engine().replaceScene(s);
}

void MainMenu::onScores(df::Object*) {
    GameSound::playEffect(m_state, Effect::ButtonPress);
    m_state.menus.leftMainMenuBy = "mainmenu/paihang.png";
    if (df::Scene* s = ScoresLayer::scene(m_state))
        df::engine().replaceScene(s);
}

void MainMenu::onQuit(df::Object*) {
    GameSound::playEffect(m_state, Effect::ButtonPress);
    QuitGame(0);
}

void MainMenu::onBackKey() {
    // Where the host cannot quit (a web page), the main menu has nowhere to go back to.
    if (!isBackKeyEnabled() || !hostCanQuit())
        return;
    GameSound::playEffect(m_state, Effect::ButtonPress);
    // This also turns the back key off, so a second press cannot stack another question.
    setButtonsEnabled(false);
    // Frozen as under the control-scheme dialog: a question stands over a still screen.
    df::engine().pause();
    QuitConfirmLayer* ask = QuitConfirmLayer::create(*this);
    stackDialog(ask);
    // The ring is moved only if the dialog was made and really entered the running scene.
    if (ask && ask->isRunning()) {
        // Opened by a key: the ring starts on "No", so a second press keeps the game.
        df::MenuFocus& focus = df::engine().focus();
        focus.focus(ask->noItem);
        focus.show(df::engine().runningScene());
    }
}

df::Node* MainMenu::defaultFocus() {
    // The ring comes back to the button the player left the menu by.
    for (df::Menu* m : {normalCampaignMenu.get(), shengHuaCampaignMenu.get(), helpMenu.get(), aboutMenu.get(),
                        scoresMenu.get(), exitMenu.get()})
        for (df::Node* item : m ? m->children() : std::vector<df::Node*>{})
            if (item->pictureName() == m_state.menus.leftMainMenuBy &&
                df::isFocusable(static_cast<df::MenuItem*>(item)))
                return item;
    return nullptr;
}

void MainMenu::onMusicSwitch(df::Object*) {
    GameSound::playEffect(m_state, Effect::ButtonPress);
    m_state.musicOn = m_state.musicOn ? 0 : 1;
    // The new setting is saved before the music and the buttons follow it.
    saveSoundSwitches(m_state);
    if (m_state.musicOn) {
        GameSound::playMusic(m_state, Music::Menu, true);
        musicOnMenu->setVisible(true);
        musicOffMenu->setVisible(false);
    } else {
        GameSound::stopMusic();
        musicOnMenu->setVisible(false);
        musicOffMenu->setVisible(true);
    }
    keepRingOnToggle(musicOnMenu, musicOffMenu);
}

void MainMenu::onSoundSwitch(df::Object*) {
    m_state.soundOn = m_state.soundOn ? 0 : 1;
    saveSoundSwitches(m_state);
    if (m_state.soundOn) {
        // The click is heard only when sound comes on, after the flag is set; switching off
        // silences what is still playing.
        GameSound::playEffect(m_state, Effect::ButtonPress);
        soundOnMenu->setVisible(true);
        soundOffMenu->setVisible(false);
    } else {
        GameSound::stopAllEffects();
        soundOnMenu->setVisible(false);
        soundOffMenu->setVisible(true);
    }
    keepRingOnToggle(soundOnMenu, soundOffMenu);
}

void MainMenu::keepRingOnToggle(df::Menu* on, df::Menu* off) {
    // The menus show and hide, not their items.
    if (!on->children().empty() && !off->children().empty())
        df::engine().focus().followToggle(on->children().front(), off->children().front(), on->isVisible());
}

void MainMenu::describeFields(df::FieldSink& out) const {
    out.field("winWidth", winWidth);
    out.field("winHeight", winHeight);
    out.field("bubbleTick", bubbleTick);
    out.field("mediumFishCount", mediumFishCount);
    out.field("largeFishCount", largeFishCount);
    out.field("spawnTick", spawnTick);
}
