/*
 * Checks the heads-up display of the play layer: captions, numbers, buttons, skill timers, clock
 * and progress bar, along with the font of the play text. Tests that need special values write
 * them to the fixture's shared state or saved counts first, then start a layer and read positions,
 * pictures and digits back from its children and hud fields. That order matters, because the layer
 * takes its starting values when it is created. Later changes to the skill counts show after the
 * next tick, and frames(2) runs one tick. The font test uses no layer and asks Fontconfig
 * directly.
 */
#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/play_ui.hpp"
#include "tests/support/play_fixture.hpp"
#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <string>
#include <vector>

namespace {

using dftest::PlayOptions;
using dftest::shownDigits;
using HudTest = dftest::PlayFixture;

// The direct child of `layer` showing `picture`, or nullptr.
df::Node* childWithPicture(const df::Node* layer, const std::string& picture) {
    // Looks one level down and returns the first match in child order, so a picture nested deeper,
    // such as one inside a menu, is not found.
    for (df::Node* c : layer->children())
        if (c->pictureName() == picture)
            return c;
    return nullptr;
}

// The number display placed at `at` on the layer.
NumberDisplay* numberAt(const df::Node* layer, df::Point at) {
    // The class name is compared before the static_cast because the cast itself verifies nothing.
    // Positions must match exactly, so a number that is off by a fraction of a unit counts as
    // absent.
    for (df::Node* c : layer->children())
        if (std::string(c->className()) == "CFontNumber" && c->position() == at)
            return static_cast<NumberDisplay*>(c);
    return nullptr;
}

TEST_F(HudTest, CaptionsBarAndNumbersSitWhereTheyBelong) {
    // The score is set before the layer starts, so the display has to pick up 345 at creation
    // rather than begin at zero.
    testState().score = 345;
    GameLayer* layer = startPlay({.level = 12, .unlocked = 12});
    struct Pic {
        const char* picture;
        df::Point at;
    };
    // The dash is expected at x 137 because neither campaign level in this setup is a multiple of
    // ten; the next test covers the other place, 135.
    for (const Pic& p : {Pic{"gamemenu/level.png", {130, 441}}, Pic{"gamemenu/live.png", {244, 439}},
                         Pic{"gamemenu/jindu.png", {388, 438}}, Pic{"gamemenu/jifen.png", {560, 440}},
                         Pic{"gamemenu/gang.png", {137, 438}}}) {
        df::Node* n = childWithPicture(layer, p.picture);
        ASSERT_NE(n, nullptr) << p.picture;
        EXPECT_EQ(n->position(), p.at) << p.picture;
        EXPECT_EQ(n->zOrder(), 0);
    }
    // The batch is asserted first because the lines below dereference it. The bar hangs inside
    // this frame batch, so its position is relative to the batch and not to the layer.
    ASSERT_TRUE(layer->hud.progressFrameBatch);
    EXPECT_EQ(layer->hud.progressFrameBatch->parent(), layer);
    EXPECT_EQ(layer->hud.progressFrameBatch->pictureName(), "gamemenu/barframe.png");
    EXPECT_EQ(layer->hud.progressBar->parent(), layer->hud.progressFrameBatch.get());
    EXPECT_EQ(layer->hud.progressBar->position(), df::Point(361, 424));
    EXPECT_EQ(layer->hud.progressBar->anchorPoint(), df::Point(0, 0));
    // No growth has been earned at the start, so the visible part of the bar has zero width.
    EXPECT_EQ(layer->hud.progressBar->textureRect().size.width, 0);

    // Comparing pointers ties two facts together: a number stands at this point, and it is the
    // very one the hud field refers to. A second display drawn at the same place would not pass
    // for it.
    ASSERT_EQ(numberAt(layer, {532, 427}), layer->hud.scoreNumber);
    EXPECT_EQ(shownDigits(layer->hud.scoreNumber), "345");
    EXPECT_EQ(layer->hud.scoreNumber->digitWidth, 15);
    EXPECT_EQ(layer->hud.scoreNumber->digitHeight, 18);
    ASSERT_EQ(numberAt(layer, {210, 428}), layer->hud.livesNumber);
    EXPECT_EQ(shownDigits(layer->hud.livesNumber), "3");
    EXPECT_EQ(layer->hud.livesNumber->digitWidth, 19);
    // Level 12 is shown as area 2, level 2: (12 - 1) / 10 + 1 = 2 and (12 - 1) % 10 + 1 = 2. The
    // two numbers are looked up by place.
    ASSERT_NE(numberAt(layer, {98, 428}), nullptr);
    EXPECT_EQ(shownDigits(numberAt(layer, {98, 428})), "2");
    ASSERT_NE(numberAt(layer, {140, 428}), nullptr);
    EXPECT_EQ(shownDigits(numberAt(layer, {140, 428})), "2");
}

// The area and the level within it come from the counter of the campaign being played, ten levels
// to an area, so 10 reads as 1 and 10 while 11 reads as 2 and 1. The dash depends on both
// counters: it stands at 135 when either is a multiple of ten, otherwise at 137. In the row with
// campaign 0, level 9 and level1 20, the digits read 1 and 9, yet the dash is at 135 because of
// the 20.
TEST_F(HudTest, AreaLevelAndDashFollowBothCampaignCounters) {
    struct Case {
        flag_t campaign;
        int normal, shenghua;
        const char* area;
        const char* inArea;
        float dashX;
    };
    const Case cases[] = {
        {0, 10, 1, "1", "10", 135}, {0, 11, 1, "2", "1", 137},   {0, 40, 1, "4", "10", 135},
        {0, 9, 20, "1", "9", 135},  {1, 10, 20, "2", "10", 135}, {1, 10, 21, "3", "1", 135},
        {1, 1, 21, "3", "1", 137},  {1, 1, 30, "3", "10", 135},  {0, 25, 33, "3", "5", 137},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("campaign " + std::to_string(c.campaign) + " level " + std::to_string(c.normal) +
                     " level1 " + std::to_string(c.shenghua));
        // Both counters are written by hand and the layer is created directly, since each row
        // needs its own value for the campaign that is not being played.
        testState().normalLevel = c.normal;
        testState().shengHuaLevel = c.shenghua;
        testState().shengHuaCampaign = c.campaign;
        testState().playerFish = 1;
        testState().controlScheme = 1;
        testState().normalUnlocked = 2;
        GameLayer* layer = GameLayer::create(testState());
        runLayer(layer);
        df::Node* dash = childWithPicture(layer, "gamemenu/gang.png");
        ASSERT_NE(dash, nullptr);
        EXPECT_EQ(dash->position(), df::Point(c.dashX, 438));
        ASSERT_NE(numberAt(layer, {98, 428}), nullptr);
        EXPECT_EQ(shownDigits(numberAt(layer, {98, 428})), c.area);
        ASSERT_NE(numberAt(layer, {140, 428}), nullptr);
        EXPECT_EQ(shownDigits(numberAt(layer, {140, 428})), c.inArea);
    }
}

// Each button is the single child of its own menu. The menu carries the place on the layer and the
// item stays at the menu's origin, so moving a button means moving its menu.
TEST_F(HudTest, ButtonsSitAloneInMenusAtTheirPlaces) {
    GameLayer* layer = startPlay({.level = 12, .unlocked = 12});
    struct Button {
        df::ImageMenuItem* item;
        const char* normal;
        df::Point menuAt;
    };
    // The on and off buttons of a pair share one place, 693 for music and 755 for sound, so only
    // their visibility decides which one the player sees.
    const Button buttons[] = {
        {layer->hud.pauseButton, "gamemenu/uiPause0.png", {36, 436}},
        {layer->hud.skillButton1, "gamemenu/sls_bright0.png", {750, 360}},
        {layer->hud.skillButton2, "gamemenu/sls_bright1.png", {750, 260}},
        {layer->hud.skillButton3, "gamemenu/sls_bright2.png", {750, 160}},
        {layer->hud.musicOnButton, "gamemenu/yinyue1.png", {693, 443}},
        {layer->hud.soundOnButton, "gamemenu/yinxiao1.png", {755, 443}},
        {layer->hud.musicOffButton, "gamemenu/yinyue2.png", {693, 443}},
        {layer->hud.soundOffButton, "gamemenu/yinxiao2.png", {755, 443}},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.normal);
        ASSERT_NE(b.item, nullptr);
        EXPECT_EQ(b.item->pictureName(), b.normal);
        df::Node* menu = b.item->parent();
        ASSERT_NE(menu, nullptr);
        EXPECT_STREQ(menu->className(), "Menu");
        EXPECT_EQ(menu->childCount(), 1);
        EXPECT_EQ(menu->parent(), layer);
        EXPECT_EQ(menu->zOrder(), 1);
        EXPECT_EQ(menu->position(), b.menuAt);
        EXPECT_EQ(b.item->position(), df::Point(0, 0));
    }
    EXPECT_EQ(layer->hud.skillButton1->pressedImage()->pictureName(), "gamemenu/sls_dark0.png");
    EXPECT_EQ(layer->hud.pauseButton->pressedImage()->pictureName(), "gamemenu/uiPause1.png");
    // Music and sound on: only the "on" pictures show.
    EXPECT_TRUE(layer->hud.musicOnButton->isVisible());
    EXPECT_TRUE(layer->hud.soundOnButton->isVisible());
    EXPECT_FALSE(layer->hud.musicOffButton->isVisible());
    EXPECT_FALSE(layer->hud.soundOffButton->isVisible());

