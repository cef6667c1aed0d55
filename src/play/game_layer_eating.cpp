// The food chain: who swallows whom, growth and size stages, score texts, streaks, lives.
#include "engine/core/geometry.hpp"
#include "engine/core/rand48.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/audio/game_sound.hpp"
#include "src/play/contact_grid.hpp"
#include "src/play/floating_score_text.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/level_end_dialogs.hpp"
#include "src/play/play_ui.hpp"
#include "src/play/revive_dialogs.hpp"
#include "src/state/saved_state.hpp"
#include "src/widgets/number_display.hpp"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace {

void addToRunningScene(df::Node* dialog, int tag = -1) {
    if (!dialog)
        return;
    if (df::Scene* scene = df::engine().runningScene())
        scene->addChild(dialog, 0, tag);
}

} // namespace

// --- Swallowing ---

void GameLayer::showBite(FishSprite* eater) {
    if (fishBitesAt(eater->kind, eater->sizeClass))
        playAnimation(eater, anim_bite, fishArt(kFishKinds[eater->kind], m_state.shengHuaCampaign).c_str());
}

void GameLayer::checkPlayerContacts() {
    if (!player)
        return;
    const int stage = m_state.currentSizeStage();
    for (int i = 0; i < enemyList->count(); ++i) {
        auto* enemy = enemyList->atAs<FishSprite>(i);
        if (!enemy)
            continue;
        if (FishSprite::mouthNear(player, enemy, 0) && enemy->sizeClass <= stage && !enemy->untouchable) {
            if (const FishKind* kind = playerFishKind(m_state.playerFish))
                playAnimation(player, anim_bite, fishArt(*kind, m_state.shengHuaCampaign).c_str());
            enemy->untouchable = true;
            enemy->runAction(swallowInto(playerPos, 0.15f, [this](df::Node* n) { removeEatenByPlayer(n); }));
            return;
        }
        if (FishSprite::mouthNear(enemy, player, 0) && canEatPlayer(enemy)) {
            showBite(enemy);
            growthProgress = 0;
            hud.showGrowth(growthProgress);
            createPraise(6, enemy->position());
            playerDying = true;
            invincibleTicks = 0;
            invincible = true;
            player->runAction(
                df::Sequence::create(df::Spawn::create(df::MoveTo::create(0.25f, enemy->position()),
                                                       df::ScaleBy::create(0.25f, 0.01f)),
                                     df::CallFunc::create([this] { losePlayer(); })));
            return;
        }
    }
}

namespace {

// The boxes the contact test reads: a fish's body as prey, the front of its mouth as eater.
ContactGrid::Box bodyBox(const FishSprite* f) {
    const float w = f->contentSize().width * f->scale(), h = f->contentSize().height * f->scale();
    return {f->x(), f->y(), w / 2, h / 2};
}
ContactGrid::Box mouthBox(const FishSprite* f) {
    const float w = f->contentSize().width * f->scale(), h = f->contentSize().height * f->scale();
    return {f->facingRight ? f->x() + w / 3 : f->x() - w / 3, f->y(), (w / 3) / 2, (h / 2) / 2};
}
bool sameBox(const ContactGrid::Box& a, const ContactGrid::Box& b) {
    return a.x == b.x && a.y == b.y && a.halfW == b.halfW && a.halfH == b.halfH;
}

} // namespace

bool GameLayer::enemyTriesToEat(FishSprite* eater, FishSprite* prey) {
    if (!prey || prey->untouchable || prey->sizeClass >= eater->sizeClass)
        return false;
    if (!FishSprite::mouthNear(eater, prey, 0))
        return false;
    showBite(eater);
    prey->untouchable = true;
    prey->runAction(swallowInto(eater->position(), 0.1f, [this](df::Node* n) { removeEatenByEnemy(n); }));
    return true;
}

// Each fish eats at most one smaller fish a tick: the first in list order that its mouth touches.
// The grid only finds the fish near each mouth; they are tried in list order, so every outcome is
// the one trying every fish gives (checkEnemyContactsAllPairs, kept to show it).
void GameLayer::checkEnemyContacts() {
    if (enemyCheckAllPairs) {
        checkEnemyContactsAllPairs();
        return;
    }
    const int count = enemyList->count();
    enemyContacts.reset(count);
    for (int j = 0; j < count; ++j)
        if (auto* prey = enemyList->atAs<FishSprite>(j))
            enemyContacts.add(j, bodyBox(prey));
    enemyContacts.build();
    for (int i = 0; i < count; ++i) {
        auto* eater = enemyList->atAs<FishSprite>(i);
        // A fish being swallowed, or still under the spawn guard, eats nothing either.
        if (!eater || eater->untouchable)
            continue;
        const ContactGrid::Box before = bodyBox(eater);
        for (int j : enemyContacts.candidates(mouthBox(eater))) {
            if (enemyTriesToEat(eater, enemyList->atAs<FishSprite>(j))) {
                // Starting the bite does not move or resize the fish today; should it ever, the
                // fish stays a candidate for the eaters after it wherever its box went.
                if (!sameBox(before, bodyBox(eater)))
                    enemyContacts.addEverywhere(i);
                break;
            }
        }
    }
}

