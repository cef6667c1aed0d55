#pragma once
// A play layer set up the way the level selection leaves the globals, with helpers to place fish.
#include "engine/core/scene_manager.hpp"
#include "src/app/globals.hpp"
#include "src/fish/fish_sprite.hpp"
#include "src/play/game_layer.hpp"
#include "tests/support/test_support.hpp"

namespace foodtest {

struct PlaySetup {
    bool shenghua = false;
    int level = 1;
    int fishType = 1;
    int scheme = 1;
};

inline float stageScale(int stage) {
    return stage == 1 ? 0.4f : stage == 2 ? 0.8f : 1.2f;
}
inline float sizeScale(int kind, int size) {
    if (kind == enemy_brineShrimp)
        return 1.0f;
    const float s[4] = {0.35f, 0.7f, 1.05f, 2.0f};
    return s[size - 1];
}

class PlayFixture : public dftest::EngineFixture {
  protected:
    GameLayer* startPlay(const PlaySetup& s) {
        ShengHua = s.shenghua ? 1 : 0;
        if (s.shenghua)
            level1 = s.level;
        else
            level = s.level;
        // Past the first play, so no tutorial holds the spawns back.
        level_count = 2;
        level1_count = 2;
        fish_type = s.fishType;
        CAOZUO_TYPE = s.scheme;
        // Each case starts a fresh game: three lives, a running engine.
        fishLife = 3;
        store("fishLife", 3);
        sm().resume();
        GameLayer* gl = run(GameLayer::create());
        EXPECT_NE(gl, nullptr);
        return gl;
    }

    // Sets the player's size stage and the scale that goes with it.
    void setStage(GameLayer* gl, int stage) {
        currentFishSize() = stage;
        if (gl->player)
            gl->player->setScale(stageScale(stage));
    }

    // One enemy at a fixed place, grown, standing still and touchable.
    FishSprite* placeEnemy(GameLayer* gl, int kind, int size, df::Point at, bool facingRight = false) {
        const int before = gl->enemyList->count();
        gl->create_enemy(kind, 1, 1, size, color_none, true, at);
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

    // The player facing right at p; a fish 10 units to its right overlaps its mouth.
    void placePlayer(GameLayer* gl, df::Point p) {
        gl->player->setPosition(p);
        gl->playerPos = p;
        gl->player->facingRight = true;
    }
};

} // namespace foodtest