    // These are addresses of the layer's smart pointers, not of the timers, so the loop
    // dereferences once to reach the object and can still test it for null.
    const GameLayer::Ref<df::RadialProgress>* timers[3] = {&layer->hud.skillTimer1, &layer->hud.skillTimer2,
                                                           &layer->hud.skillTimer3};
    const df::ImageMenuItem* skills[3] = {layer->hud.skillButton1, layer->hud.skillButton2,
                                          layer->hud.skillButton3};
    NumberDisplay* counts[3] = {layer->hud.skillCountNumbers[0], layer->hud.skillCountNumbers[1],
                                layer->hud.skillCountNumbers[2]};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("skill " + std::to_string(i + 1));
        df::RadialProgress* t = *timers[i];
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->parent(), skills[i]);
        // An idle timer is full but hidden. Being a child of its skill button at the origin, it
        // moves along when the button bobs.
        EXPECT_EQ(t->percentage(), 100);
        EXPECT_FALSE(t->isVisible());
        EXPECT_EQ(t->position(), df::Point(0, 0));
        EXPECT_EQ(t->anchorPoint(), df::Point(0, 0));
        EXPECT_EQ(t->pictureName(), "gamemenu/skills.png");
        ASSERT_NE(counts[i], nullptr);
        EXPECT_EQ(counts[i]->parent(), skills[i]);
        EXPECT_EQ(counts[i]->position(), df::Point(45, 5));
        // No skill counts were saved in this test, so the badges show the fixture's starting count
        // of three.
        EXPECT_EQ(shownDigits(counts[i]), "3");
    }
    ASSERT_TRUE(layer->tutorialAnchor);
    EXPECT_EQ(layer->tutorialAnchor->zOrder(), 1);
    EXPECT_EQ(layer->tutorialAnchor->contentSize(), layer->hud.skillButton1->contentSize());
    const df::Size s = layer->tutorialAnchor->contentSize();
    // The expected origin is the centre (745, 55) less half the size. For a size of 60 by 60 that
    // would be (715, 25).
    EXPECT_EQ(layer->tutorialAnchor->boundingBox().origin, df::Point(745 - s.width / 2, 55 - s.height / 2));
}