void GameLayer::checkEnemyContactsAllPairs() {
    for (int i = 0; i < enemyList->count(); ++i) {
        auto* eater = enemyList->atAs<FishSprite>(i);
        if (!eater || eater->untouchable)
            continue;
        for (int j = 0; j < enemyList->count(); ++j)
            if (enemyTriesToEat(eater, enemyList->atAs<FishSprite>(j)))
                break;
    }
}

// The puffs of a swallow and the streak's praise picture over the player, for the size eaten at this stage.
void GameLayer::praiseStreak(int size, int stage) {
    auto streakPicture = [this](int a, int pa, int b, int pb, int c, int pc) {
        if (comboCount == a)
            createPraise(pa, playerPos);
        else if (comboCount == b)
            createPraise(pb, playerPos);
        else if (comboCount == c)
            createPraise(pc, playerPos);
    };
    if (size == 1) {
        createPuffs(size);
        streakPicture(2, 1, 4, 2, 6, 3);
    } else if (size == 2 && stage == 2) {
        createPuffs(size);
        streakPicture(2, 4, 4, 5, 6, 6);
    } else if (size == 2 && stage == 3) {
        createPuffs(size);
        streakPicture(2, 1, 4, 2, 6, 3);
    } else if (size == 3 && stage == 3) {
        createPuffs(size);
        streakPicture(2, 4, 5, 5, 8, 6);
    }
}

// A green brine shrimp eaten: the fish crawls for a while, and a running speed skill ends.
void GameLayer::slowDownAfterSting() {
    if (player)
        player->speed = 2;
    slowTicks = 0;
    if (skills.speedTicks != 0) {
        skills.speedTicks = 0;
        if (skills.speedEffect)
            removeChild(skills.speedEffect, true);
        unschedule(playtimer::kSpeed);
    }
    runTimer(playtimer::kSlowdown, &GameLayer::slowdownTick, 1 / 30.f);
}

void GameLayer::removeEatenByPlayer(df::Node* node) {
    auto* fish = static_cast<FishSprite*>(node);
    // A fish that has already left play (a mine or another swallow finished first) is left alone.
    if (!fish || !enemyList->contains(fish))
        return;
    df::Ref<FishSprite> keep(fish);
    const int size = fish->sizeClass;
    int& stage = m_state.currentSizeStage();

    GameSound::playEffect(m_state, Effect::PlayerEat);

    float unit = m_state.shengHuaCampaign ? 0.5f + 0.2f * float(m_state.shengHuaLevel - 1)
                                          : 0.5f + 0.1f * float(m_state.normalLevel - 1);
    if (skills.doubleGrowth)
        unit /= 2;
    if (growthProgress < 10.1f) {
        if (stage == 1 && size == 1)
            growthProgress += 1 / unit;
        if (stage == 2 && size == 1)
            growthProgress += 0.5f / unit;
        if (stage == 2 && size == 2)
            growthProgress += 1 / unit;
        if (stage == 3 && size == 1)
            growthProgress += 0.5f / unit;
        if (stage == 3 && size == 2)
            growthProgress += 1 / unit;
        if (stage == 3 && size == 3)
            growthProgress += 1.5f / unit;
    }
    // Lowered whatever the bar shows, or the caps would count this fish as alive for the rest of the level.
    if (size >= 1 && size <= 4)
        enemyCountBySize[size - 1] -= 1;

    if (stage == 3 && growthProgress > 10 && skills.growthSkillActive == 0 && claimLevelEnd()) {
        pauseForDialog();
        if (m_state.currentLevel() <= 39) {
            advanceLevel();
            addToRunningScene(LevelClearedDialog::create(m_state, this));
        } else {
            GameSound::playEffect(m_state, Effect::LevelUp);
            resetSizeStage();
            addToRunningScene(AllClearedDialog::create(m_state, this));
        }
        growthProgress = 0;
    }

    if (stage <= 2 && growthProgress > 10 && skills.growthSkillActive == 0) {
        stage += 1;
        GameSound::playEffect(m_state, Effect::PlayerGrow);
        growthProgress = 0;
    }

    hud.showGrowth(growthProgress);

    if (comboCount <= 7)
        comboCount += 1;
    comboTicks = 0;

    praiseStreak(size, stage);

    if (m_state.shengHuaCampaign && enemyList->count() <= 87 && (size == 2 || size == 3)) {
        const df::Point at = fish->position();
        const int kind = size == 2 ? smallKind : mediumKind;
        const int color = size == 2 ? smallColor : mediumColor;
        for (float dy : {-50.f, 0.f, 50.f})
            spawnEnemies(kind, 1, int(df::rand48() % 4 + 1), size - 1, color, true,
                         df::Point(at.x, at.y + dy));
    }

    if (fish->kind == enemy_brineShrimp && enemyColor == color_green)
        slowDownAfterSting();

    // The text reads the fish's size, so it is made before the fish lets go of its last owners.
    fish->untouchable = false;
    createScoreText(fish, 1);
    forgetEnemy(fish);
    takeOutOfPlay(fish);
}

