// Saved globals: each key named once, put into the store, saved to the file, and trades whose
// parts reach the file in one flush.
#include "src/app/globals.hpp"
#include "tests/support/test_support.hpp"
#include <map>
#include <string>

namespace {

using SavedTest = dftest::EngineFixture;

// The lookup by key must return the very address the handle reads and writes, so a key naming
// another global fails here.
TEST_F(SavedTest, EveryKeyIsItsGlobalsOwnName) {
    for (const SavedInt& s :
         {saved::level_count, saved::level1_count, saved::fishType_size, saved::shfishType_size,
          saved::fishLife, saved::skill1_count, saved::skill2_count, saved::skill3_count,
          saved::g_gamejinbinumj, saved::g_fisegamg, saved::paihang_i}) {
        SCOPED_TRACE(s.key);
        const GlobalVar* g = findGlobal(s.key);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->ptr, s.value);
    }
    // The slot index is appended to the prefix, so slot 9 gives jifen9.
    EXPECT_EQ(saved::scoreSlotKey(0), "jifen0");
    EXPECT_EQ(saved::scoreSlotKey(9), "jifen9");
}

TEST_F(SavedTest, PutWaitsForAFlushSaveDoesNot) {
    fishLife = 7;
    saved::fishLife.put();
    // put alone leaves the file untouched; the later save of another key writes both, so a flush
    // carries every waiting put.
    EXPECT_EQ(storeFile().count("fishLife"), 0u);
    skill2_count = 4;
    saved::skill2_count.save();
    EXPECT_EQ(storeFile(), (std::map<std::string, int>{{"fishLife", 7}, {"skill2_count", 4}}));
    // The changed global is replaced by the stored 7, which shows that load reads the store and
    // not the variable.
    fishLife = 3;
    saved::fishLife.load();
    EXPECT_EQ(fishLife, 7);
    g_fisegamg = 5;
    saved::g_fisegamg.load(); // no such key: the global stays
    EXPECT_EQ(g_fisegamg, 5);
}

TEST_F(SavedTest, ATradeReachesTheFileInOneFlush) {
    g_gamejinbinumj = 40;
    fishLife = 3;
    // No flush follows this call, so both values must already be in the file when it returns.
    saveTogether({saved::g_gamejinbinumj, saved::fishLife});
    EXPECT_EQ(storeFile(), (std::map<std::string, int>{{"fishLife", 3}, {"g_gamejinbinumj", 40}}));
}

TEST_F(SavedTest, TheRunningCampaignPicksItsKeys) {
    for (flag_t campaign : {flag_t(0), flag_t(1)}) {
        ShengHua = campaign;
        EXPECT_STREQ(saved::currentLevelCount().key, campaign ? "level1_count" : "level_count");
        EXPECT_STREQ(saved::currentFishSize().key, campaign ? "shfishType_size" : "fishType_size");
        // Comparing addresses proves the handle is bound to the running campaign's variable, not
        // to one that happens to hold an equal number.
        EXPECT_EQ(saved::currentLevelCount().value, &currentLevelCount());
        EXPECT_EQ(saved::currentFishSize().value, &currentFishSize());
    }
}

} // namespace
