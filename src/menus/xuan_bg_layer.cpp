/*
 * Shows four area cards in a sliding strip and leads to the level selection. Touches and keys both
 * end in select(), which slides the strip, or in tapCard(), which centres a side card first and
 * opens the area only when the card is already centred. The centred card is not stored but read
 * from the sprites' scales, so steps wait until a zoom has finished; shownCard changes at once and
 * gives the focus its target. The area to reopen arrives through a file-level variable, because
 * each visit builds a new layer.
 */
#include "src/menus/xuan_bg_layer.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/app/globals.hpp"
#include "src/audio/game_sound.hpp"
#include "src/menus/swipe_selector.hpp"
#include "src/menus/xuan_fish_layer.hpp"
#include "src/menus/xuan_guan_layer.hpp"
#include <string>

namespace {

int s_returnArea = 0; // set by the level selection's back, read by the next area selection

// The four dots stand at 325, 375, 425 and 475, centred on x 400.
float dotX(int card) {
    return 325.0f + 50.0f * float(card - 1);
}
// The selected card is at 400 and its neighbours 345 apart: with card 2 selected, card 3 is at 745
// and card 1 at 55.
float cardX(int card, int selected) {
    return 400.0f + XuanBGLayer::kCardGap * float(card - selected);
}

} // namespace

XuanBGLayer* XuanBGLayer::create() {
    return df::createNode<XuanBGLayer>();
}

df::Scene* XuanBGLayer::scene() {
    XuanBGLayer* layer = create();
    return layer ? df::Scene::createWith(layer) : nullptr;
}

bool XuanBGLayer::isAreaUnlocked(int area) {
    // Each campaign has its own count. Area 2 needs a progress of at least 11, area 3 of 21 and
    // area 4 of 31.
    const int progress = ShengHua ? level1_count : level_count;
    return area <= 1 || progress > 10 * (area - 1);
}

bool XuanBGLayer::init() {
    if (!df::Layer::init())
        return false;
    winSize = df::engine().winSize();
    const float w = winSize.width, h = winSize.height;

    df::Sprite* bg = df::Sprite::create("bg.jpg");
    bg->setPosition(w / 2, h / 2);
    addChild(bg);

    auto* backItem = df::ImageMenuItem::create("mainmenu/btn_back0.png", "mainmenu/btn_back1.png",
                                               [this](df::Object* s) { back(s); });
    df::Menu* backMenu = df::Menu::createWithItem(backItem);
    backMenu->setPosition(51, h - 36);
    addChild(backMenu, 1);

    for (int i = 1; i <= 4; ++i) {
        df::Sprite* dot = df::Sprite::create("xuanguan/quan.png");
        dot->setPosition(dotX(i), 30);
        addChild(dot);
    }
    pageDot = df::Sprite::create("xuanguan/dian.png");
    pageDot->setPosition(dotX(1), 30);
    addChild(pageDot);

    // The cards are bg5 to bg8 when ShengHua is set, otherwise bg1 to bg4.
    const int firstPicture = ShengHua ? 5 : 1;
    for (int i = 0; i < 4; ++i) {
        areaCards[i] = df::Sprite::create("xuanguan/bg" + std::to_string(firstPicture + i) + ".png");
        // The scale must be exactly kSelectedScale, since selectedCard() compares for equality.
        areaCards[i]->setScale(i == 0 ? kSelectedScale : 1.0f);
        areaCards[i]->setPosition(cardX(i + 1, 1), h / 2);
        addChild(areaCards[i]);
    }

    df::Sprite* locks[3];
    for (df::Sprite*& lock : locks) {
        lock = df::Sprite::create("xuanguan/suo.png");
        lock->setPosition(108.5f, 138);
    }

    // Both counts are loaded before isAreaUnlocked() chooses between them.
    saved::level_count.load();
    saved::level1_count.load();
    // Area 1 has no lock, so area 2 uses locks[0]. As a child of its card, a lock moves and zooms
    // with it.
    for (int area = 2; area <= 4; ++area)
        if (!isAreaUnlocked(area))
            areaCards[area - 1]->addChild(locks[area - 2]);

    // select() uses this one duration for zoom and slide, so both end together.
    slideTime = 0.26f;

    // Back from the level selection: the strip and the ring on the area left from.
    if (const int from = s_returnArea; from >= 2 && from <= 4 && hasProgress()) {
        // Scales and positions are set directly instead of through select(), so the strip opens in
        // place and selectedCard() answers without waiting for a zoom.
        shownCard = from;
        pageDot->setPosition(dotX(from), 30);
        for (int i = 1; i <= 4; ++i) {
            areaCards[i - 1]->setScale(i == from ? kSelectedScale : 1.0f);
            areaCards[i - 1]->setPosition(cardX(i, from), h / 2);
        }
    }
    // Cleared even when it was not used, so a later visit that does not come from the level
    // selection opens on card 1.
    s_returnArea = 0;

    if (isFirstRun()) {
        for (const char* pic : {"yindao/dikuang.png", "yindao/yindao2.png"}) {
            df::Sprite* s = df::Sprite::create(pic);
            s->setPosition(w / 2, h / 2 + 70);
            addChild(s);
        }
        handSprite = df::Sprite::create("shou1.png");
        handSprite->setPosition(400, -100);
        addChild(handSprite);
        // The hand rises from below the screen to (420, 140) in 1.2 seconds, then shou_stop()
        // swaps it for the pressing hand.
        handSprite->runAction(
            df::Sequence::create(df::MoveTo::create(1.2f, {420, 140}),
                                 df::CallFuncN::create([this](df::Node* n) { shou_stop(n); })));
        handPressSprite = df::Sprite::create("shou2.png");
        handPressSprite->setVisible(false);
        addChild(handPressSprite);
    }

    setTouchEnabled(true);
    setKeyboardEnabled(true);
    setBackKeyEnabled(true);
    return true;
}

