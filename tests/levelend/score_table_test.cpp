/*
 * Feeds sequences of finished games to recordScore and compares the keys this leaves in the store
 * file. Each table case deletes the store, restarts, records its games in order and reads the file
 * once at the end. Two kinds of state are in play, the game state in memory and the file. A
 * restart resets the first and keeps the second, so a game recorded after it can only learn of
 * earlier scores from the store.
 */
#include "src/state/game_state.hpp"
#include "src/state/score_table.hpp"
#include "tests/support/test_support.hpp"
#include <string>
#include <vector>

namespace {

class ScoreTable : public dftest::EngineFixture {
  protected:
    // A new start of the application on the same store: memory back to its start values.
    void restart() {
        resetGameState(testState());
        sm().settings().open(storePath());
    }
};

struct Game {
    int score;
    // Applied before this game is recorded, so {10, true} meets fresh memory and the file left by
    // the games before it.
    bool restartBefore;
};

struct Case {
    const char* name;
    std::vector<Game> games;
    // Only the keys listed are compared; a case that must rule out stray writes to other slots has
    // to list them all.
    std::vector<std::pair<std::string, int>> expectFile;
};

TEST_F(ScoreTable, RecordingRuleFillsSlotsThenKeepsTheBestInSlotNine) {
    std::vector<Game> nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back({100 + i, false});
    // Works on a copy of the nine games, so no case sees another's tail; the first entry of the
    // tail is the tenth game.
    auto with = [&](std::vector<Game> tail) {
        std::vector<Game> all = nine;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    // Every slot: jifen0 .. jifen8 hold the first nine games (100 .. 108), jifen9 the given score.
    auto allSlots = [](int nine) {
        std::vector<std::pair<std::string, int>> out;
        for (int i = 0; i < 9; ++i)
            out.push_back({"jifen" + std::to_string(i), 100 + i});
        out.push_back({"jifen9", nine});
        out.push_back({"paihang_i", 9});
        return out;
    };
    // paihang_i is the index of the last slot filled: 0 after one game, 2 after three, and 9 from
    // the tenth on. With the tail 50, 70, 20, 200, 150, slot nine goes 50, 70, 70, 200, 200.
    const Case cases[] = {
        {"first game ever", {{1200, false}}, {{"paihang_i", 0}, {"jifen0", 1200}}},
        {"three games in order",
         {{300, false}, {500, false}, {100, false}},
         {{"jifen0", 300}, {"jifen1", 500}, {"jifen2", 100}, {"paihang_i", 2}}},
        {"score zero still advances", {{0, false}}, {{"paihang_i", 0}, {"jifen0", 0}}},
        {"tenth and eleventh in one run",
         with({{50, false}, {70, false}}),
         {{"paihang_i", 9}, {"jifen9", 70}}},
        {"twelfth lower keeps the best", with({{50, false}, {70, false}, {60, false}}), {{"jifen9", 70}}},
        {"ten games fill every slot", with({{50, false}}), allSlots(50)},
        {"games past the tenth touch only slot nine",
         with({{50, false}, {70, false}, {20, false}, {200, true}, {150, false}}), allSlots(200)},
        // After a restart the in-memory slot is 0; the saved 70 must not be overwritten by 10.
        {"restart keeps the higher saved slot nine",
         with({{70, false}, {10, true}}),
         {{"paihang_i", 9}, {"jifen9", 70}}},
        {"restart with a higher score replaces it", with({{70, false}, {90, true}}), {{"jifen9", 90}}},
        {"nine games across restarts fill slots in order",
         {{5, false}, {6, true}, {7, true}},
         {{"jifen0", 5}, {"jifen1", 6}, {"jifen2", 7}, {"paihang_i", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before restart, which opens this path again; otherwise the previous case's
        // scores would still be there.
        std::remove(storePath().c_str());
        restart();
        for (const Game& g : c.games) {
            if (g.restartBefore)
                restart();
            recordScore(testState(), g.score);
        }
        auto file = storeFile();
        for (const auto& [key, value] : c.expectFile) {
            // EXPECT, not ASSERT: a missing key must not hide what the later cases find.
            if (!file.count(key)) {
                ADD_FAILURE() << key << " missing from the store file";
                continue;
            }
            EXPECT_EQ(file[key], value) << key;
        }
    }
}

// 42 lies outside slots 0 to 9, so the score is dropped: no jifen key appears, and the index is
// neither clamped nor reset.
TEST_F(ScoreTable, StoredIndexOutsideTheRangeWritesNoSlot) {
    store("paihang_i", 42);
    recordScore(testState(), 500);
    auto file = storeFile();
    EXPECT_EQ(file["paihang_i"], 42);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(file.count("jifen" + std::to_string(i)), 0u) << i;
}

} // namespace
