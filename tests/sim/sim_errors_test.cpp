// The headless driver refusing what it cannot run: malformed lines, unreadable or oversized
// scripts, bad options, unwritable shots, unknown classes and pictures not shown.
#include "tests/support/test_support.hpp"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using dftest::describe;

// Each script has exactly one bad line, and the test wants its number and the reason in the error,
// exit code 2 and no dump at all.
TEST(Sim, MalformedLineReportsItsNumberAndRunsNothing) {
    struct Case {
        std::string script;
        // Counted from 1 over the raw text, so comment lines and blank lines count too.
        int line;
        std::string mentions; // part of the reason
    };
    const std::vector<Case> cases = {
        {"frames\n", 1, "frames N"},
        {"dump\nframes ten\n", 2, "ten"},
        {"dump\nframes -1\n", 2, "-1"},
        {"# comment\n\n   \ntouch sideways 1 2\n", 4, "sideways"},
        {"tap 1\n", 1, "tap X Y"},
        {"tap 1 2 3\n", 1, "tap X Y"},
        {"tilt x 0\n", 1, "x"},
        {"press\n", 1, "press PICTURE"},
        {"run\n", 1, "run CLASS"},
        {"dump\ndump\nset no_such_global 1\n", 3, "no_such_global"},
        {"set level twelve\n", 1, "twelve"},
        {"set level 99999999999\n", 1, "99999999999"},
        {"set ShengHua 2\n", 1, "flag"},
        {"set jifen_array 1 2 3\n", 1, "10 values"},
        {"set jifen_array[10] 5\n", 1, "out of range"},
        {"set level[0] 5\n", 1, "not an array"},
        {"store bad-key 1\n", 1, "bad-key"},
        {"store level_count\n", 1, "store KEY VALUE"},
        {"shot\n", 1, "shot FILE"},
        {"dump extra\n", 1, "dump"},
        {"frames 1\nfly 1 2\n", 2, "fly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto r = dftest::runSim(c.script);
        EXPECT_EQ(r.exitCode, 2) << describe(r);
        EXPECT_NE(r.err.find("line " + std::to_string(c.line) + ":"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        // The whole script is read before anything runs, so the dumps before the bad line never print.
        EXPECT_TRUE(r.dumps().empty()) << r.out.substr(0, 200);
    }
}

TEST(Sim, AScriptOptionThatNamesNoReadableFileSaysSo) {
    struct Case {
        std::string script;
        std::string says;
    };
    // The last case relies on this folder existing and holding no file named no-such.sim.
    const std::string folder = dftest::makeTempDir();
    const Case cases[] = {
        {folder, "--script: \"" + folder + "\" is a folder, not a script file"},
        {"", "--script needs a file"},
        {folder + "/no-such.sim", "cannot read the script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto r = dftest::runSim("dump\n", {"--script", c.script});
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // The script text passed to runSim is a plain "dump", so any dump here would mean the run
        // went on in spite of the refused option.
        EXPECT_TRUE(r.dumps().empty()) << "nothing ran";
    }
}

TEST(Sim, RefusesOptionEdgesWithAReason) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // Conversions such as strtol skip leading blanks and stop at trailing ones, so " 5", "\t5" and
    // "5 " have to be refused deliberately. The 20-digit seed is above 18446744073709551615, the
    // largest unsigned 64-bit value.
    const Case cases[] = {
        {{"--store", ""}, "--store needs a file"},
        {{"--assets", ""}, "--assets needs a folder"},
        {{"--seed", " 5"}, "--seed needs an integer"},
        {{"--seed", "5 "}, "--seed needs an integer"},
        {{"--seed", "\t5"}, "--seed needs an integer"},
        {{"--seed", ""}, "--seed needs an integer"},
        {{"--seed", "99999999999999999999"}, "--seed needs an integer"},
        {{"--autoplay", "--max-seconds", " 5"}, "--max-seconds needs a whole number"},
        {{"--autoplay", "--levels", "1- 2"}, "--levels takes A-B"},
        // What only the bot reads is refused alike without --autoplay, instead of being ignored.
        {{"--campaign", "normal"}, "--campaign belongs to --autoplay"},
        {{"--max-seconds", "5"}, "--max-seconds belongs to --autoplay"},
        {{"--levels", "1-2"}, "--levels belongs to --autoplay"},
        {{"--scheme", "tilt"}, "--scheme belongs to --autoplay"},
    };
    for (const Case& c : cases) {
        // Only the first and last arguments are shown, the last in quotes so that its blanks can
        // be seen. The --max-seconds row under --autoplay therefore reads --autoplay " 5".
        SCOPED_TRACE(c.args[0] + " \"" + c.args.back() + "\"");
        auto r = dftest::runSim("dump\n", c.args);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find("deepfeast-sim: " + c.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.dumps().empty()) << "nothing ran";
    }
    // The edges just inside are taken.
    auto ok = dftest::runSim("dump\n", {"--seed", "-5"});
    // A minus sign belongs to an integer, so -5 is accepted where a blank is not.
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_EQ(ok.dumps().size(), 1u);
}

TEST(Sim, AScriptTooLongToBeAScriptIsRefusedBeforeItFillsMemory) {
    struct Case {
        const char* name;
        std::string script;
        std::string says;
    };
    // 65536 characters, exactly the limit. As they are all '#', the line is a valid comment and
    // only its length can get it refused.
    const std::string longest(64 * 1024, '#');
    const Case cases[] = {
        {"a line over 64 KiB", longest + "#\ndump\n", "line 1: too long (over 64 KiB)"},
        {"a later line over 64 KiB", "dump\n\nframes 1 " + longest + "\n", "line 3: too long (over 64 KiB)"},
        {"a last line over 64 KiB without a newline", "dump\n" + longest + "#",
         "line 2: too long (over 64 KiB)"},
        {"a script over 16 MiB", "dump\n" + std::string(17 << 20, '\n'),
         "line 16777213: too long: the script is over 16 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = dftest::runSim(c.script);
        EXPECT_EQ(r.exitCode, 2) << r.err.substr(0, 300);
        // The message is cut to 300 characters so that a failure does not flood the log if it
        // carries part of the huge script.
        EXPECT_NE(r.err.find("deepfeast-sim: " + c.says), std::string::npos) << r.err.substr(0, 300);
        EXPECT_TRUE(r.dumps().empty()) << "nothing ran";
    }
    // A line of exactly 64 KiB is a line.
    auto ok = dftest::runSim(longest + "\ndump\n");
    // The limit leaves out the newline: 65536 characters plus "\n" pass, while the first row above
    // has one more character and fails.
    EXPECT_EQ(ok.exitCode, 0) << ok.err.substr(0, 300);
    EXPECT_EQ(ok.dumps().size(), 1u);
    // An endless device ends at the first line's limit, at once and in little memory.
    auto zero = dftest::runProgram(
        "/usr/bin/timeout", {"20", "prlimit", "--as=1073741824", dftest::simPath(), "--script", "/dev/zero",
                             "--assets", dftest::assetsDir(), "--store", dftest::makeTempDir() + "/s.txt"});
    // /dev/zero never yields a newline or an end, so only the line limit can stop the read.
    // Running past 20 seconds makes timeout exit with 124, and prlimit holds the address space to
    // 1 GiB, so a reader that kept buffering would not end with 2.
    EXPECT_EQ(zero.exitCode, 2) << zero.err;
    EXPECT_NE(zero.err.find("line 1: too long (over 64 KiB)"), std::string::npos) << zero.err;
}

TEST(Sim, AShotThatCannotBeWrittenFailsNamingTheFile) {
    const std::string folder = dftest::makeTempDir();
    // Three different ways to fail: /dev/full can be opened but refuses the data, the second path
    // has no parent folder, and the third is itself a folder.
    for (const std::string& file : {std::string("/dev/full"), folder + "/no/such/folder/x.png", folder}) {
        SCOPED_TRACE(file);
        auto r = dftest::runSim("frames 2\nshot " + file + "\ndump\n");
        // Code 1 is for a well-formed line that fails while running; 2 is kept for scripts and
        // options refused before anything runs.
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("line 2: shot: could not write \"" + file + "\""), std::string::npos) << r.err;
        EXPECT_TRUE(r.dumps().empty()) << "the run stops at the failed line";
    }
}

TEST(Sim, RunOfAnUnknownClassFailsNamingIt) {
    // The class name is looked up only when its line runs, so the first dump is printed before the
    // failure and the last is never reached.
    auto r = dftest::runSim("dump\nrun NoSuchLayer\ndump\n");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.exitCode, 2) << "a well-formed line is not a malformed one";
    EXPECT_NE(r.err.find("NoSuchLayer"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
    EXPECT_EQ(r.dumps().size(), 1u) << "the lines before the failure run, the ones after do not";
}

TEST(Sim, PressOfAPictureNotShownFails) {
    // The menu is given two frames first, so the press fails for want of that picture and not for
    // want of a scene.
    auto r = dftest::runSim("run MainMenu\nframes 2\npress no/such/button.png\n");
    EXPECT_EQ(r.exitCode, 1) << describe(r);
    EXPECT_NE(r.err.find("no/such/button.png"), std::string::npos) << r.err;
}
