// The name a damaged save's copy is kept under, shared by every system's file storage: the first
// that no file has yet, never over another copy, and a failure that is not a taken name ends it.
#include "engine/core/file_storage_rules.hpp"
#include <ctime>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

struct Rules : df::FileStorageRules {
    using df::FileStorageRules::damagedCopyName;
    using df::FileStorageRules::NewFile;
    using df::FileStorageRules::writeUnderFreeName;
};

TEST(CopyName, TheFirstNameTriedIsTheFileWithTheMomentInUtc) {
    struct Case {
        std::time_t now;
        const char* expected;
    };
    const Case cases[] = {
        {0, "/home/p/store.txt.damaged-19700101-000000"},
        {1798895700, "/home/p/store.txt.damaged-20270102-131500"},
        {1835481599, "/home/p/store.txt.damaged-20280229-235959"}, // a leap day's last second
        {2147483648, "/home/p/store.txt.damaged-20380119-031408"}, // past a 32-bit time
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rules::damagedCopyName("/home/p/store.txt", c.now), c.expected) << c.now;
}

TEST(CopyName, TheFirstFreeNameIsTakenAndAFailureStopsTheSearch) {
    const std::string base = "store.txt.damaged-20270102-131500";
    struct Case {
        std::set<std::string> taken;
        std::string failsAt; // a name whose write fails for another reason ("" for none)
        bool kept;
        std::string where, why;
    };
    std::set<std::string> everyName{base};
    for (int n = 2; n < 100; ++n)
        everyName.insert(base + "-" + std::to_string(n));
    const Case cases[] = {
        {{}, "", true, base, ""},
        {{base}, "", true, base + "-2", ""},
        {{base, base + "-2", base + "-3"}, "", true, base + "-4", ""},
        {{base + "-2"}, "", true, base, ""},
        {{}, base, false, "", "disk full at " + base},
        {{base}, base + "-2", false, "", "disk full at " + base + "-2"},
        {everyName, "", false, "", "too many copies named " + base + "-N already"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where + c.why);
        std::vector<std::string> tried;
        auto writeNew = [&](const std::string& path, std::string& why) {
            tried.push_back(path);
            if (path == c.failsAt) {
                why = "disk full at " + path;
                return Rules::NewFile::Failed;
            }
            return c.taken.count(path) ? Rules::NewFile::NameTaken : Rules::NewFile::Written;
        };
        std::string where = "unchanged", why;
        EXPECT_EQ(Rules::writeUnderFreeName(base, writeNew, where, why), c.kept);
        EXPECT_EQ(where, c.kept ? c.where : "unchanged");
        EXPECT_EQ(why, c.why);
        ASSERT_FALSE(tried.empty());
        EXPECT_EQ(tried.front(), base);
        EXPECT_EQ(tried.back(), c.kept ? c.where : (c.failsAt.empty() ? base + "-99" : c.failsAt))
            << "no name is tried after the one that decided";
        for (std::size_t i = 0; i + 1 < tried.size(); ++i)
            EXPECT_TRUE(c.taken.count(tried[i])) << tried[i] << " was free and passed over";
    }
}

} // namespace