void GameLayer::slowdownTick(float) {
    slowTicks += 1;
    if (slowTicks <= 88) {
        if (player)
            player->runAction(df::TintTo::create(0.01f, 0, 255, 0));
        return;
    }
    if (player) {
        player->speed = 14;
        player->runAction(df::TintTo::create(0.01f, 255, 255, 255));
    }
    slowTicks = 0;
    unschedule(playtimer::kSlowdown);
}

// --- Losing the player ---

void GameLayer::losePlayer() {
    const float fishHeight = player ? player->contentSize().height : playerSize.height;
    playerPos = df::Point(float(winWidth / 2), worldSize.height + fishHeight);
    if (player)
        player->setPosition(playerPos);
    gameOverPending = true;
    GameSound::playEffect(m_state, Effect::PlayerDie);
    m_state.lives -= 1;
    saved::lives.save(m_state);
    if (hud.livesNumber) {
        hud.livesNumber->setNumber(m_state.lives);
        if (m_state.lives <= 0)
            hud.livesNumber->setPosition(222, 428);
    }
}

void GameLayer::checkOutOfLives() {
    if (m_state.lives > 0)
        return;
    // Nothing after the level has ended; but a game over claims nothing, since a revive goes on
    // with the same level, which must still be able to end (or to end the game again).
    if (levelEndClaimed)
        return;
    pauseForDialog();
    if (ReviveDialog* dialog = ReviveDialog::create(m_state, this)) {
        addToRunningScene(dialog, 2);
    } else {
        // Nothing to hand over to: keep the reason play stopped where the dump shows it.
        gameOverPending = true;
    }
}

void GameLayer::easeToStageScale() {
    if (!player)
        return;
    const int stage = m_state.currentSizeStage();
    const float target = stage == 1 ? 0.4f : stage == 2 ? 0.8f : stage == 3 ? 1.2f : player->scale();
    float s = player->scale();
    if (s > target) {
        s -= 0.05f;
        if (s < target)
            s = target;
    } else if (s < target) {
        s += 0.05f;
        if (s > target)
            s = target;
    }
    player->setScale(s);
}

// --- Streaks and praise pictures ---

void GameLayer::decayCombo() {
    comboTicks += 1;
    if (comboTicks > 15) {
        if (comboCount > 0)
            comboCount -= 1;
        comboTicks = 0;
    }
}

void GameLayer::createPraise(int picture, df::Point position) {
    char name[32];
    std::snprintf(name, sizeof name, "chengjiu%d.png", picture);
    // An empty sprite for a missing frame still runs its sequence: the lost player's return hangs on it.
    df::Sprite* sprite = df::Sprite::createWithFrameName(name);
    if (!sprite)
        return;
    sprite->setScale(0.001f);
    // The picture lives in the world but is read on the screen: one whose point is on the screen
    // is kept wholly on it at full size, and the one it follows fades out under it.
    const df::Point shift = world ? world->position() : df::Point();
    const df::Size size = sprite->contentSize();
    const float W = float(winWidth), H = float(winHeight);
    df::Point at = position;
    const float sx = position.x + shift.x, sy = position.y + shift.y;
    if (sx >= 0 && sx <= W && sy >= 0 && sy <= H) {
        const float halfW = std::min(size.width, W) / 2, halfH = std::min(size.height, H) / 2;
        at =
            df::Point(std::clamp(sx, halfW, W - halfW) - shift.x, std::clamp(sy, halfH, H - halfH) - shift.y);
    }
    sprite->setPosition(at);
    for (int i = 0; i < praiseList->count(); ++i)
        if (df::Node* shown = praiseList->atAs<df::Node>(i))
            shown->runAction(df::FadeTo::create(0.1f, 0));
    if (praiseBatch)
        praiseBatch->addChild(sprite);
    praiseList->add(sprite);
    sprite->runAction(df::Sequence::create(df::ScaleTo::create(0.66f, 1.0f),
                                           df::ScaleTo::create(0.18f, 0.001f),
                                           df::CallFuncN::create([this](df::Node* n) { removePraise(n); })));
}

