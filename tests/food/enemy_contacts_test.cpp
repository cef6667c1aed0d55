// The fish-against-fish check through the grid gives exactly what trying every pair gives, and the
// grid never leaves out a box that touches.
#include "engine/core/rand48.hpp"
#include "src/play/contact_grid.hpp"
#include "tests/support/play_fixture.hpp"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

using dftest::PlayFixture;

class EnemyContacts : public PlayFixture {
  protected:
    struct Outcome {
        std::vector<int> untouchable; // per list place
        std::vector<int> actions;     // running actions per list place (a bite, a swallow)
        bool operator==(const Outcome&) const = default;
    };

    // A crowded sea of `count` fish of every size (seeded), checked once one way or the other.
    Outcome crowdedSea(long seed, int count, float width, float height, bool allPairs) {
        GameLayer* gl = startPlay({.level = 12, .otherUnlocked = 2, .lives = 3});
        if (!gl)
            return {};
        gl->leaving = true; // the tick itself stays out of the way
        df::seedRand48(seed);
        const int kinds[4] = {enemy_parrot, enemy_angelFish, enemy_surgeonFish, enemy_orca};
        for (int i = 0; i < count; ++i) {
            const int size = int(df::rand48() % 4) + 1;
            const df::Point at(300 + float(df::rand48Real() * width), 200 + float(df::rand48Real() * height));
            FishSprite* f = placeEnemy(gl, kinds[size - 1], size, at, df::rand48() % 2 == 0);
            f->setScale(f->scale() * float(0.6 + df::rand48Real()));
            f->untouchable = df::rand48() % 8 == 0;
        }
        gl->enemyCheckAllPairs = allPairs;
        gl->checkEnemyContacts();
        Outcome out;
        for (int i = 0; i < gl->enemyList->count(); ++i) {
            auto* f = gl->enemyList->atAs<FishSprite>(i);
            out.untouchable.push_back(f->untouchable);
            out.actions.push_back(f->numberOfRunningActions());
        }
        return out;
    }
};

TEST_F(EnemyContacts, GridSwallowsTheSameFishAsEveryPair) {
    struct Case {
        long seed;
        int count;
        float width, height;
    };
    const Case cases[] = {
        {1, 40, 200, 120},   // packed: most mouths touch several fish, so the order decides
        {2, 120, 400, 250},  //
        {3, 260, 1200, 720}, // a whole sea past the cap
        {4, 30, 3000, 20},   // a thin line
        {5, 60, 10, 10},     // nearly one point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "seed " << c.seed << ", " << c.count << " fish");
        const Outcome pairs = crowdedSea(c.seed, c.count, c.width, c.height, true);
        const Outcome grid = crowdedSea(c.seed, c.count, c.width, c.height, false);
        ASSERT_EQ(pairs.untouchable.size(), std::size_t(c.count));
        const int swallowed = int(std::count(pairs.actions.begin(), pairs.actions.end(), 1));
        EXPECT_GT(swallowed, 0) << "nothing was swallowed: the case shows nothing";
        EXPECT_EQ(grid.untouchable, pairs.untouchable);
        EXPECT_EQ(grid.actions, pairs.actions);
    }
}

TEST(ContactGrid, CandidatesHoldEveryTouchingBoxInOrder) {
    df::seedRand48(11);
    const float inf = std::numeric_limits<float>::infinity();
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        const int n = 5 + int(df::rand48() % 200);
        std::vector<ContactGrid::Box> boxes;
        for (int i = 0; i < n; ++i) {
            ContactGrid::Box b{float(df::rand48Real() * 1500 - 150), float(df::rand48Real() * 900 - 90),
                               float(df::rand48Real() * 80), float(df::rand48Real() * 60)};
            if (i % 37 == 5)
                b.halfW = -b.halfW; // a mirrored scale
            if (i % 53 == 7)
                b.x = inf;
            if (i % 61 == 3)
                b.halfH = 2000; // covers everything
            boxes.push_back(b);
        }
        ContactGrid grid;
        grid.reset(n);
        for (int i = 0; i < n; ++i)
            if (i % 9 != 4) // a place with no fish
                grid.add(i, boxes[std::size_t(i)]);
        grid.build();
        for (int q = 0; q < n; ++q) {
            const ContactGrid::Box& query = boxes[std::size_t(q)];
            const std::vector<int>& got = grid.candidates(query);
            EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
            EXPECT_EQ(std::adjacent_find(got.begin(), got.end()), got.end());
            for (int i = 0; i < n; ++i) {
                const ContactGrid::Box& b = boxes[std::size_t(i)];
                // Touching, with the whole-unit rounding the contact test allows.
                const bool touches =
                    std::fabs(query.x - b.x) < std::fabs(query.halfW) + std::fabs(b.halfW) + 1 &&
                    std::fabs(query.y - b.y) < std::fabs(query.halfH) + std::fabs(b.halfH) + 1;
                const bool listed = std::binary_search(got.begin(), got.end(), i);
                if (i % 9 == 4) {
                    EXPECT_FALSE(listed) << "place " << i << " was never added";
                } else if (touches || !std::isfinite(b.x)) {
                    EXPECT_TRUE(listed) << "box " << i << " touches query " << q;
                }
            }
        }
    }
}

} // namespace