TEST_F(HudTest, MusicAndSoundOffShowTheOffPictures) {
    testState().musicOn = 0;
    testState().soundOn = 0;
    GameLayer* layer = startPlay({.level = 12, .unlocked = 12});
    EXPECT_FALSE(layer->hud.musicOnButton->isVisible());
    EXPECT_TRUE(layer->hud.musicOffButton->isVisible());
    EXPECT_FALSE(layer->hud.soundOnButton->isVisible());
    EXPECT_TRUE(layer->hud.soundOffButton->isVisible());
    // The lookup goes through the running scene as a press would. It has to find the off button at
    // its centre and must not return the hidden on button, although both occupy the same spot.
    df::MenuItem* shown = df::findPressableItem(sm().runningScene(), "gamemenu/yinyue2.png");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(df::itemCentreOnScreen(shown), df::Point(693, 443));
    EXPECT_EQ(df::findPressableItem(sm().runningScene(), "gamemenu/yinyue1.png"), nullptr);
}

// The clock levels lie eight apart: 2, 10, 18, 26 and 34. The label, the timer and the background
// picture must be present together or absent together, and the counter stays at zero without a
// clock.
TEST_F(HudTest, ClockOnlyOnItsFiveLevels) {
    struct Case {
        flag_t campaign;
        int lvl;
        bool clock;
    };
    const Case cases[] = {{0, 2, true},  {0, 10, true}, {0, 18, true},  {0, 26, true},  {0, 34, true},
                          {1, 18, true}, {0, 1, false}, {0, 11, false}, {0, 40, false}, {1, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("campaign " + std::to_string(c.campaign) + " level " + std::to_string(c.lvl));
        GameLayer* layer = startPlay({.campaign = c.campaign, .level = c.lvl, .unlocked = 40});
        EXPECT_EQ(bool(layer->hud.clockLabel), c.clock);
        EXPECT_EQ(layer->isScheduled("ShiZhong_time_djs"), c.clock);
        df::Node* bg = childWithPicture(layer, "gamemenu/timerbg.png");
        EXPECT_EQ(bg != nullptr, c.clock);
        if (!c.clock) {
            EXPECT_EQ(layer->clockSeconds, 0);
            continue;
        }
        // The counter holds 90 steps, not real seconds. One step lasts 72 frames, which is 1.2 s
        // at 60 frames a second, so 90 steps give 108 s, the 1:48 on the label. The escape before
        // the 1 is a figure space, which is as wide as a digit and fills the place of a leading
        // one.
        EXPECT_EQ(layer->clockSeconds, 90);
        EXPECT_EQ(layer->hud.clockLabel->string(), "\u20071:48") << "1:48 of play, as wide as five digits";
        EXPECT_EQ(layer->hud.clockLabel->position(), df::Point(410, 24));
        EXPECT_EQ(layer->hud.clockLabel->parent(), layer);
        EXPECT_EQ(layer->hud.clockLabel->label()->fontName(), playui::kTextFont);
        EXPECT_EQ(layer->hud.clockLabel->label()->fontSize(), 26);
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(bg->position(), df::Point(400, bg->contentSize().height / 2));
        // The layer has other timers too, so the interval is compared only for the clock's own;
        // the isScheduled check above has already shown whether that one exists.
        for (const auto& t : sm().scheduler().timersFor(layer))
            if (t.name == "ShiZhong_time_djs") {
                EXPECT_EQ(t.intervalFrames, 72);
            }
    }
}

TEST_F(HudTest, EachBadgeReadsItsCountZeroIncludedFromTheFirstTick) {
    // Only the second and third counts are saved. The first has no key, so its badge keeps the
    // starting value of three.
    store("skill2_count", 0);
    store("skill3_count", 12);
    GameLayer* layer = startPlay({.level = 12, .unlocked = 12});
    frames(2);
    for (NumberDisplay* badge :
         {layer->hud.skillCountNumbers[0], layer->hud.skillCountNumbers[1], layer->hud.skillCountNumbers[2]})
        EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(shownDigits(layer->hud.skillCountNumbers[0]), "3");
    EXPECT_EQ(shownDigits(layer->hud.skillCountNumbers[1]), "0")
        << "an empty badge reads as a missing number";
    EXPECT_EQ(shownDigits(layer->hud.skillCountNumbers[2]), "12");
    // The counts now change in the running state and one tick must carry them to the badges. The
    // third goes from 12 to 0, so the display also has to drop a digit.
    testState().growthSkillUses = 4;
    testState().invincibilitySkillUses = 0;
    frames(2);
    EXPECT_EQ(shownDigits(layer->hud.skillCountNumbers[1]), "4");
    EXPECT_EQ(shownDigits(layer->hud.skillCountNumbers[2]), "0");
}

// The three buttons swing sideways by 0.2, 0.3 and 0.25 units a tick, and the second starts the
// other way, which keeps them out of step.
TEST_F(HudTest, SkillButtonsBobOutOfStepBetweenTheirLimits) {
    GameLayer* layer = startPlay({.level = 12, .unlocked = 12});
    frames(2);
    EXPECT_FLOAT_EQ(layer->hud.skillButton1->x(), 0.2f);
    EXPECT_FLOAT_EQ(layer->hud.skillButton2->x(), -0.3f);
    EXPECT_FLOAT_EQ(layer->hud.skillButton3->x(), 0.25f);
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    int flips[3] = {0, 0, 0};
    int last[3] = {layer->hud.bobDir1, layer->hud.bobDir2, layer->hud.bobDir3};
    df::ImageMenuItem* b[3] = {layer->hud.skillButton1, layer->hud.skillButton2, layer->hud.skillButton3};
    // Four hundred ticks are enough for several turns even for the slowest button: at 0.2 a tick
    // it travels 80 units, while one full swing from -6 to 6 takes 12.
    for (int tick = 0; tick < 400; ++tick) {
        frames(2);
        const int dirs[3] = {layer->hud.bobDir1, layer->hud.bobDir2, layer->hud.bobDir3};
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], b[i]->x());
            hi[i] = std::max(hi[i], b[i]->x());
            if (dirs[i] != last[i])
                ++flips[i];
            last[i] = dirs[i];
            EXPECT_EQ(b[i]->y(), 0);
        }
    }
    const float steps[3] = {0.2f, 0.3f, 0.25f};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("button " + std::to_string(i + 1));
        EXPECT_GT(flips[i], 2);
        // A button may pass the limit of 6 by up to one step before it turns, so the second may
        // reach 6.3. The extra thousandth absorbs rounding from the many small additions.
        EXPECT_LE(hi[i], 6 + steps[i] + 1e-3f);
        EXPECT_GE(lo[i], -6 - steps[i] - 1e-3f);
        // Without these lower bounds a button that turned far too early would pass the limits
        // above.
        EXPECT_GT(hi[i], 5.5f);
        EXPECT_LT(lo[i], -5.5f);
    }
}

