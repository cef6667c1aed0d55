/*
 * Shows a progress strip for a fixed number of frames, then opens the play screen or the main
 * menu. The strip measures no real loading: update() counts its own calls and draws the strip and
 * its fish from that count. For play, init() also puts up the card of the level held in GameState,
 * so the level must be stored before this layer is created.
 */
#include "src/menus/loading_layer.hpp"
#include "engine/core/field_sink.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/host/screen_opener.hpp"
#include "src/state/game_state.hpp"
#include <cstdio>
#include <string>

namespace {
constexpr float kStripStep = 7.42f; // strip growth per frame, design units

// PREFIX N ".png", appended piece by piece: GCC 12 at -O3 takes "literal" + std::string&& and
// assignments into a caller's string for overlapping copies.
std::string numberedPng(const char* prefix, int n) {
    // The number is not padded: "z" and 7 give "z7.png".
    std::string s = prefix;
    s += std::to_string(n);
    s += ".png";
    return s;
}

struct LevelCard {
    std::string picture, name;
};

// The level card of level L: its picture and its name frame.
LevelCard levelCard(int L, bool shengHua) {
    // Levels outside 1..40 are pulled to the nearest end, so the names below come from one of the
    // four areas.
    if (L < 1)
        L = 1;
    if (L > 40)
        L = 40;
    // Subtracting 1 first keeps a tenth level in its own area: level 10 gives area 1, level 11
    // area 2.
    const int area = (L - 1) / 10 + 1;
    const int inArea = L - 10 * (area - 1); // 1..10
    // inArea % 10 turns a tenth level into 0. Level 10 has picture 20 and name 10, level 20
    // picture 10 and name 20, level 25 picture 35 and name 35. The level selection screen builds
    // its names by the same numbering, so change both together.
    const int pictureNumber = area == 2 ? inArea : (area == 1 ? 2 : area) * 10 + inArea % 10;
    const int nameNumber = area == 1 ? inArea : area * 10 + inArea % 10;
    return {numberedPng(shengHua ? "sht" : "t", pictureNumber), numberedPng("z", nameNumber)};
}
} // namespace

LoadingLayer* LoadingLayer::create(GameState& state, LoadingDestination destination) {
    return df::createNodeWith<LoadingLayer>(state, destination);
}

df::Scene* LoadingLayer::scene(GameState& state, LoadingDestination destination) {
    LoadingLayer* layer = create(state, destination);
    return layer ? df::Scene::createWith(layer) : nullptr;
}

bool LoadingLayer::init() {
    if (!df::Layer::init())
        return false;
    const float W = df::engine().winSize().width, H = df::engine().winSize().height;

    df::Sprite* bg = df::Sprite::create("bg.jpg");
    bg->setPosition(W / 2, H / 2);
    addChild(bg);

    m_state.loadingDestination = int(m_destination);
    if (m_destination == LoadingDestination::Play) {
        df::SpriteFrameCache& cache = df::engine().frameCache();
        char plist[64];
        for (const char* prefix : {"xiaoguan/xbg", "xiaoguan/shxbg", "xiaoguan/xzt"})
            for (int i = 1; i <= 8; ++i) {
                // The longest name, "xiaoguan/shxbg8.plist", has 21 characters and fits the
                // buffer.
                std::snprintf(plist, sizeof plist, "%s%d.plist", prefix, i);
                cache.addFramesFromFile(plist);
            }

        df::Sprite* frameLeft = df::Sprite::create("xuanguan/xiaokuang.png");
        frameLeft->setPosition(W / 2 - 58.5f, H / 2 + 30);
        addChild(frameLeft);
        df::Sprite* frameRight = df::Sprite::create("xuanguan/xiaokuang.png");
        frameRight->setFlipX(true);
        // One picture serves both halves: the right one is mirrored and stands as far from the
        // centre as the left.
        frameRight->setPosition(W / 2 + 58.5f, H / 2 + 30);
        addChild(frameRight);

        const LevelCard frames = levelCard(m_state.currentLevel(), m_state.shengHuaCampaign != 0);
        df::Sprite* card = df::Sprite::createWithFrameName(frames.picture);
        df::Sprite* cardName = df::Sprite::createWithFrameName(frames.name);
        card->setPosition(W / 2, H / 2 + 80);
        cardName->setPosition(W / 2, H / 2 - 43);
        addChild(card);
        addChild(cardName);
    }

    df::Sprite* stripFrame = df::Sprite::create("mainmenu/loading1.png");
    stripFrame->setPosition(W / 2, 50);
    addChild(stripFrame);

    loadFrames = 0;
    stripBatch = df::SpriteBatch::create("mainmenu/loading2.png");
    addChild(stripBatch);
    stripSprite = df::Sprite::create("mainmenu/loading2.png", df::Rect(0, 0, loadFrames * kStripStep, 75));
    // Anchored at its lower left corner, so the strip grows to the right as its texture rectangle
    // widens.
    stripSprite->setAnchorPoint({0, 0});
    stripSprite->setPosition(25, 16);
    stripBatch->addChild(stripSprite);

    stripFish = df::Sprite::create("mainmenu/fish1.png");
    stripFish->setPosition(loadFrames * kStripStep + 49, 60);
    addChild(stripFish);

    DF_SCHEDULE(update, 0);
    return true;
}

void LoadingLayer::update(float) {
    loadFrames += 1;
    // The strip is drawn up to frame 96, 96 * 7.42 = 712.32 units wide; call 97 opens the next
    // screen instead.
    if (loadFrames > 96) {
        // The next screen is named through the registry, so the loading screen needs neither
        // the play screen's code nor the main menu's.
        const char* screen = m_destination == LoadingDestination::Play       ? "GameLayer"
                             : m_destination == LoadingDestination::MainMenu ? "MainMenu"
                                                                             : nullptr;
        if (df::Scene* next = screen ? openScreen(screen, m_state) : nullptr)
            df::engine().replaceScene(next);
        // Taking the timer off makes the hand-over a single event; the count of 0 then draws an
        // empty strip below.
        DF_UNSCHEDULE(update);
        loadFrames = 0;
    }
    stripFish->setPosition(loadFrames * kStripStep, 60);
    stripSprite->setTextureRect(df::Rect(0, 0, loadFrames * kStripStep, 75));
}

void LoadingLayer::describeFields(df::FieldSink& out) const {
    out.field("loadFrames", loadFrames);
}
