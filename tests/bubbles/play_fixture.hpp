#pragma once
// A play layer in the headless engine, with helpers to place the player, bubbles, mines and fish
// exactly. Shared by the bubble, skill and tutorial tests.
#include "engine/core/menu.hpp"
#include "src/app/globals.hpp"
#include "src/play/game_layer.hpp"
#include "src/play/paopao_sprite.hpp"
#include "src/play/shui_lei_sprite.hpp"
#include "tests/support/test_support.hpp"
#include <string>
#include <vector>

namespace dftest {

class PlayFixture : public EngineFixture {
  protected:
    GameLayer* layer = nullptr;

    struct PlayOptions {
        int level = 1;
        int scheme = 3; // tilt: with no reading the fish stays where it is put
        int fish = 1;
        bool firstPlay = false; // false: a level has been cleared, so no tutorial
        int shengHua = 0;
        int level1 = 1;
        // First play with the tutorial over at once: no spawn schedule, every button on.
        bool quiet = false;
    };

    GameLayer* startPlay(PlayOptions o) {
        ShengHua = flag_t(o.shengHua);
        level = o.level;
        level1 = o.level1;
        CAOZUO_TYPE = o.scheme;
        fish_type = o.fish;
        if (!o.firstPlay && !o.quiet)
            level_count = 2;
        layer = run(GameLayer::create());
        if (o.quiet) {
            layer->tutorialStep = 6;
            layer->setTutorialButtonsEnabled(true);
        }
        return layer;
    }
    GameLayer* startPlay() { return startPlay(PlayOptions{}); }

    // One play tick is two engine frames.
    void ticks(int n) { frames(2 * n); }
    // Until the player fish has dropped in.
    void dropIn() {
        for (int i = 0; i < 400 && !layer->introDone; ++i)
            frames(1);
        ASSERT_TRUE(layer->introDone);
    }
    // Until the player has eased to the scale of its stage.
    void settleScale() {
        const float target = currentFishSize() == 1 ? 0.4f : currentFishSize() == 2 ? 0.8f : 1.2f;
        for (int i = 0; i < 100 && layer->player->scale() != target; ++i)
            ticks(1);
        ASSERT_FLOAT_EQ(layer->player->scale(), target);
    }

    FishSprite* player() { return layer->player; }
    void placePlayer(df::Point p, bool facingRight) {
        layer->player->setPosition(p);
        layer->player->facingRight = facingRight;
        layer->player->setFlipX(facingRight);
        layer->playerPos = p;
    }
    // The centre of a fish's mouth box (world coordinates).
    static df::Point mouthOf(FishSprite* fish) {
        const float w = fish->contentSize().width * fish->scale();
        return {fish->x() + (fish->facingRight ? w / 3 : -w / 3), fish->y()};
    }

    PaoPaoSprite* bubbleAt(df::Point p, int kind, float scale = 1.0f) {
        int before = layer->paopaoList->count();
        layer->create_Paopao(p, kind, scale);
        if (layer->paopaoList->count() == before)
            return nullptr;
        return static_cast<PaoPaoSprite*>(layer->paopaoList->last());
    }
    shuiLeiSprite* mineAt(df::Point p) {
        int before = layer->shuiLeiList->count();
        layer->create_shuiLei();
        if (layer->shuiLeiList->count() == before)
            return nullptr;
        auto* mine = static_cast<shuiLeiSprite*>(layer->shuiLeiList->last());
        mine->setPosition(p);
        return mine;
    }
    // An enemy that holds still (stunned) at full size, facing right.
    FishSprite* enemyAt(df::Point p, int sizeClass, int kind = enemy_surgeonFish) {
        layer->create_enemy(kind, 1, 1, sizeClass, color_none, true, p);
        auto* fish = static_cast<FishSprite*>(layer->enemyList->last());
        fish->stopAllActions();
        const float scales[5] = {1, 0.35f, 0.7f, 1.05f, 2.0f};
        fish->setScale(kind == enemy_brineShrimp ? 1.0f : scales[sizeClass]);
        fish->state = state_stunned;
        fish->facingRight = true;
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
