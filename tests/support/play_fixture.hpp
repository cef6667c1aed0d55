#pragma once
// A play layer in the headless engine, set up the way the selection screens leave the globals, with
// helpers to place the player, bubbles, mines and fish exactly and to read the HUD.
#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/fish/fish_sprite.hpp"
#include "src/play/bubble.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/mine.hpp"
#include "src/state/game_state.hpp"
#include "src/widgets/number_display.hpp"
#include "tests/support/test_support.hpp"
#include <optional>
#include <string>
#include <vector>

namespace dftest {

// What a play starts with. The defaults are a normal-campaign play of level 1 past the first play
// (so no tutorial holds the spawns back), fish 1, touch scheme; anything unset is left as the test
// (or the fresh globals) had it.
struct PlayOptions {
    int campaign = 0; // ShengHua
    int level = 1;    // in `campaign`
    int fish = 1;
    int scheme = 1;   // 1 touch, 2 joystick, 3 tilt (with no reading the fish stays where it is put)
    int unlocked = 2; // `campaign`'s level count: 1 in both campaigns is the first play (tutorial)
    std::optional<int> otherLevel = std::nullopt;    // the other campaign's current level
    std::optional<int> otherUnlocked = std::nullopt; // the other campaign's level count
    // A fresh game's lives, in memory and in the store file.
    std::optional<int> lives = std::nullopt;
    // The tutorial over at once: no spawn schedule, every button on (meant with a first play).
    bool quiet = false;
};

// The scale of the player's size stage, and of an enemy of a size class.
inline float stageScale(int stage) {
    return stage == 1 ? 0.4f : stage == 2 ? 0.8f : 1.2f;
}
inline float sizeScale(int kind, int size) {
    if (kind == enemy_brineShrimp)
        return 1.0f;
    const float s[4] = {0.35f, 0.7f, 1.05f, 2.0f};
    return s[size - 1];
}

// The digits a number display shows, most significant first ("" when none is visible).
inline std::string shownDigits(const NumberDisplay* n) {
    std::string out;
    for (int p = 9; p >= 0; --p) {
        const df::Sprite* s = n->digitSprites[p];
        if (s && s->isVisible() && n->digitWidth > 0)
            out += char('0' + int(s->textureRect().origin.x) / n->digitWidth);
    }
    return out;
}

// Direct children of `parent` of the given class, in draw order.
inline std::vector<df::Node*> childrenOfClass(const df::Node* parent, const char* cls) {
    std::vector<df::Node*> out;
    for (df::Node* c : parent->children())
        if (std::string(c->className()) == cls)
            out.push_back(c);
    return out;
}

class PlayFixture : public EngineFixture {
  protected:
    GameLayer* layer = nullptr;

    // Sets the globals from `o` and runs a new play layer at once.
    GameLayer* startPlay(const PlayOptions& o = {}) {
        testState().shengHuaCampaign = flag_t(o.campaign);
        (o.campaign ? testState().shengHuaLevel : testState().normalLevel) = o.level;
        (o.campaign ? testState().shengHuaUnlocked : testState().normalUnlocked) = o.unlocked;
        if (o.otherLevel)
            (o.campaign ? testState().normalLevel : testState().shengHuaLevel) = *o.otherLevel;
        if (o.otherUnlocked)
            (o.campaign ? testState().normalUnlocked : testState().shengHuaUnlocked) = *o.otherUnlocked;
        testState().playerFish = o.fish;
        testState().controlScheme = o.scheme;
        if (o.lives) {
            testState().lives = *o.lives;
            store("fishLife", *o.lives);
        }
        layer = GameLayer::create(testState());
        EXPECT_NE(layer, nullptr);
        if (!layer)
            return nullptr;
        runLayer(layer);
        if (o.quiet) {
            layer->tutorialStep = 6;
            layer->setTutorialButtonsEnabled(true);
        }
        return layer;
    }

