// The three skill buttons, their saved uses and countdowns, and the timed effects (also from bubbles).
#include "engine/core/action.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/audio/game_sound.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/revive_dialogs.hpp"
#include "src/state/saved_state.hpp"
#include "src/widgets/number_display.hpp"

namespace {

constexpr int kEffectTicks = 150; // an effect ends on its 151st tick
constexpr float kFastSpeed = 28;
// Must equal the speed that createPlayerFish() gives the fish, or the end of the effect would
// leave it at a different pace.
constexpr float kNormalSpeed = 14;

} // namespace

// --- Effect pictures ---

df::Sprite* GameLayer::showSkillEffect(Ref<df::Sprite>& slot, const char* picture, df::Point at) {
    // A picture still shown (an effect restarted before its end was seen) is replaced, not orphaned.
    if (slot && slot->parent() == this)
        removeChild(slot, true);
    df::Sprite* effect = df::Sprite::create(picture);
    // The slot is set even when the picture could not be made, so it does not go on pointing at
    // the old one.
    slot = effect;
    if (!effect)
        return nullptr;
    effect->setPosition(at);
    // The tint repeats without end; it stops when hideSkillEffect() or a new picture in the same
    // slot removes the sprite.
    effect->runAction(df::RepeatForever::create(df::TintBy::create(1.0f, 255, 255, 255)));
    addChild(effect);
    return effect;
}

void GameLayer::hideSkillEffect(Ref<df::Sprite>& slot) {
    if (slot)
        removeChild(slot, true);
    slot.reset();
}

// --- Buttons ---

void GameLayer::openSkillRefill(int type) {
    // The type is 1 for speed, 2 for growth and 3 for invincibility, as the three button handlers
    // pass it.
    GameSound::playEffect(m_state, Effect::ButtonPress);
    // Kept where the dump and a replay's snapshot read it; the dialog is handed its skill.
    m_state.refillSkill = type;
    pauseForDialog();
    if (RefillDialog* dialog = RefillDialog::create(m_state, type, this)) {
        if (df::Scene* scene = df::engine().runningScene())
            scene->addChild(dialog, 0, 1);
    }
}

void GameLayer::lockSkillButton(df::ImageMenuItem* button, df::RadialProgress* timer) {
    // Locked at once, so a second tap before the first countdown tick cannot spend another use.
    if (button)
        button->setEnabled(false);
    // Shown now rather than on the first countdown tick, so the button does not look idle in
    // between.
    if (timer)
        timer->setVisible(true);
}

void GameLayer::onSpeedButton(df::Object*) {
    if (playerDying)
        return;
    if (m_state.speedSkillUses > 0) {
        // The use is taken and saved before the effect starts, so leaving in the middle does not
        // give it back.
        --m_state.speedSkillUses;
        saved::speedSkillUses.save(m_state);
        GameSound::playEffect(m_state, Effect::SpeedStart);
        // startSpeed() returns early when the fish is already fast, so this reset is what prolongs
        // a running effect. With 100 ticks gone, it still gets its full 151 from here.
        skills.speedTicks = 0;
        startSpeed();
        lockSkillButton(hud.skillButton1, hud.skillTimer1);
        // The button has a timer separate from the effect's. The effect lasts 151 ticks, about
        // five seconds, and the button stays locked for about 250, a little over eight.
        runTimer(playtimer::kSpeedButton, &GameLayer::speedButtonTick, 1 / 30.f);
    } else {
        openSkillRefill(1);
    }
    hud.showSkillCount(1, m_state.speedSkillUses);
}