void GameLayer::removePraise(df::Node* node) {
    if (node) {
        df::Ref<df::Node> keep(node);
        praiseList->remove(node);
        takeOutOfPlay(node);
    }
    if (gameOverPending) {
        introTicks = 0;
        introDone = false;
        playerDying = false;
        gameOverPending = false;
        checkOutOfLives();
    }
}

// --- Score texts ---

void GameLayer::createScoreText(FishSprite* fish, int kind) {
    df::TextMenuItem::setDefaultFontSize(30);
    df::TextMenuItem::setDefaultFontName(playui::kTextFont);
    SpecialEffects* text = SpecialEffects::createSpecialEffects("0");
    if (!text)
        return;
    scoreText = text;
    text->setColor(df::Color3B{255, 180, 20});
    text->setPosition(playerPos + worldOrigin);
    addChild(text);
    char buf[16];
    if (kind == 1) {
        const int size = fish ? fish->sizeClass : 0;
        if (size >= 1 && size <= 3)
            lastPoints = size * 10;
        std::snprintf(buf, sizeof buf, "+%2d", lastPoints);
        text->setString(buf);
    } else if (kind == 2) {
        std::snprintf(buf, sizeof buf, "+%2d", 1);
        text->setString(buf);
    } else if (kind == 3) {
        lastPoints = 120;
        std::snprintf(buf, sizeof buf, "+%2d", lastPoints);
        text->setString(buf);
    }
    text->textKind = kind;
    scoreTextList->add(text);
}

void GameLayer::updateScoreTexts() {
    // By index with the count read anew; an arrival removes the text it is on, so the walk stays
    // on that index for the text that moved into its place instead of skipping it.
    for (int i = 0; i < scoreTextList->count(); ++i) {
        auto* text = scoreTextList->atAs<SpecialEffects>(i);
        if (!text)
            continue;
        const int kind = text->textKind;
        if (kind != 1 && kind != 2 && kind != 3)
            continue;
        const float tx = kind == 2 ? 227 : 540, ty = kind == 2 ? 439 : 437;
        float x = text->x(), y = text->y();
        const float d = df::distance({tx, ty}, {x, y});
        if (d > 0) {
            const float sx = std::fabs(std::trunc(tx - x)) * 20 / d;
            const float sy = std::fabs(std::trunc(ty - y)) * 20 / d;
            if (x < tx) {
                x += sx;
                if (x > tx)
                    x = tx;
            } else if (x > tx) {
                x -= sx;
                if (x < tx)
                    x = tx;
            }
            if (y < ty) {
                y += sy;
                if (y > ty)
                    y = ty;
            } else if (y > ty) {
                y -= sy;
                if (y < ty)
                    y = ty;
            }
            text->setPosition(x, y);
        }
        if (kind != 2 && x >= 520 && y >= 420) {
            df::Ref<SpecialEffects> keep(text);
            addScore();
            scoreTextList->remove(text);
            takeOutOfPlay(text);
            --i;
        } else if (kind == 2 && x >= 210 && y >= 420) {
            df::Ref<SpecialEffects> keep(text);
            if (m_state.lives <= 98 && !gameEnded) {
                m_state.lives += 1;
                saved::lives.save(m_state);
                if (hud.livesNumber)
                    hud.livesNumber->setNumber(m_state.lives);
            }
            scoreTextList->remove(text);
            takeOutOfPlay(text);
            --i;
        }
    }
}

void GameLayer::addScore() {
    if (gameEnded)
        return;
    if (m_state.score <= 9999879)
        m_state.score += lastPoints;
    if (hud.scoreNumber) {
        hud.scoreNumber->setNumber(m_state.score);
        hud.scoreNumber->setPosition(524, 427);
    }
}
