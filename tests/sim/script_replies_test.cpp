// The sim's side of the table both script hosts are held to (the test page's is in
// tests/web/page_test.js): each script gives its row's reply, word for word.
#include "tests/support/test_support.hpp"
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Reply {
    std::string script; // commands, one a line
    std::string reply;  // "ok", or what follows "deepfeast-sim: "
    bool prefix = false;
};

std::vector<Reply> readTable() {
    std::vector<Reply> rows;
    std::ifstream in(dftest::sourceDir() + "/tests/sim/script_replies.txt");
    std::string line;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos)
            continue;
        Reply r;
        // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on replace() here.
        std::string_view rest(line.data(), tab);
        for (std::string_view::size_type at; (at = rest.find(" ; ")) != std::string_view::npos;) {
            r.script.append(rest.substr(0, at)).push_back('\n');
            rest.remove_prefix(at + 3);
        }
        r.script.append(rest).push_back('\n');
        r.reply = line.substr(tab + 1);
        if (r.reply.size() > 3 && r.reply.ends_with("...")) {
            r.reply.resize(r.reply.size() - 3);
            r.prefix = true;
        }
        rows.push_back(r);
    }
    return rows;
}

TEST(ScriptReplies, TheSimGivesEachRowsReply) {
    const std::vector<Reply> rows = readTable();
    ASSERT_FALSE(rows.empty()) << "no rows read from tests/sim/script_replies.txt";
    for (const Reply& row : rows) {
        SCOPED_TRACE(row.script);
        const dftest::SimResult r = dftest::runSim(row.script, {"--null-render"});
        if (row.reply == "ok") {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            continue;
        }
        EXPECT_NE(r.exitCode, 0);
        ASSERT_TRUE(r.err.starts_with("deepfeast-sim: ") && r.err.ends_with("\n")) << r.err;
        const std::string said = r.err.substr(15, r.err.size() - 16);
        EXPECT_EQ(said.find('\n'), std::string::npos) << "one line: " << r.err;
        if (row.prefix)
            EXPECT_TRUE(said.starts_with(row.reply)) << said;
        else
            EXPECT_EQ(said, row.reply);
    }
}

} // namespace
