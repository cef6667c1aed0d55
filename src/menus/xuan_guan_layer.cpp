/*
 * Shows the ten levels of the area in BG_INDEX as five pages of two frames and starts the chosen
 * one. Picture, label and padlock hang below their frame, so showPage() only has to animate the
 * ten frames. The shown page is read from the frames' scales and is 0 during a zoom, while keySlot
 * changes at once and says where the ring belongs. Touches go through tapSlot() and keys through
 * onKey(); both reach enterLevel() only for an open slot. Going back hands the area to XuanBGLayer
 * before its scene is built.
 */
#include "src/menus/xuan_guan_layer.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/app/globals.hpp"
#include "src/audio/game_sound.hpp"
#include "src/menus/loading_layer.hpp"
#include "src/menus/swipe_selector.hpp"
#include "src/menus/xuan_bg_layer.hpp"
#include <algorithm>
#include <string>

namespace {

int pageOfSlot(int slot) {
    // Slots 1 and 2 give page 1, slots 3 and 4 page 2, slots 9 and 10 page 5.
    return (slot + 1) / 2;
}
int area() {
    // Any value outside 1..4 counts as area 1, which keeps the kTens lookup in levelPictureName()
    // within its four entries.
    return BG_INDEX >= 1 && BG_INDEX <= 4 ? BG_INDEX : 1;
}

// Area 1 shows pictures 21..29 and 20, area 2 1..9 and 10, area 3 31..39 and 30, area 4 41..49 and 40.
std::string levelPictureName(int a, int slot) {
    static const int kTens[4] = {2, 0, 3, 4};
    const int tens = kTens[a - 1];
    // Area 3, slot 4 gives 34 and its slot 10 gives 30. Area 2 has tens 0, so its slot 10 needs
    // the separate case to become 10 instead of 0.
    const int number = slot == 10 ? (tens == 0 ? 10 : tens * 10) : tens * 10 + slot;
    return std::string(ShengHua ? "sh" : "") + "t" + std::to_string(number) + ".png";
}

std::string levelLabelName(int a, int slot) {
    // Labels are numbered differently from pictures: area 1 uses 1..10, area 2 uses 21..29 and
    // then 20 for slot 10.
    const int number = a == 1 ? slot : (slot == 10 ? a * 10 : a * 10 + slot);
    // Appended piece by piece: GCC 12 at -O3 misreads "literal" + std::string&& as an overlapping copy.
    std::string name = "z";
    name += std::to_string(number);
    name += ".png";
    return name;
}

// Centres of the picture window and the name plaque of xuanguan/kuang.png, in the frame's own
// units. Both are symmetric about the frame's middle, so the mirrored even frames use them as well.
constexpr df::Point kPictureCentre{117, 231};
constexpr df::Point kLabelCentre{117, 104};

} // namespace

XuanGuanLayer* XuanGuanLayer::create() {
    return df::createNode<XuanGuanLayer>();
}

df::Scene* XuanGuanLayer::scene() {
    XuanGuanLayer* layer = create();
    return layer ? df::Scene::createWith(layer) : nullptr;
}

int XuanGuanLayer::levelOfSlot(int slot) {
    // Slot 4 of area 3 is level 24, so the result runs from 1 to 40.
    return 10 * (area() - 1) + slot;
}

bool XuanGuanLayer::isSlotOpen(int slot) {
    const int progress = ShengHua ? level1_count : level_count;
    // Slot 1 needs no check of its own, since the area selection already asks for that much
    // progress: area 2 opens at 11, the level of its slot 1. Slot 2 there needs 12.
    return slot == 1 || progress >= levelOfSlot(slot);
}

float XuanGuanLayer::slotX(int slot, int page) const {
    const int q = pageOfSlot(slot);
    // With page 1 shown, slot 1 is at 400 - 117 = 283 and slot 2 at 517. Slot 3 belongs to a side
    // page centred on 745, so it is at 745 - 46.8 = 698.2.
    const float g = q == page ? pageHalfGap : sideHalfGap;
    const float centre = 400.0f + kPageGap * float(q - page);
    return slot % 2 == 1 ? centre - g : centre + g;
}

