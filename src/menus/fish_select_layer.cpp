/*
 * Builds the screen where the player picks one of five fish and carries the pick on to area
 * selection. init() lays the buttons out from the kFish table, update() sways them, and a press
 * runs choose(), which stores the fish number in the shared GameState before the next scene is
 * built. kFish and the layer's arrays run in parallel: one index means the same fish in all of
 * them, while the number kept in the state is that index plus one.
 */
#include "src/menus/fish_select_layer.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/audio/game_sound.hpp"
#include "src/menus/area_select_layer.hpp"
#include "src/menus/main_menu.hpp"
#include "src/state/saved_state.hpp"
#include <string>

namespace {

// dx and dy are offsets from the window's centre. On an 800 by 480 window the first fish's menu
// lands at 400 - 130 = 270 across and 240 - 39 = 201 up.
struct FishButton {
    const char* normal;
    const char* selected;
    const char* disabled;
    float dx, dy;
    float step;     // sway per frame
    float firstDir; // +1 right, -1 left
};

constexpr FishButton kFish[5] = {
    {"tianshi2.png", "tianshi2s.png", "tianshi2s.png", -130, -39, 0.2f, +1},
    {"shi1.png", "shi2.png", "shi3.png", 70, -39, 0.3f, -1},
    {"diaoyu1.png", "diaoyu2.png", "diaoyu3.png", -30, -78, 0.25f, +1},
    {"fang1.png", "fang2.png", "fang3.png", -30, -168, 0.3f, +1},
    {"jing1.png", "jing2.png", "jing3.png", 70, -139, 0.2f, +1},
};

constexpr float kSwayLimit = 6;

} // namespace

FishSelectLayer* FishSelectLayer::create(GameState& state) {
    return df::createNodeWith<FishSelectLayer>(state);
}

// Gives nullptr when the layer cannot be made, so callers test the result before switching scenes.
df::Scene* FishSelectLayer::scene(GameState& state) {
    FishSelectLayer* layer = create(state);
    return layer ? df::Scene::createWith(layer) : nullptr;
}

bool FishSelectLayer::init() {
    if (!df::Layer::init())
        return false;
    const df::Size win = df::engine().winSize();
    const float w = win.width, h = win.height;

    df::Sprite* bg = df::Sprite::create("bg.jpg");
    bg->setPosition(w / 2, h / 2);
    addChild(bg);
    df::Sprite* panel = df::Sprite::create("mainmenu/xuanyubg.png");
    panel->setPosition(w / 2, h / 2 - 13);
    addChild(panel);

    auto* backItem = df::ImageMenuItem::create("mainmenu/btn_back0.png", "mainmenu/btn_back1.png",
                                               [this](df::Object* s) { back(s); });
    df::Menu* backMenu = df::Menu::createWithItem(backItem);
    backMenu->setPosition(51, h - 36);
    addChild(backMenu, 1);

    saved::normalUnlocked.load(m_state);
    saved::shengHuaUnlocked.load(m_state);

    for (int& f : wobbleBack)
        f = 0;
    // Both plists must be in the cache before the loop below looks its sprites up by frame name.
    df::SpriteFrameCache& cache = df::engine().frameCache();
    cache.addFramesFromFile("fishmenu/xuanyutubiao1.plist");
    cache.addFramesFromFile("fishmenu/xuanyutubiao2.plist");

    const std::string prefix = m_state.shengHuaCampaign ? "sh" : "";
    for (int i = 0; i < 5; ++i) {
        df::Sprite* normal = df::Sprite::createWithFrameName(prefix + kFish[i].normal);
        df::Sprite* selected = df::Sprite::createWithFrameName(prefix + kFish[i].selected);
        df::Sprite* disabled = df::Sprite::createWithFrameName(prefix + kFish[i].disabled);
        // i is captured by value, so each button keeps its own number: index 0 reports fish 1,
        // index 4 fish 5.
        fishItems[i] = df::ImageMenuItem::createWithSprites(normal, selected, disabled,
                                                            [this, i](df::Object*) { choose(i + 1); });
    }
    for (df::ImageMenuItem* item : fishItems)
        item->setEnabled(true);
    for (int i = 0; i < 5; ++i) {
        fishMenus[i] = df::Menu::createWithItem(fishItems[i]);
        fishMenus[i]->setPosition(w / 2 + kFish[i].dx, h / 2 + kFish[i].dy);
        addChild(fishMenus[i], 1);
    }
    for (int i = 0; i < 5; ++i) {
        df::Sprite* bubble = df::Sprite::create("mainmenu/xuanyupaopao.png");
        const df::Size cs =
            fishItems[i]->normalImage() ? fishItems[i]->normalImage()->contentSize() : df::Size{};
        df::Point centre{cs.width / 2, cs.height / 2};
        if (i == 0)
            centre = centre + df::Point{6, 2};
        bubble->setPosition(centre);
        // As a child of the item the bubble sways with it, and update() need not move it.
        fishItems[i]->addChild(bubble);
    }

    // The hand rides on the last fish, swaying with it.
    if (m_state.isFirstRun())
        hint.glide(m_state, this, "yindao/yindao1.png", fishItems[4], {0, -100}, {-100, 100});

    // Taken out of the shared state and cleared, so the request holds for this visit alone;
    // defaultFocus() reads the copy.
    returnFish = m_state.menus.fishToRing;
    m_state.menus.fishToRing = 0;
    DF_SCHEDULE(update, 0);
    setKeyboardEnabled(true);
    setBackKeyEnabled(true);
    return true;
}

df::Node* FishSelectLayer::defaultFocus() {
    // 3 gives index 2; zero or a number outside 1..5 falls back to the first fish.
    return fishItems[returnFish >= 1 && returnFish <= 5 ? returnFish - 1 : 0];
}

void FishSelectLayer::update(float) {
    for (int i = 0; i < 5; ++i) {
        df::ImageMenuItem* item = fishItems[i];
        const float s = kFish[i].step, d = kFish[i].firstDir;
        float x = item->x();
        // 0 means moving towards firstDir, 1 moving back. With a step of 0.25 from 0, the 25th
        // step reaches 6.25, passes the limit and sets 1; the second test then runs in the same
        // frame and brings x back to 6. The turn at the other end waits for the next frame.
        if (wobbleBack[i] == 0) {
            x += d * s;
            if (d > 0 ? x > kSwayLimit : x < -kSwayLimit)
                wobbleBack[i] = 1;
            item->setPosition(x, item->y());
        }
        if (wobbleBack[i] == 1) {
            x -= d * s;
            if (d > 0 ? x < -kSwayLimit : x > kSwayLimit)
                wobbleBack[i] = 0;
            item->setPosition(x, item->y());
        }
    }
}

void FishSelectLayer::choose(int fish) {
    GameSound::playEffect(m_state, Effect::ButtonPress);
    m_state.playerFish = fish;
    if (df::Scene* next = AreaSelectLayer::scene(m_state))
        df::engine().replaceSceneWithSplitRows(next, 0.8f);
}

void FishSelectLayer::back(df::Object*) {
    GameSound::playEffect(m_state, Effect::ButtonPress);
    if (df::Scene* next = MainMenu::scene(m_state))
        df::engine().replaceSceneWithSplitRows(next, 0.8f);
}

void FishSelectLayer::describeFields(df::FieldSink& out) const {
    out.field("wobbleBack", wobbleBack, 5);
}
