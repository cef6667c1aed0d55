// The fish-kind table against the generated pack and against what play shows of each kind.
#include "src/fish/fish_kinds.hpp"
#include "src/menus/menu_fish.hpp"
#include "src/play/game_layer.hpp"
#include "tests/support/play_fixture.hpp"
#include <set>
#include <string>

namespace {

using KindTableTest = dftest::PlayFixture;

// Every kind's swim and bite frames are in the atlas its row names, in both campaigns, and no two
// kinds share an atlas (each has its own batch in play).
TEST_F(KindTableTest, EveryKindsFramesAreInItsOwnAtlas) {
    // A repeated atlas makes insert return false. Together with the range check from 1 to
    // kFishKindCount, this means the kinds use each atlas number exactly once, so a new kind needs
    // a new atlas number.
    std::set<int> atlases;
    for (int kind = 0; kind < kFishKindCount; ++kind) {
        const FishKind& row = kFishKinds[kind];
        SCOPED_TRACE(row.art);
        EXPECT_TRUE(atlases.insert(row.atlas).second) << "atlas " << row.atlas << " twice";
        EXPECT_GE(row.atlas, 1);
        EXPECT_LE(row.atlas, kFishKindCount);
        for (bool second : {false, true}) {
            df::SpriteFrameCache& cache = sm().frameCache();
            // Empties the cache before each sheet, so a frame found below can only come from the
            // sheet just loaded. Without this, frames left by an earlier kind could hide a row
            // that names the wrong atlas.
            cache.removeAll();
            ASSERT_TRUE(cache.addFramesFromFile(fishAtlasFile(row.atlas, second, ".plist")));
            for (int frame = 1; frame <= 12; ++frame)
                EXPECT_TRUE(cache.hasFrame(fishArt(row, second) + std::to_string(frame) + ".png")) << frame;
        }
    }
    EXPECT_TRUE(missing().empty());
}

// Size class and kind decide together: a tuna bites at class 3 but not at class 4, where its scale
// is 2.0, while a brine shrimp stays at 1.0 in both classes tried. The last two rows sit just
// outside the table, at -1 and kFishKindCount; they must not bite, and at class 2 they get 0.7,
// the same scale as a surgeon fish.
TEST(KindTable, BitesAndScalesByKindAndSizeClass) {
    struct Case {
        int kind, sizeClass;
        bool bites;
        float scale;
    };
    const Case cases[] = {
        {enemy_brineShrimp, 2, false, 1.0f},
        {enemy_brineShrimp, 4, false, 1.0f},
        {enemy_surgeonFish, 1, false, 0.35f},
        {enemy_surgeonFish, 2, true, 0.7f},
        {enemy_tuna, 3, true, 1.05f},
        {enemy_tuna, 4, false, 2.0f},
        {enemy_barracuda, 4, true, 2.0f},
        {enemy_marlin, 4, true, 2.0f},
        {enemy_orca, 4, true, 2.0f},
        {enemy_shark, 4, true, 2.0f},
        {enemy_angler, 4, false, 2.0f},
        {enemy_lion, 0, false, 1.0f},
        {-1, 2, false, 0.7f},
        {kFishKindCount, 2, false, 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " size " + std::to_string(c.sizeClass));
        EXPECT_EQ(fishBitesAt(c.kind, c.sizeClass), c.bites);
        EXPECT_FLOAT_EQ(fishTargetScale(c.kind, c.sizeClass), c.scale);
    }
}

// fish_type 1..5 picks the player's fish; play shows it from that kind's batch and art.
TEST_F(KindTableTest, ThePlayersFishComesFromItsKindsRow) {
    // Indexed by type - 1, so it needs one entry per player fish in type order: type 3 reads entry
    // 2, "angler".
    const char* expected[] = {"angelFish", "lion", "angler", "JohnDory", "orca"};
    EXPECT_EQ(playerFishKind(0), nullptr);
    EXPECT_EQ(playerFishKind(kPlayerFishCount + 1), nullptr);
    for (int type = 1; type <= kPlayerFishCount; ++type) {
        SCOPED_TRACE(type);
        ASSERT_NE(playerFishKind(type), nullptr);
        EXPECT_STREQ(playerFishKind(type)->art, expected[type - 1]);
        // The type has to be in the state before the layer is created from it, since the player's
        // fish is already there to check when run returns.
        testState().playerFish = type;
        GameLayer* layer = run(GameLayer::create(testState()));
        ASSERT_NE(layer->player, nullptr);
        EXPECT_EQ(layer->player->parent(), layer->fishBatchOfAtlas(playerFishKind(type)->atlas).get());
        ASSERT_NE(layer->player->displayFrame(), nullptr);
        EXPECT_EQ(layer->player->displayFrame()->name(), std::string(expected[type - 1]) + "1.png");
    }
}

} // namespace

namespace {

// The play fish and the menu's fish take the same cruise step in each direction.
TEST_F(KindTableTest, PlayAndMenuFishSwimAlike) {
    // Offsets are for a speed of 2. A diagonal moves the full speed on both axes, so dir_upRight
    // takes (100, 50) to (102, 52). dir_stay and the unknown direction 7 leave both position and
    // facing as they were.
    struct Case {
        int direction;
        float dx, dy;
        bool facingRight;
    };
    const Case cases[] = {
        {dir_left, -2, 0, false}, {dir_upLeft, -2, 2, false}, {dir_downLeft, -2, -2, false},
        {dir_right, 2, 0, true},  {dir_upRight, 2, 2, true},  {dir_downRight, 2, -2, true},
        {dir_stay, 0, 0, false},  {7, 0, 0, false},
    };
    sm().frameCache().addFramesFromFile("fish/fish13.plist");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        FishSprite* play =
            FishSprite::createFish(sm().frameCache().frame("tuna1.png"), testState().shengHuaCampaign != 0);
        MenuFish* menu = MenuFish::createFish(sm().frameCache().frame("tuna1.png"), testState());
        ASSERT_TRUE(play && menu);
        for (df::Sprite* s : {static_cast<df::Sprite*>(play), static_cast<df::Sprite*>(menu)})
            s->setPosition(100, 50);
        // Overwrites what creation chose, because a new play fish starts with a random direction.
        // Both fish must enter the step with equal values for their results to be comparable.
        play->speed = menu->speed = 2;
        play->facingRight = menu->facingRight = false;
        play->direction = menu->direction = c.direction;
        play->cruiseStep();
        menu->cruiseStep();
        for (df::Sprite* s : {static_cast<df::Sprite*>(play), static_cast<df::Sprite*>(menu)})
            EXPECT_EQ(s->position(), df::Point(100 + c.dx, 50 + c.dy));
        EXPECT_EQ(play->facingRight, c.facingRight);
        EXPECT_EQ(menu->facingRight, c.facingRight);
    }
}

} // namespace