void GameLayer::onGrowthButton(df::Object*) {
    if (playerDying)
        return;
    // At the top stage no use is spent. The player sees a notice instead, and the button is
    // switched off so that more taps do not pile up notices.
    if (m_state.currentSizeStage() == 3) {
        GameSound::playEffect(m_state, Effect::ButtonPress);
        if (df::Sprite* notice = df::Sprite::create("gamemenu/tishi1.png")) {
            notice->setPosition(float(winWidth / 2), float(winHeight / 2));
            notice->setScale(0.001f);
            addChild(notice);
            // The notice swells to full size, creeps on to 1.1 and shrinks away, 2.14 seconds in
            // all. The last action takes it off the layer, since nothing else holds on to it here.
            notice->runAction(
                df::Sequence::create(df::ScaleTo::create(0.88f, 1.0f), df::ScaleTo::create(1.08f, 1.1f),
                                     df::ScaleTo::create(0.18f, 0.001f),
                                     df::CallFuncN::create([this](df::Node* n) { removeNotice(n); })));
        }
        if (hud.skillButton2)
            hud.skillButton2->setEnabled(false);
        return;
    }
    if (m_state.growthSkillUses > 0) {
        --m_state.growthSkillUses;
        saved::growthSkillUses.save(m_state);
        GameSound::playEffect(m_state, Effect::PlayerGrow);
        // Doubles as tick count and flag: while it is not zero, waveStep() holds back large and
        // huge fish.
        skills.growthSkillActive = 0;
        startGrowth();
        lockSkillButton(hud.skillButton2, hud.skillTimer2);
        runTimer(playtimer::kGrowthButton, &GameLayer::growthButtonTick, 1 / 30.f);
    } else {
        openSkillRefill(2);
    }
    hud.showSkillCount(2, m_state.growthSkillUses);
}

void GameLayer::onInvincibleButton(df::Object*) {
    // A press while already invincible is ignored, so it cannot spend a use on an effect that is
    // still running.
    if (playerDying || invincible)
        return;
    if (m_state.invincibilitySkillUses > 0) {
        --m_state.invincibilitySkillUses;
        saved::invincibilitySkillUses.save(m_state);
        GameSound::playEffect(m_state, Effect::OysterPearl);
        invincibleTicks = 0;
        startInvincibility();
        lockSkillButton(hud.skillButton3, hud.skillTimer3);
        runTimer(playtimer::kInvincibleButton, &GameLayer::invincibleButtonTick, 1 / 30.f);
    } else {
        openSkillRefill(3);
    }
    hud.showSkillCount(3, m_state.invincibilitySkillUses);
}

void GameLayer::removeNotice(df::Node* node) {
    if (node)
        removeChild(node, true);
}

// --- Button countdowns ---

bool GameLayer::countDownSkillButton(float& percent, df::RadialProgress* timer, df::ImageMenuItem* button) {
    // Takes the percentage from 100 to below zero in steps of 0.4. It then goes back to 100, which
    // is also the idle value that enablePlayButtons() looks for. The result tells the caller to
    // stop its timer.
    percent -= 0.4f;
    const bool done = percent < 0;
    if (done) {
        if (timer)
            timer->setVisible(false);
        if (button)
            button->setEnabled(true);
        percent = 100;
    } else {
        if (timer)
            timer->setVisible(true);
        // Repeated on each tick, so a button that enablePlayButtons() switched on after a pause is
        // locked again while its countdown lasts.
        if (button)
            button->setEnabled(false);
    }
    if (timer)
        timer->setPercentage(percent);
    return done;
}

void GameLayer::speedButtonTick(float) {
    // The timer must stop on the tick that frees the button. One more tick would start again from
    // 100 and lock it without a use being spent.
    if (countDownSkillButton(skills.skillPercent1, hud.skillTimer1, hud.skillButton1))
        unschedule(playtimer::kSpeedButton);
}

void GameLayer::growthButtonTick(float) {
    if (countDownSkillButton(skills.skillPercent2, hud.skillTimer2, hud.skillButton2))
        unschedule(playtimer::kGrowthButton);
}

void GameLayer::invincibleButtonTick(float) {
    if (countDownSkillButton(skills.skillPercent3, hud.skillTimer3, hud.skillButton3))
        unschedule(playtimer::kInvincibleButton);
}

// --- Speed ---

void GameLayer::startSpeed() {
    // A running effect only has its count restarted (the caller zeroed skills.speedTicks).
    if (!player || player->speed >= kFastSpeed)
        return;
    player->speed = kFastSpeed;
    // The five effects have fixed places in a column, 46 units apart from y 366 down to 182, so
    // they can be shown side by side.
    showSkillEffect(skills.speedEffect, "tx/shandianpao.png", df::Point(30, 366));
    // Speed cancels a slowdown. Its count, tint and timer go together, so no part of it stays
    // behind on a fast fish.
    if (slowTicks != 0) {
        slowTicks = 0;
        player->runAction(df::TintTo::create(0.01f, 255, 255, 255));
        unschedule(playtimer::kSlowdown);
    }
    runTimer(playtimer::kSpeed, &GameLayer::speedTick, 1 / 30.f);
}

void GameLayer::speedTick(float) {
    if (++skills.speedTicks > kEffectTicks) {
        if (player)
            player->speed = kNormalSpeed;
        hideSkillEffect(skills.speedEffect);
        skills.speedTicks = 0;
        unschedule(playtimer::kSpeed);
    }
}