TEST_F(HudTest, ProgressBarGrowsTenPointThreeUnitsPerPoint) {
    GameLayer* layer = startPlay({.level = 12, .unlocked = 12});
    // The drawing call is made directly, so no tick is needed. A growth of 5 gives a width of 51.5
    // and 10 gives 103, while the height stays at 28.
    for (float g : {0.f, 1.f, 5.f, 10.f}) {
        layer->growthProgress = g;
        layer->hud.showGrowth(layer->growthProgress);
        EXPECT_EQ(layer->hud.progressBar->textureRect(), df::Rect(0, 0, g * 10.3f, 28)) << "growth " << g;
    }
}

TEST_F(HudTest, PauseDisablesTheHudButtonsAndPausesTheEngine) {
    GameLayer* layer = startPlay({.level = 12, .unlocked = 12});
    layer->pauseForDialog();
    EXPECT_TRUE(sm().isPaused());
    for (df::ImageMenuItem* item :
         {layer->hud.skillButton1.get(), layer->hud.skillButton2.get(), layer->hud.skillButton3.get(),
          layer->hud.musicOnButton.get(), layer->hud.soundOnButton.get(), layer->hud.musicOffButton.get(),
          layer->hud.soundOffButton.get(), layer->hud.pauseButton.get()})
        EXPECT_FALSE(item->isEnabled());
    // Already paused: nothing more happens.
    layer->hud.skillButton1->setEnabled(true);
    // The button was enabled by hand just before, so it serves as a marker: a second pass through
    // the disabling code would switch it off again.
    layer->pauseForDialog();
    EXPECT_TRUE(layer->hud.skillButton1->isEnabled());
    // No tick runs while paused.
    const float y = layer->player->y();
    // The fish is still dropping in at this point. Ten running frames would be five ticks and
    // lower it by 75 units, so an unchanged height shows that the ticks have stopped.
    frames(10);
    EXPECT_EQ(layer->player->y(), y);
}