bool XuanGuanLayer::init() {
    if (!df::Layer::init())
        return false;
    winSize = df::engine().winSize();
    const float w = winSize.width, h = winSize.height;

    background = df::Sprite::create("bg.jpg");
    background->setPosition(w / 2, h / 2);
    addChild(background);

    df::SpriteFrameCache& cache = df::engine().frameCache();
    // The sheets are loaded before any createWithFrameName() call below, because those look
    // pictures and labels up by frame name.
    for (const char* prefix : {"xiaoguan/xbg", "xiaoguan/shxbg", "xiaoguan/xzt"})
        for (int i = 1; i <= 8; ++i)
            cache.addFramesFromFile(prefix + std::to_string(i) + ".plist");

    for (int p = 1; p <= 5; ++p) {
        df::Sprite* dot = df::Sprite::create("xuanguan/quan.png");
        dot->setPosition(250.0f + 50.0f * float(p), 30);
        addChild(dot);
    }
    pageDot = df::Sprite::create("xuanguan/dian.png");
    pageDot->setPosition(300, 30);
    addChild(pageDot);

    // Both gaps must be set before the first slotX() call in the loop below. 46.8 is 117 times
    // kSideScale, so a side pair is the shown pair in small, with the same proportions.
    pageHalfGap = 117;
    sideHalfGap = 46.8f;
    for (int s = 1; s <= 10; ++s) {
        df::Sprite* frame = df::Sprite::create("xuanguan/kuang.png");
        // Even slots are mirrored, so the two frames of a page face each other.
        frame->setFlipX(s % 2 == 0);
        // shownPage() compares scales for equality, so page 1 must start at exactly kShownScale.
        frame->setScale(pageOfSlot(s) == 1 ? kShownScale : kSideScale);
        frame->setPosition(slotX(s, 1), h / 2);
        addChild(frame);
        levelFrames[s - 1] = frame;
    }

    const int a = area();
    for (int s = 1; s <= 10; ++s) {
        df::Sprite* picture = df::Sprite::createWithFrameName(levelPictureName(a, s));
        picture->setPosition(kPictureCentre);
        levelFrames[s - 1]->addChild(picture);
        levelPictures[s - 1] = picture;
    }

    df::Sprite* padlocks[9];
    for (df::Sprite*& lock : padlocks) {
        lock = df::Sprite::create("xuanguan/suo.png");
        lock->setScale(0.6f);
        lock->setPosition(92.5f, 66);
    }

    // The counts are loaded before isSlotOpen() reads one of them to place the padlocks.
    saved::level_count.load();
    saved::level1_count.load();
    // Slot 1 is open in every area, so nine padlocks are enough and slot 2 uses padlocks[0].
    for (int s = 2; s <= 10; ++s)
        if (!isSlotOpen(s))
            levelPictures[s - 1]->addChild(padlocks[s - 2]);

    for (int s = 1; s <= 10; ++s) {
        df::Sprite* label = df::Sprite::createWithFrameName(levelLabelName(a, s));
        label->setPosition(kLabelCentre);
        levelFrames[s - 1]->addChild(label);
        levelLabels[s - 1] = label;
    }

    slideTime = 0.26f;

    backItem = df::ImageMenuItem::create("mainmenu/btn_back0.png", "mainmenu/btn_back1.png",
                                         [this](df::Object* s) { back(s); });
    df::Menu* backMenu = df::Menu::createWithItem(backItem);
    backMenu->setPosition(51, h - 36);
    addChild(backMenu, 1);

    if (isFirstRun()) {
        for (const char* pic : {"yindao/dikuang.png", "yindao/yindao3.png"}) {
            df::Sprite* s = df::Sprite::create(pic);
            s->setPosition(w / 2, h / 2 + 70);
            addChild(s);
        }
        handSprite = df::Sprite::create("shou1.png");
        handSprite->setPosition(400, -100);
        addChild(handSprite);
        // The hand stops at x 300, close to slot 1's frame at 283, the only slot that answers a
        // tap while hasProgress() is false.
        handSprite->runAction(
            df::Sequence::create(df::MoveTo::create(1.2f, {300, 140}),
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

void XuanGuanLayer::registerWithTouchDispatcher() {
    swipe::registerHandler(this);
}

df::Rect XuanGuanLayer::atlasRect(const df::Sprite* sprite) {
    return swipe::atlasRect(sprite);
}

int XuanGuanLayer::shownPage() const {
    // Both frames of a page get the same scale, so testing the odd slot's frame, index 0, 2, 4, 6
    // or 8, is enough.
    for (int p = 1; p <= 5; ++p)
        if (levelFrames[2 * p - 2]->scale() == kShownScale)
            return p;
    return 0;
}

// A caller that wants a certain slot sets keySlot first; if it is already on the page it is kept.
// Otherwise the side is kept: from slot 4 to page 3 the sum is 5 + 3 % 2 = 6, again the right-hand
// frame.
void XuanGuanLayer::showPage(int page) {
    // The ring goes with the page, on the same side of it, so it is never left on a side card.
    if (pageOfSlot(keySlot) != page)
        keySlot = 2 * page - 1 + (keySlot - 1) % 2;
    swipe::ringEntry(levelFrames[keySlot - 1]);
    pageDot->setPosition(250.0f + 50.0f * float(page), 30);
    // All ten frames are animated, since the page being left has to shrink and every position
    // depends on the shown page.
    for (int s = 1; s <= 10; ++s)
        levelFrames[s - 1]->runAction(
            df::ScaleTo::create(slideTime, pageOfSlot(s) == page ? kShownScale : kSideScale));
    for (int s = 1; s <= 10; ++s)
        levelFrames[s - 1]->runAction(df::MoveTo::create(slideTime, {slotX(s, page), winSize.height / 2}));
}

void XuanGuanLayer::xuan1() {
    showPage(1);
}
void XuanGuanLayer::xuan2() {
    showPage(2);
}
void XuanGuanLayer::xuan3() {
    showPage(3);
}
void XuanGuanLayer::xuan4() {
    showPage(4);
}
void XuanGuanLayer::xuan5() {
    showPage(5);
}

bool XuanGuanLayer::onTouchBegan(df::Touch& t) {
    touchStart = t.location;
    return true;
}

void XuanGuanLayer::onTouchMoved(df::Touch& t) {
    if (!hasProgress())
        return;
    // Move events during a zoom are dropped here, so one drag passes the pages one at a time.
    const int p = shownPage();
    const int dir = swipe::stepDirection(touchStart, t.location);
    if (p == 0 || dir == 0)
        return;
    showPage(swipe::steppedIndex(p, dir, 5));
}

void XuanGuanLayer::enterLevel(int levelNumber) {
    // Each campaign keeps its current level in its own global. It and Loading_type are set before
    // LoadingLayer::scene() is called.
    if (ShengHua)
        level1 = levelNumber;
    else
        level = levelNumber;
    if (music_on_off)
        GameSound::StopMusic();
    Loading_type = 1;
    if (df::Scene* next = LoadingLayer::scene())
        df::engine().replaceScene(next);
}

void XuanGuanLayer::tapSlot(int slot) {
    GameSound::PlayEddects(1);
    // Either frame of the shown page starts its level on the first tap; a locked one only makes
    // the sound.
    if (levelFrames[slot - 1]->scale() == kShownScale) {
        if (isSlotOpen(slot))
            enterLevel(levelOfSlot(slot));
        return;
    }
    // Set before showPage() so that the ring lands on the tapped frame, not on the one at the old
    // side.
    keySlot = slot;
    showPage(pageOfSlot(slot));
}

void XuanGuanLayer::onTouchEnded(df::Touch& t) {
    if (!swipe::isTap(touchStart, t.location))
        return;
    // Without progress the loop tests slot 1 alone.
    const int last = hasProgress() ? 10 : 1;
    for (int s = 1; s <= last; ++s)
        if (swipe::hits(levelFrames[s - 1], t.location))
            tapSlot(s);
}

bool XuanGuanLayer::onKey(df::Key key, bool down) {
    switch (swipe::keyUse(key, down)) {
    case swipe::KeyUse::Step: {
        // Within a page the ring moves; across its edge the page steps as a swipe's move does.
        const int page = shownPage();
        if (page == 0 || !hasProgress())
            break;
        const int dir = swipe::keyStep(key);
        // Right from slot 2 gives slot 3 and turns to page 2; right from slot 10 stays at 10.
        const int next = std::clamp(keySlot + dir, 1, 10);
        // Assigned before showPage(), which then leaves it alone: left from slot 3 lands on slot
        // 2, the neighbour, and not on slot 1.
        keySlot = next;
        if (pageOfSlot(next) != page)
            showPage(pageOfSlot(next));
        break;
    }
    case swipe::KeyUse::Enter:
        // Exactly the ringed card: it is on the page shown (or being shown).
        GameSound::PlayEddects(1);
        // There is no scale test as in tapSlot(), so the key also works while the page is still
        // zooming in.
        if (isSlotOpen(keySlot)) {
            enterLevel(levelOfSlot(keySlot));
            // Returns before focusEntry(), because the level's loading scene is replacing this
            // one.
            return true;
        }
        break;
    case swipe::KeyUse::BackToStrip:
        break;
    case swipe::KeyUse::None:
        return false;
    }
    // A step within a page does not call showPage(), so this call is what moves the ring there.
    swipe::focusEntry(defaultFocus());
    return true;
}

df::Node* XuanGuanLayer::defaultFocus() {
    return levelFrames[keySlot - 1];
}

void XuanGuanLayer::shou_stop(df::Node* node) {
    if (!isFirstRun() || !node || !handPressSprite)
        return;
    node->setVisible(false);
    handPressSprite->setPosition(handSprite->position());
    handPressSprite->setVisible(true);
}

void XuanGuanLayer::back(df::Object*) {
    GameSound::PlayEddects(1);
    // Must come before XuanBGLayer::scene(), whose init() reads the area and clears it.
    XuanBGLayer::returnToArea(BG_INDEX);
    if (df::Scene* next = XuanBGLayer::scene())
        df::engine().replaceSceneWithSplitRows(next, 0.8f);
}

void XuanGuanLayer::describeFields(df::FieldSink& out) const {
    out.field("winSize", winSize);
    out.field("touchStart", touchStart);
    out.field("slideTime", slideTime);
    out.field("pageHalfGap", pageHalfGap);
    out.field("sideHalfGap", sideHalfGap);
}
