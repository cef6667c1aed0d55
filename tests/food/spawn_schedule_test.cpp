// What the spawn schedule releases, second by second, against a model written from the level tables.
#include "engine/core/rand48.hpp"
#include "src/play/bubble.hpp"
#include "tests/support/play_fixture.hpp"
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

namespace {

using dftest::PlayOptions;

// Short names for the enemy constants, so a table row fits on one line. The values are the game's
// own, and being an unscoped enum they convert to int and compare directly with fish->kind.
enum {
    Shrimp = enemy_brineShrimp,
    Surgeon = enemy_surgeonFish,
    Lion = enemy_lion,
    Angler = enemy_angler,
    Puffer = enemy_pufferFish,
    Barracuda = enemy_barracuda,
    Angel = enemy_angelFish,
    Dory = enemy_JohnDory,
    Marlin = enemy_marlin,
    Orca = enemy_orca,
    Parrot = enemy_parrot,
    Shark = enemy_shark,
    Tuna = enemy_tuna
};
constexpr int None = color_none, Yellow = color_yellow, Cyan = color_cyan;

// One cell of the level table: the kind, its colour, and the player fish that sees another kind.
struct Cell {
    // The -1 lets a quiet level keep the kind and colour chosen earlier, so it must stay distinct
    // from every real kind; the model skips a cell when kind is below 0.
    int kind = -1; // -1: no wave, kind and colour unchanged
    int color = None;
    // 0 means no alternative. Player fish are numbered from 1, so kindFor never matches a plain
    // cell and returns its kind; passing 0 as fishType would wrongly pick altKind.
    int altFishType = 0;
    int altKind = 0;
    int kindFor(int fishType) const { return altFishType == fishType ? altKind : kind; }
};
Cell c(int kind, int color = None) {
    return {kind, color};
}
// The four paired helpers each tie one player fish to one swapped kind. Here player fish 1 meets
// Lion where the others meet Angel; the colour is the same for both.
Cell angelLion(int color = None) {
    return {Angel, color, 1, Lion};
}
Cell lionAngler(int color = None) {
    return {Lion, color, 2, Angler};
}
Cell anglerDory(int color = None) {
    return {Angler, color, 3, Dory};
}
Cell doryOrca(int color = None) {
    return {Dory, color, 4, Orca};
}
const Cell none{};

struct Row {
    Cell small, medium, large;
};

// Row n - 1 belongs to level n, and both campaigns read the same forty rows. Rows are found by
// position alone, so inserting or dropping one shifts every later level. The rows with two empty
// cells must stay at the levels that quiet() lists.
const std::vector<Row>& table() {
    static const std::vector<Row> rows = {
        {c(Shrimp), c(Parrot), doryOrca()},
        {c(Shrimp), none, none},
        {c(Shrimp), c(Parrot), doryOrca()},
        {c(Shrimp), c(Parrot, Yellow), doryOrca(Yellow)},
        {c(Surgeon), doryOrca(), c(Marlin)},
        {c(Surgeon), doryOrca(), c(Marlin)},
        {c(Surgeon, Cyan), doryOrca(), c(Marlin, Yellow)},
        {c(Surgeon, Yellow), doryOrca(Yellow), c(Marlin, Cyan)},
        {angelLion(), c(Marlin), anglerDory()},
        {angelLion(), none, none},
        {angelLion(), c(Marlin, Yellow), anglerDory()},
        {angelLion(), c(Marlin, Cyan), anglerDory()},
        {c(Puffer), anglerDory(), c(Tuna)},
        {c(Puffer, Yellow), anglerDory(), c(Tuna)},
        {c(Puffer), anglerDory(), c(Tuna)},
        {c(Puffer, Cyan), anglerDory(), c(Tuna, Yellow)},
        {lionAngler(), c(Tuna), c(Parrot)},
        {lionAngler(), none, none},
        {lionAngler(), c(Tuna), c(Parrot)},
        {lionAngler(), c(Tuna, Yellow), c(Parrot, Yellow)},
        {c(Tuna), lionAngler(), angelLion()},
        {c(Tuna), lionAngler(), angelLion()},
        {c(Tuna), lionAngler(), angelLion()},
        {c(Tuna, Yellow), lionAngler(), angelLion()},
        {anglerDory(), c(Puffer, Yellow), lionAngler()},
        {anglerDory(), none, none},
        {anglerDory(), c(Puffer), lionAngler()},
        {anglerDory(), c(Puffer, Cyan), lionAngler()},
        {c(Marlin), angelLion(), c(Surgeon)},
        {c(Marlin), angelLion(), c(Surgeon)},
        {c(Marlin, Yellow), angelLion(), c(Surgeon, Cyan)},
        {c(Marlin, Cyan), angelLion(), c(Surgeon, Yellow)},
        {doryOrca(), c(Surgeon), c(Puffer, Yellow)},
        {doryOrca(), none, none},
        {doryOrca(), c(Surgeon, Cyan), c(Puffer)},
        {doryOrca(Yellow), c(Surgeon, Yellow), c(Puffer, Cyan)},
        {c(Parrot), c(Barracuda), c(Marlin)},
        {c(Parrot), c(Barracuda), c(Marlin, Yellow)},
        {c(Parrot), c(Barracuda), c(Marlin, Cyan)},
        {c(Parrot, Yellow), c(Barracuda, Yellow), c(Orca, Yellow)},
    };
    return rows;
}

// These levels release small schools but no medium, large or huge fish. The tests also expect a
// clock here and a bubble of kind 4 at trickle step 10.
bool quiet(int lv) {
    return lv == 2 || lv == 10 || lv == 18 || lv == 26 || lv == 34;
}
// Most fish of a size class that may be alive before another is held back, while the player's
// stage is still low for that class. Level 10 gives 3, level 11 gives 4 and level 35 gives 7. At
// higher stages the callers use a fixed 7 instead.
int bandCap(int lv) {
    return lv <= 10 ? 3 : lv <= 18 ? 4 : lv <= 26 ? 5 : lv <= 34 ? 6 : 7;
}

// (kind, size class, colour) -> how many, released in one second.
using Releases = std::map<std::tuple<int, int, int>, int>;

// Turns a release map into text for failure messages; an empty map gives an empty string.
std::string describe(const Releases& r) {
    std::ostringstream out;
    for (const auto& [key, n] : r)
        out << n << "x(kind " << std::get<0>(key) << ", size " << std::get<1>(key) << ", colour "
            << std::get<2>(key) << ") ";
    return out.str();
}

// The schedule as the tables state it, fed with the live bubble count of each second.
class ScheduleModel {
  public:
    // Level, stage, player fish and skill are fixed for the model's whole life, so the game it is
    // compared with must not change stage or skill midway.
    ScheduleModel(int lv, int stage, int fishType, bool growthSkill)
        : m_lv(lv), m_stage(stage), m_fishType(fishType), m_growthSkill(growthSkill) {}