// Fontconfig swaps a family a machine lacks for whatever that machine has; the play text's family
// must be one it finds as itself, in the file fonts-dejavu-core installs, so it looks the same
// everywhere.
TEST(PlayTextFont, IsTheDejaVuFaceThePackageListInstalls) {
    // This loads a separate configuration that belongs to the caller, so the test must destroy it
    // and does not disturb the one the process is using.
    FcConfig* config = FcInitLoadConfigAndFonts();
    ASSERT_NE(config, nullptr);
    // The name is parsed as a Fontconfig pattern, where a hyphen introduces a size and a colon
    // introduces properties, so the constant must be a plain family name.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(playui::kTextFont));
    ASSERT_NE(pattern, nullptr);
    // Fontconfig expects both substitutions before matching: first the configured rules, then
    // defaults for whatever the pattern still leaves open.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // A match comes back even when the family is not installed, because the closest font is
    // chosen. The non-null result therefore proves little, and the family and file comparisons
    // below decide the test.
    FcPattern* match = FcFontMatch(config, pattern, &result);
    ASSERT_NE(match, nullptr);
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    // The returned strings belong to the match pattern. They must not be freed, and they may be
    // read only until that pattern is destroyed.
    ASSERT_EQ(FcPatternGetString(match, FC_FAMILY, 0, &family), FcResultMatch);
    ASSERT_EQ(FcPatternGetString(match, FC_FILE, 0, &file), FcResultMatch);
    EXPECT_STREQ(reinterpret_cast<const char*>(family), playui::kTextFont);
    EXPECT_STREQ(reinterpret_cast<const char*>(file), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
}

} // namespace
