/*
 * Shows the ten saved score slots as a ranked board, best first, with a button to watch the game
 * behind a score where a replay exists. Each score is paired with its slot number before sorting,
 * since the rank says nothing about where the score was stored and the replay is looked up by
 * slot.
 */
#include "src/menus/scores_layer.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/audio/game_sound.hpp"
#include "src/menus/help_about.hpp"
#include "src/replay/replay_library.hpp"
#include "src/replay/replay_watch.hpp"
#include "src/state/saved_state.hpp"
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Rows of mainmenu/paihangbg.png: the first row's centre and the step, in design units.
constexpr float kBoardX = 400, kBoardY = 230, kFirstRowY = kBoardY + 205 - 93, kRowStep = 30;

} // namespace

ScoresLayer* ScoresLayer::create(GameState& state) {
    return df::createNodeWith<ScoresLayer>(state);
}

df::Scene* ScoresLayer::scene(GameState& state) {
    ScoresLayer* layer = create(state);
    return layer ? df::Scene::createWith(layer) : nullptr;
}

bool ScoresLayer::init() {
    if (!df::Layer::init())
        return false;
    const df::Size win = df::engine().winSize();
    df::Sprite* bg = df::Sprite::create("bg.jpg");
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg);
    df::Sprite* board = df::Sprite::create("mainmenu/paihangbg.png");
    board->setPosition(kBoardX, kBoardY);
    addChild(board);

    // The page only reads the slots; the recording rule stays the one writer. Scores are never
    // negative, so -1 marks a slot no game has written yet.
    df::SettingsStore& store = df::engine().settings();
    std::vector<std::pair<int, int>> scores; // score, slot
    // A stored 0 counts as a written score and gets a row.
    for (int i = 0; i < 10; ++i)
        if (const int v = store.getInt(saved::scoreSlotKey(i), -1); v >= 0)
            scores.emplace_back(v, i);
    // Stable, so equal scores stay in slot order: 50, 80 and 50 in slots 0, 2 and 3 become slots
    // 2, 0, 3.
    std::stable_sort(scores.begin(), scores.end(), [](auto& a, auto& b) { return a.first > b.first; });

    for (int r = 0; r < 10; ++r) {
        // Rows run downwards from y 342 in steps of 30, so the tenth is at 72.
        const float y = kFirstRowY - kRowStep * float(r);
        // Written scores fill the top rows without gaps; the rows left over show a dash and get no
        // button.
        const bool written = r < int(scores.size());
        const df::Color3B ink = r == 0 && written ? df::Color3B{176, 70, 0} : df::Color3B{74, 42, 0};
        rankLabels[r] = df::Label::create({.text = std::to_string(r + 1) + ".", .size = 18, .color = ink});
        rankLabels[r]->setAnchorPoint({0, 0.5f});
        rankLabels[r]->setPosition(kBoardX - 150, y);
        addChild(rankLabels[r]);
        scoreLabels[r] = df::Label::create(
            {.text = written ? std::to_string(scores[r].first) : "\u2014", .size = 18, .color = ink});
        scoreLabels[r]->setAnchorPoint({1, 0.5f});
        scoreLabels[r]->setPosition(kBoardX + 150, y);
        addChild(scoreLabels[r]);
        if (written)
            addWatchButton(r, scores[r].second, y);
    }

    buildPage(nullptr);
    return true;
}

// A slot without a replay leaves its row's watch item unset.
void ScoresLayer::addWatchButton(int row, int slot, float y) {
    const std::string replayFile = replay::Library::instance().replayOfSlot(slot);
    if (replayFile.empty())
        return;
    // The default size is shared by text menu items, so it is put back once this one is made.
    const float size = df::TextMenuItem::defaultFontSize();
    df::TextMenuItem::setDefaultFontSize(16);
    // Leaving the replay builds this page again on the same state, which outlives every screen.
    GameState& state = m_state;
    // The handlers capture the file name by value and the state by reference, but not this layer,
    // which need not exist any more when the replay ends.
    watchItems[row] = df::TextMenuItem::create("Watch", [replayFile, &state](df::Object*) {
        GameSound::playEffect(state, Effect::ButtonPress);
        replay::Watch::instance().start(state, replayFile, [&state] { return ScoresLayer::scene(state); });
    });
    df::TextMenuItem::setDefaultFontSize(size);
    watchItems[row]->setColor({176, 70, 0});
    df::Menu* menu = df::Menu::createWithItem(watchItems[row]);
    menu->setPosition(kBoardX + 195, y);
    addChild(menu, 1);
}

// Does nothing while the layer's back key is switched off.
void ScoresLayer::onBackKey() {
    if (isBackKeyEnabled())
        backToMenu();
}