    // Advances the model by one second and must be called once per spawnTick, in step with it. The
    // trickle goes first and its shrimp counts at once, so with 65 fish alive a shrimp makes 66
    // and the wave step is skipped in that same second. Nothing lowers the counts: the model
    // assumes that no fish dies.
    Releases second(int bubblesAlive) {
        Releases out;
        // Books a release in the result and in both counts together, so the caps below see it at
        // once. Sizes run from 1 to 4 and are stored from index 0. Adding with += merges equal
        // releases of one second.
        auto release = [&](int kind, int size, int color, int n) {
            out[{kind, size, color}] += n;
            m_alive += n;
            m_bySize[size - 1] += n;
        };
        // Past either limit the trickle keeps its step instead of starting over, so it later goes
        // on with the next one.
        if (m_alive <= 65 && bubblesAlive <= 5) {
            ++m_trickle;
            // Indexed by trickle step, with 0 for steps without a shrimp. Level 25 gets one at
            // steps 10, 12 and 14, but not at 16, which needs level 26. The figures repeat
            // shrimpFrom in kTrickleRows, so change both together.
            const int shrimpFrom[23] = {0,  0, 0,  0, 0,  0, 0,  0, 0,  0, 20, 0,
                                        22, 0, 24, 0, 26, 0, 28, 0, 30, 0, 32};
            if (shrimpFrom[m_trickle] && m_lv >= shrimpFrom[m_trickle])
                release(Shrimp, 1, color_green, 1);
            // The reset comes after the lookup, so step 22 still gives its shrimp and the next
            // second is step 1.
            if (m_trickle == 22)
                m_trickle = 0;
        }
        // Checks the count again because the trickle may just have raised it. Returning before the
        // step below keeps the wave's place in its cycle.
        if (m_alive > 65)
            return out;
        ++m_wave;
        // A level outside 1 to 40 has no row; the waves then keep the kinds and colours they
        // already hold.
        const Row* row = m_lv >= 1 && m_lv <= 40 ? &table()[m_lv - 1] : nullptr;
        auto take = [&](const Cell& cell, int& kind, int& color) {
            if (cell.kind < 0)
                return;
            kind = cell.kindFor(m_fishType);
            color = cell.color;
        };
        // The wave cycle lasts six seconds: small fish at step 1, medium at 3, large at 5, huge at
        // 6, and nothing at 2 and 4. A school of eight small fish has no cap of its own, just the
        // limit on all fish.
        if (m_wave == 1) {
            if (row)
                take(row->small, m_small, m_smallColor);
            release(m_small, 1, m_smallColor, 8);
        } else if (m_wave == 3) {
            if (row)
                take(row->medium, m_medium, m_mediumColor);
            // The cap is compared before the release, so it can be overshot: at stage 2, six
            // medium fish still allow three more and end at nine. At stage 1 they come singly, up
            // to the level's cap.
            const int n = m_stage >= 2 ? 3 : 1, cap = m_stage >= 2 ? 7 : bandCap(m_lv);
            if (m_bySize[1] < cap && !quiet(m_lv))
                release(m_medium, 2, m_mediumColor, n);
        } else if (m_wave == 5) {
            if (row)
                take(row->large, m_large, m_largeColor);
            // Large fish lag one stage behind the medium ones: none at stage 1, singles up to the
            // level's cap at stage 2, threes at stage 3. The growth skill stops them altogether.
            const int n = m_stage >= 3 ? 3 : 1, cap = m_stage >= 3 ? 7 : bandCap(m_lv);
            if (m_stage >= 2 && m_bySize[2] < cap && !quiet(m_lv) && !m_growthSkill)
                release(m_large, 3, m_largeColor, n);
        } else if (m_wave == 6) {
            // The huge kind goes by level band, not by the table. The gaps at 18, 26 and 34 are
            // quiet levels, which the condition below rules out anyway, as it does levels under
            // 11.
            if (m_lv >= 11 && m_lv <= 17)
                m_huge = Barracuda, m_hugeColor = None;
            if (m_lv >= 19 && m_lv <= 25)
                m_huge = Marlin, m_hugeColor = Yellow;
            if (m_lv >= 27 && m_lv <= 33)
                m_huge = Orca, m_hugeColor = None;
            if (m_lv >= 35 && m_lv <= 40)
                m_huge = Shark, m_hugeColor = None;
            // One huge fish at a time: while it lives, step 6 passes without a release, and the
            // next chance comes six seconds later.
            if (m_lv >= 11 && m_stage >= 3 && m_bySize[3] <= 0 && m_lv != 18 && m_lv != 26 && m_lv != 34 &&
                !m_growthSkill)
                release(m_huge, 4, m_hugeColor, 1);
            m_wave = 0;
        }
        return out;
    }
    int alive() const { return m_alive; }