void XuanBGLayer::registerWithTouchDispatcher() {
    swipe::registerHandler(this);
}

df::Rect XuanBGLayer::atlasRect(const df::Sprite* sprite) {
    return swipe::atlasRect(sprite);
}

int XuanBGLayer::selectedCard() const {
    // The exact comparison works because init() and select() use the same constant as the target
    // scale.
    for (int i = 0; i < 4; ++i)
        if (areaCards[i]->scale() == kSelectedScale)
            return i + 1;
    return 0;
}

void XuanBGLayer::select(int card) {
    // Set before the animation starts, so defaultFocus() already names the new card while
    // selectedCard() still reports 0.
    shownCard = card;
    swipe::ringEntry(areaCards[card - 1]);
    pageDot->setPosition(dotX(card), 30);
    for (int i = 1; i <= 4; ++i)
        areaCards[i - 1]->runAction(df::ScaleTo::create(slideTime, i == card ? kSelectedScale : 1.0f));
    // Every card moves, because each position depends on its distance from the selected one.
    for (int i = 1; i <= 4; ++i)
        areaCards[i - 1]->runAction(df::MoveTo::create(slideTime, {cardX(i, card), winSize.height / 2}));
}

void XuanBGLayer::xuan1() {
    select(1);
}
void XuanBGLayer::xuan2() {
    select(2);
}
void XuanBGLayer::xuan3() {
    select(3);
}
void XuanBGLayer::xuan4() {
    select(4);
}

bool XuanBGLayer::onTouchBegan(df::Touch& t) {
    // Stays fixed for the whole touch: onTouchMoved() takes its direction from it and
    // onTouchEnded() the tap distance.
    touchStart = t.location;
    return true;
}

void XuanBGLayer::onTouchMoved(df::Touch& t) {
    if (!hasProgress())
        return;
    // A finger held left of its start keeps stepping as it moves: card 1 goes to 2, and once that
    // zoom has ended the next move event goes to 3.
    const int k = selectedCard();
    const int dir = swipe::stepDirection(touchStart, t.location);
    if (k == 0 || dir == 0)
        return;
    select(swipe::steppedIndex(k, dir, 4));
}

void XuanBGLayer::tapCard(int card) {
    GameSound::PlayEddects(1);
    // A card that is off centre or still zooming is only brought to the middle; entering takes
    // another tap.
    if (selectedCard() != card) {
        select(card);
        return;
    }
    if (!isAreaUnlocked(card))
        return;
    // Must be set before XuanGuanLayer::scene(), whose init() picks its pictures and levels from
    // BG_INDEX.
    BG_INDEX = card;
    if (df::Scene* next = XuanGuanLayer::scene())
        df::engine().replaceSceneWithSplitRows(next, 0.8f);
}

void XuanBGLayer::onTouchEnded(df::Touch& t) {
    if (!swipe::isTap(touchStart, t.location))
        return;
    if (swipe::hits(areaCards[0], t.location))
        tapCard(1);
    // Without progress only card 1 answers a tap.
    if (!hasProgress())
        return;
    for (int card = 2; card <= 4; ++card)
        if (swipe::hits(areaCards[card - 1], t.location))
            tapCard(card);
}

bool XuanBGLayer::onKey(df::Key key, bool down) {
    switch (swipe::keyUse(key, down)) {
    case swipe::KeyUse::Step:
        // The same step a swipe's move makes, and only when a swipe could make it.
        if (const int k = selectedCard(); k != 0 && hasProgress())
            select(swipe::steppedIndex(k, swipe::keyStep(key), 4));
        break;
    // During a zoom selectedCard() is 0 and never equals shownCard, so the key is taken but opens
    // nothing.
    case swipe::KeyUse::Enter:
        // Exactly the ringed card, once it has come to the middle.
        if (selectedCard() == shownCard)
            tapCard(shownCard);
        break;
    case swipe::KeyUse::BackToStrip:
        break;
    case swipe::KeyUse::None:
        return false;
    }
    // Runs for each key taken, even when no step was possible, which is why BackToStrip needs no
    // code of its own.
    swipe::focusEntry(defaultFocus());
    return true;
}

df::Node* XuanBGLayer::defaultFocus() {
    // shownCard stays within 1..4: it starts at 1, and init() and select() give it only card
    // numbers in that range.
    return areaCards[shownCard - 1];
}

void XuanBGLayer::shou_stop(df::Node* node) {
    if (!isFirstRun() || !node || !handPressSprite)
        return;
    node->setVisible(false);
    // Hiding the moving hand leaves its position readable, so the pressing hand appears exactly
    // where it stopped.
    handPressSprite->setPosition(handSprite->position());
    handPressSprite->setVisible(true);
}

void XuanBGLayer::returnToArea(int area) {
    // Static because the new layer does not exist yet; its init() reads the value, and ignores it
    // unless it is 2..4.
    s_returnArea = area;
}

void XuanBGLayer::back(df::Object*) {
    GameSound::PlayEddects(1);
    XuanFishLayer::returnToFish(fish_type);
    if (df::Scene* next = XuanFishLayer::scene())
        df::engine().replaceSceneWithSplitRows(next, 0.8f);
}

void XuanBGLayer::describeFields(df::FieldSink& out) const {
    out.field("winSize", winSize);
    out.field("touchStart", touchStart);
    out.field("slideTime", slideTime);
}