    // One play tick is two engine frames.
    void ticks(int n) { frames(2 * n); }
    // The drop-in takes 31 ticks.
    void finishDropIn() { frames(62); }
    // Until the player fish has dropped in.
    void dropIn() {
        for (int i = 0; i < 400 && !layer->introDone; ++i)
            frames(1);
        ASSERT_TRUE(layer->introDone);
    }
    // Until the player has eased to the scale of its stage.
    void settleScale() {
        const float target = stageScale(testState().currentSizeStage());
        for (int i = 0; i < 100 && layer->player->scale() != target; ++i)
            ticks(1);
        ASSERT_FLOAT_EQ(layer->player->scale(), target);
    }
    // Sets the player's size stage and the scale that goes with it.
    void setStage(GameLayer* gl, int stage) {
        testState().currentSizeStage() = stage;
        if (gl->player)
            gl->player->setScale(stageScale(stage));
    }

    FishSprite* player() { return layer->player; }
    void placePlayer(df::Point p, bool facingRight) {
        layer->player->setPosition(p);
        layer->player->facingRight = facingRight;
        layer->player->setFlipX(facingRight);
        layer->playerPos = p;
    }
    // The player facing right at p (its picture left unflipped); a fish 10 units to its right
    // overlaps its mouth.
    void placePlayer(GameLayer* gl, df::Point p) {
        gl->player->setPosition(p);
        gl->playerPos = p;
        gl->player->facingRight = true;
    }
    // The centre of a fish's mouth box (world coordinates).
    static df::Point mouthOf(FishSprite* fish) {
        const float w = fish->contentSize().width * fish->scale();
        return {fish->x() + (fish->facingRight ? w / 3 : -w / 3), fish->y()};
    }

    Bubble* bubbleAt(df::Point p, int kind, float scale = 1.0f) {
        int before = layer->bubbleList->count();
        layer->createBubble(p, kind, scale);
        if (layer->bubbleList->count() == before)
            return nullptr;
        return static_cast<Bubble*>(layer->bubbleList->last());
    }
    Mine* mineAt(df::Point p) {
        int before = layer->mineList->count();
        layer->createMine();
        if (layer->mineList->count() == before)
            return nullptr;
        auto* mine = static_cast<Mine*>(layer->mineList->last());
        mine->setPosition(p);
        return mine;
    }
    // An enemy that holds still (stunned) at full size, facing right.
    FishSprite* enemyAt(df::Point p, int sizeClass, int kind = enemy_surgeonFish) {
        layer->spawnEnemies(kind, 1, 1, sizeClass, color_none, true, p);
        auto* fish = static_cast<FishSprite*>(layer->enemyList->last());
        fish->stopAllActions();
        const float scales[5] = {1, 0.35f, 0.7f, 1.05f, 2.0f};
        fish->setScale(kind == enemy_brineShrimp ? 1.0f : scales[sizeClass]);
        fish->state = state_stunned;
        fish->facingRight = true;
        return fish;
    }
    // One enemy at a fixed place, grown, standing still and touchable.
    FishSprite* placeEnemy(GameLayer* gl, int kind, int size, df::Point at, bool facingRight = false) {
        const int before = gl->enemyList->count();
        gl->spawnEnemies(kind, 1, 1, size, color_none, true, at);
        EXPECT_EQ(gl->enemyList->count(), before + 1) << "the fish could not be made";
        auto* fish = static_cast<FishSprite*>(gl->enemyList->last());
        fish->stopAllActions();
        fish->setScale(sizeScale(kind, size));
        fish->state = state_stunned;
        fish->facingRight = facingRight;
        fish->setFlipX(facingRight);
        fish->untouchable = false;
        return fish;
    }

    // The depth at which mines bob.
    float mineDepth() const { return layer->worldSize.height / 2 - 250; }

    int countEffect(const std::vector<std::string>& effects, const std::string& file) {
        int n = 0;
        for (const auto& e : effects)
            n += e == file;
        return n;
    }
    int childrenWithPicture(df::Node* parent, const std::string& picture) {
        int n = 0;
        for (df::Node* c : parent->children())
            n += c->pictureName() == picture;
        return n;
    }
    df::Point itemCentre(df::ImageMenuItem* item) { return df::itemCentreOnScreen(item); }
};

} // namespace dftest