  private:
    int m_lv, m_stage, m_fishType;
    bool m_growthSkill;
    int m_alive = 0, m_bySize[4] = {0, 0, 0, 0};
    int m_trickle = 0, m_wave = 0;
    // Kinds and colours outlive the cycle, so a table cell without a wave leaves the last values
    // in place.
    int m_small = 0, m_smallColor = 0, m_medium = 0, m_mediumColor = 0, m_large = 0, m_largeColor = 0;
    int m_huge = 0, m_hugeColor = 0;
};

// The colour a fish sprite should show once its tint action has finished. Anything outside the six
// listed, color_none included, means white.
df::Color3B tintOf(int color) {
    switch (color) {
    case color_red:
        return {255, 0, 0};
    case color_green:
        return {0, 255, 0};
    case color_blue:
        return {0, 0, 255};
    case color_yellow:
        return {255, 255, 0};
    case color_magenta:
        return {255, 0, 255};
    case color_cyan:
        return {0, 255, 255};
    default:
        return {255, 255, 255};
    }
}

struct Case {
    bool shenghua;
    int level, stage, fishType;
    bool growthSkill;
};

class SpawnSchedule : public dftest::PlayFixture {
  protected:
    // Plays the first sixty seconds of `c` against the model of the tables.
    void playSixtySeconds(const Case& c) {
        // A fixed seed before each game makes random draws from this generator repeat, so a
        // failing case can be run again with the same fish.
        df::seedRand48(1);
        GameLayer* gl = startPlay(
            {.campaign = c.shenghua, .level = c.level, .fish = c.fishType, .otherUnlocked = 2, .lives = 3});
        ASSERT_NE(gl, nullptr);
        setStage(gl, c.stage);
        gl->skills.growthSkillActive = c.growthSkill ? 1 : 0;
        ScheduleModel model(c.level, c.stage, c.fishType, c.growthSkill);
        // Fish are told apart by address: an insert that succeeds marks one released this second.
        // This relies on no fish leaving the list during the sixty seconds, which the count check
        // against the model would reveal.
        std::set<const df::Object*> seen;
        std::map<const df::Object*, int> expectedColor;
        for (int s = 1; s <= 60; ++s) {
            SCOPED_TRACE(::testing::Message() << "second " << s);
            // The bubble count must be read before spawnTick, which can add a bubble itself. Taken
            // afterwards, a sixth bubble would make the model hold the trickle one second too
            // early.
            const Releases expected = model.second(gl->bubbleList->count());
            const int signsBefore = gl->dangerSignList->count();
            // The tick is called by hand with no frames in between, so the schedule moves on a
            // second while the fish stay where they were put.
            gl->spawnTick(1.0f);
            Releases got;
            int hugeSide = 0;
            for (int i = 0; i < gl->enemyList->count(); ++i) {
                auto* fish = gl->enemyList->atAs<FishSprite>(i);
                if (!seen.insert(fish).second)
                    continue;
                // The tint comes by a short action; the colour it will reach is the layer's wave colour.
                const int color = fish->sizeClass == 1 && fish->kind == Shrimp &&
                                          gl->enemyColor == color_green &&
                                          expected.count({Shrimp, 1, color_green})
                                      ? color_green
                                  : fish->sizeClass == 1 ? gl->smallColor
                                  : fish->sizeClass == 2 ? gl->mediumColor
                                  : fish->sizeClass == 3 ? gl->largeColor
                                                         : gl->hugeColor;
                // The colour in the key comes from the layer, as the sprite is not tinted yet. A
                // size 1 shrimp counts as the trickle's when the layer's last colour is green and
                // the model expects a green one now; otherwise each fish takes its size class's
                // wave colour. On levels 1 to 4 shrimp are the school itself and take smallColor.
                got[{fish->kind, fish->sizeClass, color}] += 1;
                expectedColor[fish] = color;
                // The side is read from where the fish waits outside the world: 3 left, 2 below, 4
                // right, and 1, above, when none of those holds. 0 means that no huge fish came
                // this second.
                if (fish->sizeClass == 4)
                    hugeSide = fish->x() < 0                     ? 3
                               : fish->y() < 0                   ? 2
                               : fish->x() > gl->worldSize.width ? 4
                                                                 : 1;
            }
            EXPECT_EQ(got, expected) << "expected " << describe(expected) << "got " << describe(got);
            EXPECT_EQ(gl->enemyList->count(), model.alive());
            const int signs = gl->dangerSignList->count() - signsBefore;
            EXPECT_EQ(signs, hugeSide ? 1 : 0) << "a danger sign goes with each huge fish and only then";
            if (hugeSide && signs == 1) {
                auto* sign = static_cast<df::Node*>(gl->dangerSignList->last());
                const float sw = sign->contentSize().width, sh = sign->contentSize().height;
                // Indexed by hugeSide, so entry 0 is just a filler. The sign lies half its size in
                // from the edge the fish comes from: one 100 wide on side 4 has x = 800 - 50 =
                // 750.
                const df::Point want[5] = {{},
                                           {(800 - sw) / 2, 480 - sh / 2},
                                           {(800 - sw) / 2, sh / 2},
                                           {sw / 2, (480 - sh) / 2},
                                           {800 - sw / 2, (480 - sh) / 2}};
                EXPECT_EQ(sign->position(), want[hugeSide]) << "side " << hugeSide;
            }
        }
        // One frame lets the 0.01 s tints land.
        frames(1);
        // The frame just run may have brought fish of its own; they have no recorded colour and
        // are passed over.
        for (int i = 0; i < gl->enemyList->count(); ++i) {
            auto* fish = gl->enemyList->atAs<FishSprite>(i);
            auto it = expectedColor.find(fish);
            if (it == expectedColor.end())
                continue;
            const df::Color3B want = tintOf(it->second);
            EXPECT_EQ(fish->color(), want) << "kind " << fish->kind << " size " << fish->sizeClass;
        }
    }
};

TEST_F(SpawnSchedule, FirstSixtySecondsMatchTheLevelTables) {
    // The picks cover levels on both sides of the band limits, quiet levels at high stages, player
    // fish with and without a swapped kind, and one game with the growth skill. A fatal failure
    // leaves playSixtySeconds alone, so the later cases still run.
    const Case cases[] = {
        {false, 1, 1, 1, false},  {false, 2, 3, 1, false},  {false, 4, 2, 4, false},
        {false, 9, 1, 1, false},  {false, 12, 3, 3, false}, {false, 18, 3, 2, false},
        {false, 20, 3, 2, false}, {false, 20, 3, 5, true},  {false, 25, 2, 3, false},
        {false, 26, 3, 1, false}, {false, 31, 3, 5, false}, {false, 36, 2, 4, false},
        {false, 40, 3, 1, false}, {true, 1, 1, 2, false},   {true, 13, 3, 3, false},
        {true, 24, 3, 1, false},  {true, 34, 1, 5, false},  {true, 39, 3, 4, false},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (cs.shenghua ? "ShengHua" : "normal") << " level " << cs.level << " stage "
                     << cs.stage << " fish " << cs.fishType << (cs.growthSkill ? " growth skill" : ""));
        playSixtySeconds(cs);
    }
}

