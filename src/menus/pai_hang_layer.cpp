/*
 * Shows up to ten saved scores, highest first, on a board picture. init() does the work once: it
 * reads the slots, drops the unwritten ones, sorts the rest and makes a rank and a score label for
 * each row. The button and the back key both leave through Help1Layer::OnBack, which builds a new
 * main menu.
 */
#include "src/menus/pai_hang_layer.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/app/globals.hpp"
#include "src/menus/help_about.hpp"
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Rows of mainmenu/paihangbg.png: the first row's centre and the step, in design units.
constexpr float kBoardX = 400, kBoardY = 230, kFirstRowY = kBoardY + 205 - 93, kRowStep = 30;

} // namespace

PaiHangLayer* PaiHangLayer::create() {
    return df::createNode<PaiHangLayer>();
}

df::Scene* PaiHangLayer::scene() {
    PaiHangLayer* layer = create();
    return layer ? df::Scene::createWith(layer) : nullptr;
}

bool PaiHangLayer::init() {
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
    std::vector<int> scores;
    for (int i = 0; i < 10; ++i)
        if (const int v = store.getInt(saved::scoreSlotKey(i), -1); v >= 0)
            scores.push_back(v);
    // The order of the slots does not matter, because rank comes from this sort alone.
    std::sort(scores.begin(), scores.end(), std::greater<>());

    for (int r = 0; r < 10; ++r) {
        // Rows run down from y = 342 to 342 - 9 * 30 = 72.
        const float y = kFirstRowY - kRowStep * float(r);
        // With three scores, rows 0 to 2 show numbers and the other seven a dash. The test also
        // keeps scores[r] within the vector.
        const bool written = r < int(scores.size());
        const df::Color3B ink = r == 0 && written ? df::Color3B{176, 70, 0} : df::Color3B{74, 42, 0};
        rankLabels[r] = df::Label::create({.text = std::to_string(r + 1) + ".", .size = 18, .color = ink});
        // Ranks are aligned by their left edge at x = 250 and scores by their right edge at x =
        // 550, so numbers of different length still line up.
        rankLabels[r]->setAnchorPoint({0, 0.5f});
        rankLabels[r]->setPosition(kBoardX - 150, y);
        addChild(rankLabels[r]);
        scoreLabels[r] = df::Label::create(
            {.text = written ? std::to_string(scores[r]) : "\u2014", .size = 18, .color = ink});
        scoreLabels[r]->setAnchorPoint({1, 0.5f});
        scoreLabels[r]->setPosition(kBoardX + 150, y);
        addChild(scoreLabels[r]);
    }

    auto* back =
        df::ImageMenuItem::create("mainmenu/btn_back0.png", "mainmenu/btn_back1.png", &Help1Layer::OnBack);
    df::Menu* menu = df::Menu::createWithItem(back);
    menu->setPosition(51, win.height - 36);
    addChild(menu, 1);
    setBackKeyEnabled(true);
    return true;
}

void PaiHangLayer::onBackKey() {
    if (isBackKeyEnabled())
        Help1Layer::OnBack(nullptr);
}