// --- Growth ---

void GameLayer::startGrowth() {
    // A reference into the game state, so the step up is seen at once by whatever reads the stage.
    // Stage 3 is the top and is not passed.
    int& stage = m_state.currentSizeStage();
    if (stage < 3)
        ++stage;
    showSkillEffect(skills.growthEffect, "tx/furybubble1.png", df::Point(30, 320));
    runTimer(playtimer::kGrowth, &GameLayer::growthTick, 1 / 30.f);
}

void GameLayer::growthTick(float) {
    ++skills.growthSkillActive;
    // While the layer is leaving, the count runs on but the shrinking is not started.
    if (skills.growthSkillActive <= kEffectTicks || leaving)
        return;
    if (player) {
        // The fish reddens for 2.5 seconds as a warning and then gets its colour back. The delays
        // on the layer below add up to the same 2.51 seconds, so the shrinking falls at the end of
        // the tint.
        player->runAction(df::Sequence::create(df::TintTo::create(2.5f, 255, 0, 0),
                                               df::TintTo::create(0.01f, 255, 255, 255)));
    }
    // The restore rides on the layer rather than on the fish, so nothing that stops the fish's
    // actions can leave skills.growthSkillActive set (which would block size-ups and the level end for good).
    runAction(df::Sequence::create(df::DelayTime::create(2.5f), df::DelayTime::create(0.01f),
                                   df::CallFunc::create([this] { endGrowth(); })));
    hideSkillEffect(skills.growthEffect);
    // The timer stops here, but growthSkillActive stays at its last count until endGrowth() clears
    // it, so the effect still counts as running during the warning.
    unschedule(playtimer::kGrowth);
}

void GameLayer::endGrowth() {
    int& stage = m_state.currentSizeStage();
    // Drops one stage, from 3 to 2 or from 2 to 1, and leaves stage 1 alone. The puffs are made
    // for the stage being left.
    if (stage == 2) {
        createPuffs(2);
        stage = 1;
    } else if (stage == 3) {
        createPuffs(3);
        stage = 2;
    }
    GameSound::playEffect(m_state, Effect::SchoolBonus);
    skills.growthSkillActive = 0;
}

// --- Invincibility ---

void GameLayer::startInvincibility() {
    // Sets only the flag and the picture. Unlike the other effects it starts no timer here, and
    // the button handler has already zeroed invincibleTicks.
    invincible = true;
    showSkillEffect(skills.invincibleEffect, "tx/mysterybubble1.png", df::Point(30, 274));
}

// --- Double growth and clock hold (bubbles) ---

void GameLayer::startDoubleGrowth() {
    // When the effect is already on, the picture and timer are left alone. How long it still lasts
    // depends on doubleTicks, which is not touched here.
    const bool running = skills.doubleGrowth;
    skills.doubleGrowth = true;
    if (running)
        return;
    showSkillEffect(skills.doubleEffect, "tx/2bei.png", df::Point(30, 228));
    runTimer(playtimer::kDoubleGrowth, &GameLayer::doubleGrowthTick, 1 / 30.f);
}

void GameLayer::doubleGrowthTick(float) {
    if (++skills.doubleTicks > kEffectTicks) {
        skills.doubleGrowth = false;
        hideSkillEffect(skills.doubleEffect);
        // Reset at the end because startDoubleGrowth() does not do it. With 151 left over, the
        // next effect would end on its first tick.
        skills.doubleTicks = 0;
        unschedule(playtimer::kDoubleGrowth);
    }
}

void GameLayer::startClockHold() {
    // Works like startDoubleGrowth(): a running hold keeps its timer, and clockTicks alone decides
    // when it ends.
    const bool running = skills.clockFrozen;
    skills.clockFrozen = true;
    if (running)
        return;
    showSkillEffect(skills.clockEffect, "tx/shijian.png", df::Point(30, 182));
    runTimer(playtimer::kClockHold, &GameLayer::clockHoldTick, 1 / 30.f);
}

void GameLayer::clockHoldTick(float) {
    if (++skills.clockTicks > kEffectTicks) {
        skills.clockFrozen = false;
        hideSkillEffect(skills.clockEffect);
        // startClockHold() relies on finding zero here, or the next hold would be over at once.
        skills.clockTicks = 0;
        unschedule(playtimer::kClockHold);
    }
}