// The trickle's rows as the rules give them, each thing by the level it starts from (0: never).
struct TrickleRow {
    int step;
    // Kind 0 stands for no bubble at this step.
    int bubbleKind, bubbleFrom; // the clock bubble (kind 4) comes on quiet levels only
    int mineFrom;
    // Levels at or above mineFrom that still get no mine at this step.
    std::set<int> mineExcept;
    int shrimpFrom;
};
// Read the third row as step 14: a bubble of kind 3 from level 13, a mine from level 16 except on
// 18, 26 and 34, and a green shrimp from level 24. Steps not listed must bring nothing.
const TrickleRow kTrickleRows[] = {
    {10, 4, 1, 0, {}, 20},         {12, 1, 3, 0, {}, 22},     {14, 3, 13, 16, {18, 26, 34}, 24},
    {16, 6, 15, 19, {26, 34}, 26}, {18, 5, 14, 27, {34}, 28}, {20, 2, 5, 31, {34}, 30},
    {22, 0, 0, 0, {}, 32},
};

// The player fish that see another kind somewhere in a level's row, and one that sees none.
std::set<int> fishTypesFor(int lv) {
    const Row& row = table()[std::size_t(lv - 1)];
    std::set<int> out;
    for (const Cell* cell : {&row.small, &row.medium, &row.large})
        if (cell->altFishType)
            out.insert(cell->altFishType);
    // Adds the lowest player fish without a swap in this row, to cover the plain kinds too. Level
    // 9 swaps for fish 1 and 3, so fish 2 joins them and the result is {1, 2, 3}.
    for (int f = 1; f <= 5; ++f)
        if (!out.count(f)) {
            out.insert(f);
            break;
        }
    return out;
}

// All 80 levels, so no row can drift alone: the clock, one whole trickle cycle (bubble kinds,
// mines and green shrimp), and a minute of waves at each size stage for each player fish that
// changes a kind in the row (kinds, colours, counts, the caps by size and level, the huge fish).
// One test per campaign, so the two run side by side.
class SpawnScheduleRows : public SpawnSchedule, public ::testing::WithParamInterface<bool> {};

// Long on purpose: every kind of the row is checked on the same game, second by second.
TEST_P(SpawnScheduleRows, EveryLevelOfTheCampaignFollowsItsRow) {
    const bool shenghua = GetParam();
    for (int lv = 1; lv <= 40; ++lv) {
        SCOPED_TRACE(::testing::Message() << (shenghua ? "ShengHua" : "normal") << " level " << lv);
        GameLayer* gl = startPlay({.campaign = shenghua, .level = lv, .otherUnlocked = 2, .lives = 3});
        ASSERT_NE(gl, nullptr);
        EXPECT_EQ(gl->hud.clockLabel != nullptr, quiet(lv)) << "a clock on timed levels only";
        EXPECT_EQ(gl->isScheduled("ShiZhong_time_djs"), quiet(lv));
        setStage(gl, 1);
        // At stage 1 the waves release only at seconds 1, 3, 7, 9, 13, 15, 19 and 21, so
        // every fish that comes at an even second from 10 on is the trickle's.
        std::map<int, int> bubbleAt, minesAt, shrimpAt;
        for (int second = 1; second <= 22; ++second) {
            const int fish = gl->enemyList->count(), mines = gl->mineList->count();
            gl->spawnTick(1.0f);
            // The layer sets its counter back to 0 at the end of step 22, so a 0 read after the
            // tick means 22.
            const int step = gl->trickleTick == 0 ? 22 : gl->trickleTick;
            ASSERT_EQ(step, second) << "no bubble or fish held the trickle";
            if (gl->bubbleList->count() > 0) {
                EXPECT_EQ(gl->bubbleList->count(), 1);
                bubbleAt[step] = gl->bubbleList->atAs<Bubble>(0)->bubbleKind;
                // Bubbles are cleared each second because six alive would hold the trickle; on
                // quiet levels from 15 on that would happen after step 20 and the last step would
                // go unchecked.
                while (gl->bubbleList->count() > 0)
                    gl->bubbleList->removeAt(0);
            }
            if (gl->mineList->count() != mines)
                minesAt[step] = gl->mineList->count() - mines;
            if (step >= 10 && step % 2 == 0 && gl->enemyList->count() != fish) {
                shrimpAt[step] = gl->enemyList->count() - fish;
                EXPECT_EQ(gl->enemyList->atAs<FishSprite>(gl->enemyList->count() - 1)->kind, Shrimp);
                EXPECT_EQ(gl->enemyColor, color_green);
            }
        }
        std::map<int, int> wantBubble, wantMines, wantShrimp;
        for (const TrickleRow& r : kTrickleRows) {
            // The clock bubble needs a quiet level as well as its starting level, so its starting
            // level of 1 is not enough on its own.
            if (r.bubbleKind && lv >= r.bubbleFrom && (r.bubbleKind != 4 || quiet(lv)))
                wantBubble[r.step] = r.bubbleKind;
            if (r.mineFrom && lv >= r.mineFrom && !r.mineExcept.count(lv))
                wantMines[r.step] = 1;
            if (lv >= r.shrimpFrom)
                wantShrimp[r.step] = 1;
        }
        EXPECT_EQ(bubbleAt, wantBubble) << "bubble kinds by trickle step";
        EXPECT_EQ(minesAt, wantMines) << "mines by trickle step";
        EXPECT_EQ(shrimpAt, wantShrimp) << "green shrimp by trickle step";

        // The caps by size, stage and level, each at the count just below it and at it: a fresh
        // layer, whose 65-fish limit a minute of schools would reach before the higher caps.
        gl = startPlay({.campaign = shenghua, .level = lv, .otherUnlocked = 2, .lives = 3});
        ASSERT_NE(gl, nullptr);
        for (int stage = 1; stage <= 3; ++stage) {
            setStage(gl, stage);
            struct Wave {
                // stepBefore is the wave counter to set so that the next tick performs the wanted
                // step: 2 leads to the medium wave at 3, 4 to the large at 5, and 5 to the huge at
                // 6.
                int size, stepBefore, cap, count;
                bool allowed;
            };
            const Wave waves[] = {
                {2, 2, stage >= 2 ? 7 : bandCap(lv), stage >= 2 ? 3 : 1, !quiet(lv)},
                {3, 4, stage >= 3 ? 7 : bandCap(lv), stage >= 3 ? 3 : 1, stage >= 2 && !quiet(lv)},
                {4, 5, 1, 1, lv >= 11 && stage >= 3 && !quiet(lv)},
            };
            for (const Wave& w : waves)
                for (int alive : {w.cap - 1, w.cap}) {
                    SCOPED_TRACE(::testing::Message()
                                 << "stage " << stage << ", " << alive << " of size " << w.size << " alive");
                    // The layer's counts are written directly, so each cap is tried without
                    // placing fish. The other classes go to 0, and whatever the last round left is
                    // wiped.
                    for (int& n : gl->enemyCountBySize)
                        n = 0;
                    gl->enemyCountBySize[w.size - 1] = alive;
                    gl->waveTick = w.stepBefore;
                    gl->trickleTick = 0; // its next step does nothing
                    const int before = gl->enemyList->count();
                    gl->spawnTick(1.0f);
                    const int released = gl->enemyList->count() - before;
                    // On level 1 at stage 1 the medium cap is 3: with two alive one fish comes,
                    // with three alive none.
                    EXPECT_EQ(released, w.allowed && alive < w.cap ? w.count : 0);
                    // New fish go to the end of the list, so those of this tick start at index
                    // before.
                    for (int k = 0; k < released; ++k)
                        EXPECT_EQ(gl->enemyList->atAs<FishSprite>(before + k)->sizeClass, w.size);
                    // Old fish are dropped from the front to keep the list well under 66, where
                    // the general limit would stop the waves and hide the caps.
                    while (gl->enemyList->count() > 30)
                        gl->enemyList->removeAt(0);
                }
        }

        for (int stage = 1; stage <= 3; ++stage)
            for (int fishType : fishTypesFor(lv)) {
                SCOPED_TRACE(::testing::Message() << "stage " << stage << " fish " << fishType);
                playSixtySeconds({shenghua, lv, stage, fishType, false});
            }
        // Fish 5 has no swapped kind in any row, and stage 3 would allow large and huge fish, so
        // the skill alone must hold them back.
        SCOPED_TRACE("growth skill at stage 3");
        playSixtySeconds({shenghua, lv, 3, 5, true});
    }
}

// Bool() gives false and true, hence one run per campaign, and the lambda names them normal and
// ShengHua in the test output.
INSTANTIATE_TEST_SUITE_P(Campaigns, SpawnScheduleRows, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ShengHua" : "normal");
                         });

// The caps hold while 66 fish live; the first second with fewer resumes both cycles where they were.
TEST_F(SpawnSchedule, SixtySixEnemiesStopBothCycles) {
    GameLayer* gl = startPlay({.level = 25, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    setStage(gl, 1);
    // Step 9 puts the trickle just before its first shrimp step, so a tick that wrongly gets
    // through shows up in both the counter and the fish count.
    gl->trickleTick = 9;
    gl->waveTick = 0;
    for (int i = 0; i < 66; ++i)
        placeEnemy(gl, Parrot, 1, {600, 600});
    gl->spawnTick(1.0f);
    EXPECT_EQ(gl->trickleTick, 9);
    EXPECT_EQ(gl->waveTick, 0);
    EXPECT_EQ(gl->enemyList->count(), 66);
    // At 65, level 25's trickle step 10 brings a green shrimp; the wave step counts afresh and sees 66.
    gl->enemyList->removeAt(0);
    gl->spawnTick(1.0f);
    EXPECT_EQ(gl->trickleTick, 10);
    EXPECT_EQ(gl->waveTick, 0);
    EXPECT_EQ(gl->enemyList->count(), 66);
    EXPECT_EQ(gl->enemyColor, color_green);
    // Two go because the count stands at 66 again. With 64 left, trickle step 11 brings no fish
    // and wave step 1 adds its eight.
    gl->enemyList->removeAt(0);
    gl->enemyList->removeAt(0);
    gl->spawnTick(1.0f);
    EXPECT_EQ(gl->trickleTick, 11);
    EXPECT_EQ(gl->waveTick, 1);
    EXPECT_EQ(gl->enemyList->count(), 64 + 8);
}

TEST_F(SpawnSchedule, StunPausesWavesButNotTheTrickle) {
    GameLayer* gl = startPlay({.level = 25, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    // Any value but 0 means that a stun is running, and the wave counter then stands still.
    gl->stunTick = 3;
    gl->spawnTick(1.0f);
    EXPECT_EQ(gl->waveTick, 0);
    EXPECT_EQ(gl->trickleTick, 1);
    // 151 ticks of the release timer free every fish and the waves go on from where they stood.
    FishSprite* frozen = placeEnemy(gl, Parrot, 1, {600, 600});
    frozen->state = state_stunned;
    gl->stunTick = 0;
    // The 150th tick must still leave the fish stunned; the next one frees it and sets the counter
    // to 0, which lets the waves move again.
    for (int i = 0; i < 150; ++i)
        gl->stunHoldTick(1 / 30.f);
    EXPECT_EQ(frozen->state, state_stunned);
    EXPECT_EQ(gl->stunTick, 150);
    gl->stunHoldTick(1 / 30.f);
    EXPECT_EQ(frozen->state, state_cruise);
    EXPECT_EQ(gl->stunTick, 0);
    gl->spawnTick(1.0f);
    EXPECT_EQ(gl->waveTick, 1);
}

// Through the real tick: the schedule starts after the 31-tick drop-in and a school comes every 6 s.
TEST_F(SpawnSchedule, SchoolsComeEverySixSecondsAfterTheDropIn) {
    GameLayer* gl = startPlay({.level = 1, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    const auto start = sm().frameCount();
    std::vector<std::uint64_t> schoolFrames;
    int lastCount = 0;
    std::set<const df::Object*> seen;
    // Every fish seen is held, so an eaten fish's memory cannot come back as a new fish's address.
    std::vector<df::Ref<df::Object>> held;
    // The frame limit keeps the loop from running forever if no school comes. The third is due at
    // frame 124 + 2 * 360 = 844, well inside 1200.
    while (schoolFrames.size() < 3 && sm().frameCount() - start < 1200) {
        frames(1);
        int fresh = 0;
        for (int i = 0; i < gl->enemyList->count(); ++i)
            if (seen.insert(gl->enemyList->at(i)).second) {
                held.emplace_back(gl->enemyList->at(i));
                ++fresh;
            }
        // Eight new fish in one frame make a school. At level 1 and the first stage the medium
        // wave adds single fish, and green shrimp do not come yet, so any other number is an
        // error.
        if (fresh == 8)
            schoolFrames.push_back(sm().frameCount() - start);
        else
            EXPECT_TRUE(fresh == 0 || fresh == 1) << "frame " << sm().frameCount() - start << ": " << fresh;
        lastCount = gl->enemyList->count();
    }
    (void)lastCount;
    ASSERT_EQ(schoolFrames.size(), 3u);
    // Tick 31 ends the drop-in, tick 32 starts the 1 s timer, which first fires 60 frames later.
    EXPECT_EQ(schoolFrames[0], 64u + 60u);
    // Six wave steps of 60 frames each separate two schools.
    EXPECT_EQ(schoolFrames[1] - schoolFrames[0], 360u);
    EXPECT_EQ(schoolFrames[2] - schoolFrames[1], 360u);
}

// The trickle's first cycle: which bubble kind and whether a mine comes at each step, by level.
TEST_F(SpawnSchedule, TrickleOffersBubblesAndMinesByLevel) {
    struct Step {
        // A mineFrom of 99 lies above every level and so means no mine at this step.
        int tick, bubbleFrom, mineFrom;
        std::set<int> mineExcept;
        int bubbleKind;
    };
    // Bubble at step 10 only on quiet levels (from 0 means: always allowed by level).
    const Step steps[] = {
        {12, 3, 99, {}, 1},    {14, 13, 16, {18, 26, 34}, 3}, {16, 15, 19, {26, 34}, 6},
        {18, 14, 27, {34}, 5}, {20, 5, 31, {34}, 2},
    };
    // The levels sit at or next to the starting levels in the table, and include every quiet one,
    // where mines are left out and the clock bubble is added.
    for (int lv : {2, 3, 5, 10, 13, 14, 15, 16, 18, 19, 26, 27, 31, 34, 40}) {
        SCOPED_TRACE(::testing::Message() << "level " << lv);
        GameLayer* gl = startPlay({.level = lv, .otherUnlocked = 2, .lives = 3});
        ASSERT_NE(gl, nullptr);
        std::map<int, int> bubbleAt, minesAt;
        for (int s = 1; s <= 22; ++s) {
            // Bubbles are left alive here, unlike in the campaign test, so that the hold at six
            // can be seen at the end.
            const int bubbles = gl->bubbleList->count(), mines = gl->mineList->count();
            gl->spawnTick(1.0f);
            if (gl->bubbleList->count() > bubbles) {
                auto* b = gl->bubbleList->atAs<Bubble>(gl->bubbleList->count() - 1);
                bubbleAt[gl->trickleTick == 0 ? 22 : gl->trickleTick] = b->bubbleKind;
                EXPECT_EQ(b->y(), -40);
                // A bubble starts below the bottom edge, at a random place along the width.
                EXPECT_TRUE(b->x() >= 40 && b->x() <= 1139) << b->x();
            }
            // Zeros are stored too. Once six bubbles hold the trickle, the remaining seconds write
            // to step 20 again with 0; the quiet levels concerned, 18, 26 and 34, expect no mine
            // there.
            minesAt[gl->trickleTick == 0 ? 22 : gl->trickleTick] = gl->mineList->count() - mines;
        }
        std::map<int, int> wantBubble, wantMines;
        // This bubble makes the difference for the hold: level 18 collects six, at steps 10 to 20,
        // while level 19 has five and runs the full cycle.
        if (quiet(lv))
            wantBubble[10] = 4;
        for (const Step& st : steps) {
            if (lv >= st.bubbleFrom)
                wantBubble[st.tick] = st.bubbleKind;
            wantMines[st.tick] = lv >= st.mineFrom && !st.mineExcept.count(lv) ? 1 : 0;
        }
        EXPECT_EQ(bubbleAt, wantBubble);
        for (const auto& [tick, n] : wantMines)
            EXPECT_EQ(minesAt[tick], n) << "trickle step " << tick;
        // Adds up mines from steps outside the table, step 10 among them, where none may come.
        int otherMines = 0;
        for (const auto& [tick, n] : minesAt)
            if (!wantMines.count(tick))
                otherMines += n;
        EXPECT_EQ(otherMines, 0);
        // Quiet levels from 15 on hold six bubbles after step 20, which stops the trickle there.
        EXPECT_EQ(gl->trickleTick, quiet(lv) && lv >= 15 ? 20 : 0) << "the cycle is 22 steps long";
    }
}

// Six bubbles alive hold the trickle; the waves go on.
TEST_F(SpawnSchedule, SixBubblesHoldTheTrickleOnly) {
    GameLayer* gl = startPlay({.level = 25, .otherUnlocked = 2, .lives = 3});
    ASSERT_NE(gl, nullptr);
    for (int i = 0; i < 6; ++i)
        gl->createBubble({100, 100}, 1, 1.0f);
    ASSERT_EQ(gl->bubbleList->count(), 6);
    // The next step would be 10, which brings a shrimp on level 25, so a trickle that is not held
    // would give nine fish instead of eight.
    gl->trickleTick = 9;
    gl->spawnTick(1.0f);
    EXPECT_EQ(gl->trickleTick, 9);
    EXPECT_EQ(gl->waveTick, 1);
    EXPECT_EQ(gl->enemyList->count(), 8) << "the school, and no trickle shrimp";
    // Five bubbles are within the limit again, so the trickle goes on with step 10. Wave step 2
    // releases nothing, which leaves the shrimp's green as the layer's last colour.
    gl->bubbleList->removeAt(0);
    gl->spawnTick(1.0f);
    EXPECT_EQ(gl->trickleTick, 10);
    EXPECT_EQ(gl->enemyColor, color_green);
}

} // namespace
