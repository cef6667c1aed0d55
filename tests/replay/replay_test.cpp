// Replays as a player and a maintainer meet them: a game recorded through the driver plays back
// to the same summary and the same pictures; a damaged or foreign file is refused naming its
// line; a departure is found at the second it starts; watching writes nothing.
#include "engine/core/replay_file.hpp"
#include "tests/support/test_support.hpp"
#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Games are recorded and verified by running the simulator program, and the tests judge it by its
// exit code (0 equal, 1 differs, 2 damaged) and by the one JSON line it prints. The file format is
// also exercised directly, by parsing and formatting in process. Bot cases each make their own
// recording, while the HumanGame tests share one made in the suite's set-up and alter copies of it
// under other names. That shared recording must therefore stay unchanged, and each of those tests
// first asserts that recording it succeeded.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Truncating lets a test reuse a path for a shorter text without keeping the tail of the earlier
// one, and binary mode keeps the bytes as given.
void writeAll(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

using dftest::describe;

// The result is returned unjudged, since callers expect different exit codes; extra arguments
// follow the file name.
dftest::SimResult verify(const std::string& file, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"--verify", file};
    args.insert(args.end(), more.begin(), more.end());
    return dftest::runProgram(dftest::simPath(), args);
}

// Uses EXPECT because GoogleTest's fatal assertions need a function returning void. With no output
// the caller gets a null value, and with several lines the first, the failure being noted either
// way.
json onlyLine(const dftest::SimResult& r) {
    auto lines = r.dumps();
    EXPECT_EQ(lines.size(), 1u) << describe(r);
    return lines.empty() ? json() : lines.front();
}

// The PNGs of a folder by name.
std::vector<std::string> shotsIn(const std::string& dir) {
    std::vector<std::string> out;
    // Every entry is listed, whatever its kind or extension. VerifyingNeverTouchesASave relies on
    // this to notice any new file or folder.
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    // Directory iteration has no set order, so two equal folders could otherwise give different
    // lists.
    std::sort(out.begin(), out.end());
    return out;
}

// Every shot drawn in play is drawn again, pixel for pixel (the same PNG bytes), in playback.
void expectSameShots(const std::string& played, const std::string& replayed, std::size_t atLeast) {
    const auto a = shotsIn(played), b = shotsIn(replayed);
    // Two empty folders would compare equal, so the caller states how many shots the game must at
    // least have produced.
    EXPECT_GE(a.size(), atLeast);
    // Fatal, because the loop below takes names from one folder and opens them in both.
    ASSERT_EQ(a, b);
    for (const std::string& name : a) {
        SCOPED_TRACE(name);
        // Compared inside EXPECT_TRUE so that a mismatch does not print the binary content of two
        // pictures.
        EXPECT_TRUE(readAll(played + "/" + name) == readAll(replayed + "/" + name)) << "the frame differs";
    }
}

// A failed parse marks the test as failed but still returns the replay as far as it was filled, so
// a later failure in the same test may only be a consequence.
df::ReplayFile parseFile(const std::string& path) {
    df::ReplayFile r;
    df::ReplayError error;
    EXPECT_TRUE(df::parseReplay(readAll(path), r, error)) << error.describe();
    return r;
}

// A missing name gives an empty string: a comparison with it then fails, and a caller that passes
// it to std::stoi or std::stoul gets an exception.
std::string summaryValue(const df::ReplayFile& r, const std::string& name) {
    for (const auto& [n, v] : r.summary)
        if (n == name)
            return v;
    return {};
}

// --- The bot through input: four levels of each campaign in each scheme ---

struct BotCase {
    const char* campaign;
    int level;
    const char* scheme;
};

void PrintTo(const BotCase& c, std::ostream* os) {
    *os << c.campaign << " level " << c.level << " " << c.scheme;
}

// GoogleTest accepts only letters, digits and underscores here. Campaign, level and scheme
// together are already unique, as in normal_12_touch, so no index is needed.
std::string caseName(const testing::TestParamInfo<BotCase>& info) {
    return std::string(info.param.campaign) + "_" + std::to_string(info.param.level) + "_" +
           info.param.scheme;
}

// The full product of two campaigns, four levels and three schemes gives 24 cases, each of which
// runs the simulator three times.
std::vector<BotCase> botCases() {
    std::vector<BotCase> out;
    for (const char* campaign : {"normal", "shenghua"})
        for (int level : {1, 12, 29, 40})
            for (const char* scheme : {"touch", "joystick", "tilt"})
                out.push_back({campaign, level, scheme});
    return out;
}

class BotRoundTrip : public testing::TestWithParam<BotCase> {};

TEST_P(BotRoundTrip, VerifiesExactlyWithTheSameShots) {
    const BotCase& c = GetParam();
    const std::string dir = dftest::makeTempDir();
    const std::string file = dir + "/game.replay";
    fs::create_directories(dir + "/play");
    fs::create_directories(dir + "/playback");
    const std::string levels = std::to_string(c.level) + "-" + std::to_string(c.level);
    const std::vector<std::string> bot = {"--autoplay", "--campaign", c.campaign,      "--levels", levels,
                                          "--scheme",   c.scheme,     "--max-seconds", "120"};
    // The recording run is the plain bot command plus the recording options, so any difference in
    // output between the two runs comes from recording.
    std::vector<std::string> recording = bot;
    recording.insert(recording.end(), {"--record", file, "--replay-shots", dir + "/play"});
    const auto played = dftest::runProgram(dftest::simPath(), recording);
    ASSERT_EQ(played.exitCode, 0) << describe(played);
    // The same game without recording must print exactly the same text, which shows that recording
    // and taking shots do not disturb the play.
    const auto plain = dftest::runProgram(dftest::simPath(), bot);
    EXPECT_EQ(played.out, plain.out) << "recording changed the game";

    const df::ReplayFile r = parseFile(file);
    const json level = onlyLine(played);
    // The summary holds text while the driver's line holds typed JSON, so numbers are turned into
    // text and the flag into 1 or 0 before comparing.
    EXPECT_EQ(summaryValue(r, "score"), std::to_string(level["score"].get<int>()));
    EXPECT_EQ(summaryValue(r, "livesLost"), std::to_string(level["livesLost"].get<int>()));
    EXPECT_EQ(summaryValue(r, "cleared"), level["cleared"].get<bool>() ? "1" : "0");
    // With no input events the playback would have nothing to feed the game, and equality would
    // prove little about replaying input.
    EXPECT_FALSE(r.input.empty()) << "the bot acts through input";

    const auto checked = verify(file, {"--replay-shots", dir + "/playback"});
    ASSERT_EQ(checked.exitCode, 0) << describe(checked);
    const json v = onlyLine(checked);
    EXPECT_EQ(v["result"], "equal");
    EXPECT_EQ(v["reached"], v["recorded"]);
    // The bot plays at least 5 s of each level.
    expectSameShots(dir + "/play", dir + "/playback", 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, BotRoundTrip, testing::ValuesIn(botCases()), caseName);

// --- A person's game: drags at the display's pace, a pause, a skill refill, a revive ---

class HumanGame : public testing::Test {
  protected:
    // Runs once before the first test of the suite, so one recording serves them all. A failure is
    // not asserted here; each test checks the stored exit code itself.
    static void SetUpTestSuite() {
        // Must come before the first use of file(), which reads the directory through this
        // pointer.
        s_dir = new std::string(dftest::makeTempDir());
        fs::create_directories(*s_dir + "/play");
        const std::string script = readAll(dftest::sourceDir() + "/tests/replay/human_game.sim");
        *s_played = dftest::runSim(script, {"--record", file(), "--replay-shots", *s_dir + "/play"});
    }
    static std::string file() { return *s_dir + "/human.replay"; }
    static inline std::string* s_dir = nullptr;
    // Allocated up front because the set-up assigns the result through the pointer.
    static inline dftest::SimResult* s_played = new dftest::SimResult;
};

TEST_F(HumanGame, PlaysThroughAPauseARefillAndARevive) {
    ASSERT_EQ(s_played->exitCode, 0) << describe(*s_played);
    std::vector<std::string> seen;
    // Dialogs are gathered over all the dumps the script prints, since each one is open only at
    // some of those moments.
    for (const json& d : s_played->dumps())
        for (const json& dialog : d["dialogs"])
            seen.push_back(dialog.get<std::string>());
    // If the script drifted so that one of these no longer opened, the other tests of this suite
    // would still pass while covering less.
    for (const char* dialog : {"GameMenuLayer", "DaoJuBuGouLayer", "GameSFFuHuoLayer"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), dialog), seen.end()) << dialog << " never opened";
    const df::ReplayFile r = parseFile(file());
    EXPECT_GE(std::stoi(summaryValue(r, "livesLost")), 1);
}

TEST_F(HumanGame, VerifiesExactlyWithTheSameShots) {
    ASSERT_EQ(s_played->exitCode, 0) << describe(*s_played);
    fs::create_directories(*s_dir + "/playback");
    const auto checked = verify(file(), {"--replay-shots", *s_dir + "/playback"});
    ASSERT_EQ(checked.exitCode, 0) << describe(checked);
    const json v = onlyLine(checked);
    EXPECT_EQ(v["result"], "equal");
    EXPECT_EQ(v["reached"], v["recorded"]);
    expectSameShots(*s_dir + "/play", *s_dir + "/playback", 5);
}

TEST_F(HumanGame, ReadsBackToTheSameText) {
    ASSERT_EQ(s_played->exitCode, 0) << describe(*s_played);
    const std::string text = readAll(file());
    // Holds only if formatting is deterministic, packed input block included, and if parsing loses
    // nothing that the file states.
    EXPECT_EQ(df::formatReplay(parseFile(file())), text);
}

// A departure shows at the first digest after it, and that digest names what departed.
TEST_F(HumanGame, AChangedTouchDepartsAtTheNextDigest) {
    ASSERT_EQ(s_played->exitCode, 0) << describe(*s_played);
    df::ReplayFile r = parseFile(file());
    // Zero doubles as "not found". It cannot be a real hit, because a finger's move comes after
    // the event that put it down.
    std::size_t moved = 0;
    for (std::size_t i = 0; i < r.input.size(); ++i)
        if (r.input[i].event.kind == df::InputEvent::TouchEv &&
            r.input[i].event.phase == df::TouchPhase::Moved && r.input[i].frame > 300) {
            moved = i;
            break;
        }
    ASSERT_GT(moved, 0u);
    // The finger jumps to the far corner for the rest of that drag.
    for (std::size_t i = moved; i < r.input.size() && r.input[i].event.phase == df::TouchPhase::Moved; ++i)
        r.input[i].event.p = {790, 470};
    // Taken from the first altered event, as nothing before it differs from the recording.
    const std::uint32_t from = r.input[moved].frame;
    std::uint32_t firstDigest = 0;
    for (const df::ReplayDigest& d : r.digests)
        if (d.frame >= from) {
            firstDigest = d.frame;
            break;
        }
    const std::string changed = *s_dir + "/changed.replay";
    // Formatting the altered replay anew gives a well-formed file whose checksum fits its content.
    // That is why the verdict must be "differs" with exit 1 and not "damaged" with exit 2.
    writeAll(changed, df::formatReplay(r));
    const auto checked = verify(changed);
    EXPECT_EQ(checked.exitCode, 1) << describe(checked);
    const json v = onlyLine(checked);
    EXPECT_EQ(v["result"], "differs");
    EXPECT_EQ(v["firstDifference"]["frame"], firstDigest);
    EXPECT_EQ(v["firstDifference"]["field"], "scene") << "the player fish moved elsewhere";
}

TEST_F(HumanGame, AChangedSummaryOrDigestIsNamed) {
    ASSERT_EQ(s_played->exitCode, 0) << describe(*s_played);
    const df::ReplayFile original = parseFile(file());
    // The cases below alter the second digest, so it has to exist.
    ASSERT_GE(original.digests.size(), 3u);
    struct Case {
        const char* what;
        std::function<void(df::ReplayFile&)> change;
        std::uint32_t frame;
        const char* field;
    };
    // Altering the second digest and not the first makes playback get past a correct one before it
    // meets the difference.
    const std::uint32_t second = original.digests[1].frame;
    // Summary values are compared when play is over, so a changed one is reported at the game's
    // total frame count and not at a digest.
    const std::uint32_t frames = std::uint32_t(std::stoul(summaryValue(original, "frames")));
    // Summary entries are reached by position, so index 1 must stay the score and index 3 the
    // lives lost. Setting lives lost to 0 is a real change because this game loses at least one.
    // The digest cases flip only the lowest bit, the smallest difference that can be missed.
    const Case cases[] = {
        {"score", [](df::ReplayFile& r) { r.summary[1].second = "99999"; }, frames, "score"},
        // Built, not assigned from "0": GCC 12 at -O3 warns of a false overlap in that assignment.
        {"lives", [](df::ReplayFile& r) { r.summary[3].second = std::string(1, '0'); }, frames, "livesLost"},
        {"scene digest", [](df::ReplayFile& r) { r.digests[1].scene ^= 1; }, second, "scene"},
        {"rand digest", [](df::ReplayFile& r) { r.digests[1].rand ^= 1; }, second, "rand"},
        {"globals digest", [](df::ReplayFile& r) { r.digests[1].globals ^= 1; }, second, "globals"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy; otherwise the changes would add up and an earlier
        // one would be reported first.
        df::ReplayFile r = original;
        c.change(r);
        const std::string changed = *s_dir + "/summary.replay";
        writeAll(changed, df::formatReplay(r));
        const auto checked = verify(changed);
        EXPECT_EQ(checked.exitCode, 1) << describe(checked);
        const json v = onlyLine(checked);
        EXPECT_EQ(v["firstDifference"]["frame"], c.frame);
        EXPECT_EQ(v["firstDifference"]["field"], c.field);
    }
}

// A damaged line, another version or another format: refused with exit 2, naming the line.
TEST_F(HumanGame, ADamagedOrForeignReplayIsRefusedNamingItsLine) {
    ASSERT_EQ(s_played->exitCode, 0) << describe(*s_played);
    const std::string text = readAll(file());
    std::vector<std::string> lines;
    {
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
    }
    // Gives the 1-based number of the first line that begins with the prefix, or 0 if there is
    // none. The loop over the cases asserts that the number is above 0, so a prefix that stops
    // matching fails loudly.
    auto lineOf = [&](const std::string& prefix) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0)
                return int(i) + 1;
        return 0;
    };
    const int input = lineOf("input ");
    ASSERT_GT(input, 0);
    // The cases touch the line after the input header and the end line, so the file must go on
    // beyond both the header and its data.
    ASSERT_GT(int(lines.size()), input + 2);
    struct Case {
        const char* what;
        int line;            // 1-based
        std::string replace; // the line's new text
        int named;           // the line the message must name
    };
    // The header's number is 1-based and the list is 0-based, so this index is the line after the
    // header, where the packed data starts.
    std::string base64 = lines[std::size_t(input)];
    // Swapped for another valid base64 letter, so the text still decodes and the damage shows only
    // in what it decodes to. The error then names the header line, whereas text that is not base64
    // at all is named at its own line.
    base64[10] = base64[10] == 'A' ? 'B' : 'A';
    // The input line with other event or digest counts: its block still inflates and matches its
    // checksum, but no longer reads as that many events and digests.
    std::vector<std::string> counts;
    {
        std::istringstream in(lines[std::size_t(input - 1)]);
        for (std::string w; in >> w;)
            counts.push_back(w);
    }
    ASSERT_EQ(counts.size(), 6u) << "input EVENTS DIGESTS BYTES PACKED CHECKSUM";
    // Shifts only the two counts and copies the remaining words unchanged. From a header with 10
    // events and 2 digests, inputWith(-1, 0) claims 9 and 2 over the same data.
    auto inputWith = [&](int moreEvents, int moreDigests) {
        std::string line = "input " + std::to_string(std::stoi(counts[1]) + moreEvents) + " " +
                           std::to_string(std::stoi(counts[2]) + moreDigests);
        for (std::size_t i = 3; i < counts.size(); ++i)
            line += " " + counts[i];
        return line;
    };
    const Case cases[] = {
        {"another version", lineOf("game "), "game 0.1.0", lineOf("game ")},
        {"another format", 1, "deepfeast-replay 3", 1},
        {"a global that is not a number", lineOf("global level "), "global level twelve",
         lineOf("global level ")},
        {"a global this version lacks", lineOf("global level "), "global levle 12", lineOf("global level ")},
        {"an unknown entry", lineOf("pack "), "pakc 1x", lineOf("pack ")},
        {"a digest line, which the input block holds now", lineOf("summary "),
         "digest 60 49c05101 3d62e1ec a1064296d0de", lineOf("summary ")},
        {"the input line without its digest count", input, "input 10 1000 500 0a656ec9", input},
        {"a changed input byte", input + 1, base64, input},
        {"an event fewer than the block holds", input, inputWith(-1, 0), input},
        {"an event more than the block holds", input, inputWith(1, 0), input},
        {"a digest more than the block holds", input, inputWith(0, 1), input},
        {"a digest fewer than the block holds", input, inputWith(0, -1), input},
        {"input that is not base64", input + 1, "%%%%", input + 1},
        {"the end line gone", int(lines.size()), "", int(lines.size()) - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.line, 0);
        std::string damaged;
        // Puts back the line breaks that getline removed, swapping or leaving out the one line of
        // this case.
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (int(i) + 1 != c.line || !c.replace.empty())
                damaged += (int(i) + 1 == c.line ? c.replace : lines[i]) + "\n";
        const std::string path = *s_dir + "/damaged.replay";
        writeAll(path, damaged);
        const auto checked = verify(path);
        EXPECT_EQ(checked.exitCode, 2) << describe(checked);
        const json v = onlyLine(checked);
        EXPECT_EQ(v["result"], "damaged");
        const std::string named = "line " + std::to_string(c.named) + ":";
        EXPECT_EQ(v["error"].get<std::string>().rfind(named, 0), 0u)
            << v["error"] << " should begin " << named;
        EXPECT_NE(checked.err.find(named), std::string::npos) << checked.err;
    }
}

// A game kept in the old format verifies as it does in the current one, and a damaged line of it
// is named as before.
TEST_F(HumanGame, TheOldFormatVerifiesAndNamesADamagedLine) {
    ASSERT_EQ(s_played->exitCode, 0) << describe(*s_played);
    // The recorded game is carried over to the old format in process, so both formats are tested
    // on the same play.
    const std::string text = df::formatReplay(parseFile(file()), df::ReplayFile::kOldFormat);
    const std::string old = *s_dir + "/format1.replay";
    writeAll(old, text);
    const auto checked = verify(old);
    ASSERT_EQ(checked.exitCode, 0) << describe(checked);
    const json v = onlyLine(checked);
    EXPECT_EQ(v["result"], "equal");
    EXPECT_EQ(v["reached"], v["recorded"]);

    // The leading line break ties the match to the start of a line, and leaves the position on the
    // break just before the digest line.
    const std::size_t at = text.find("\ndigest ");
    ASSERT_NE(at, std::string::npos);
    const int line = int(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n')) + 2;
    const std::size_t end = text.find('\n', at + 1);
    // The head keeps the break before the digest and the tail begins with the one after it, so the
    // line numbers stay as they were. The new line has too few values to be a digest.
    writeAll(old, text.substr(0, at + 1) + "digest 60 12ab" + text.substr(end));
    const auto damaged = verify(old);
    EXPECT_EQ(damaged.exitCode, 2) << describe(damaged);
    EXPECT_EQ(onlyLine(damaged)["error"].get<std::string>().rfind("line " + std::to_string(line) + ":", 0),
              0u)
        << damaged.out;
}

TEST_F(HumanGame, VerifyingNeverTouchesASave) {
    ASSERT_EQ(s_played->exitCode, 0) << describe(*s_played);
    const std::string home = dftest::makeTempDir();
    const std::string store = home + "/store.txt";
    const std::string saved = "fishLife=2\ng_gamejinbinumj=7\nlevel_count=3\n";
    writeAll(store, saved);
    // Given a store, and with none given (the default place under XDG_DATA_HOME).
    const auto given = dftest::runProgram(dftest::simPath(), {"--verify", file(), "--store", store});
    EXPECT_EQ(given.exitCode, 0) << describe(given);
    // The default data folder is moved inside the temporary directory, so anything written there
    // would appear in its listing as a new entry.
    const auto byDefault = dftest::runProgram(dftest::simPath(), {"--verify", file()}, {},
                                              {"XDG_DATA_HOME=" + home + "/xdg", "-DEEPFEAST_STORE"});
    EXPECT_EQ(byDefault.exitCode, 0) << describe(byDefault);
    EXPECT_EQ(readAll(store), saved);
    // The xdg folder must not even be created: the listing has to hold the store file alone.
    EXPECT_EQ(shotsIn(home), std::vector<std::string>{"store.txt"}) << "nothing else was written";
}

// Long on purpose: one replay holding every kind of event, read back field by field.
TEST(ReplayFile, EmptyInputAndEveryEventKindReadBack) {
    df::ReplayFile r;
    r.game = "1.0.0";
    r.startFrame = 97;
    r.rand = 0x1234abcd5678ull;
    r.globals = {{"level", {12}}, {"jifen_array", {1, 2, 3}}};
    r.store = {{"fishLife", 3}};
    r.summary = {{"frames", "10"}, {"end", "open"}};
    df::ReplayError error;
    df::ReplayFile back;
    // The first round trip has neither input nor digests, the emptiest block a replay can hold.
    // The same target is parsed into again later, so entries left over from an earlier pass would
    // show in the size checks.
    ASSERT_TRUE(df::parseReplay(df::formatReplay(r), back, error)) << error.describe();
    EXPECT_TRUE(back.input.empty());
    EXPECT_EQ(back.rand, r.rand);
    EXPECT_EQ(back.globals, r.globals);

    using E = df::InputEvent;
    auto queued = [](std::uint32_t frame, E e) {
        df::ReplayInput in;
        in.frame = frame;
        in.event = e;
        return in;
    };
    df::ReplayInput bg, fg;
    bg.kind = df::ReplayInput::Background;
    bg.frame = 9;
    fg.kind = df::ReplayInput::Foreground;
    fg.frame = 40;
    // The values are picked to lose bits in a careless conversion: -0.0f equals 0 yet differs in
    // its sign bit, 1e-300 vanishes in a float, and 0.1 as a double is no float's exact value.
    // Some events share a frame, so their order within it counts as well.
    r.input = {
        queued(1, E{E::TouchEv, df::TouchPhase::Began, 0, {0.1f, 479.99997f}, 0, 0, 0}),
        queued(1, E{E::TouchEv, df::TouchPhase::Moved, 0, {-0.0f, 1e-7f}, 0, 0, 0}),
        queued(3, E{E::TouchEv, df::TouchPhase::Cancelled, 7, {800, 480}, 0, 0, 0}),
        queued(4, E{E::Accel, df::TouchPhase::Began, 0, {}, 0.1, -0.6000000238418579, 1e-300}),
        queued(5, E{E::KeyEv, df::TouchPhase::Began, 0, {}, 0, 0, 0, df::Key::P, true}),
        queued(5, E{E::KeyEv, df::TouchPhase::Began, 0, {}, 0, 0, 0, df::Key::PadStart, false}),
        queued(6, E{E::Stick, df::TouchPhase::Began, 0, {}, -1, double(0.333333343f), 0}),
        queued(7, E{E::Back, df::TouchPhase::Began, 0, {}, 0, 0, 0}),
        queued(8, E{E::Pointer, df::TouchPhase::Began, 0, {}, 0, 0, 0}),
        bg,
        fg,
    };
    // Readings that each way of predicting meets: a stick and a tilt swinging round at a fixed
    // length (either side of 0), a drag that bends, a finger jumping to and fro; a few digests.
    std::uint32_t frame = 50;
    // A fixed seed gives the same readings on every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    // The unsigned arithmetic wraps by definition. Shifting by 8 leaves 24 bits, which a float
    // holds exactly, so the result lies from 0 up to but not including 1.
    auto next = [&seed] { return float((seed = seed * 1103515245u + 12345u) >> 8) / float(1 << 24); };
    for (int i = 0; i < 120; ++i) {
        const float turn = 6.2831853f * next();
        // In every 40 readings the first 30 keep the length 0.27 and the last 10 vary it, so the
        // data enters and leaves the fixed-length pattern three times in 120.
        const float len = i % 40 < 30 ? 0.27f : next();
        // Only this event advances the frame; the three after it share it, so four interleaved
        // streams fall on each of the frames 51 to 170.
        r.input.push_back(queued(++frame, E{E::Accel,
                                            df::TouchPhase::Began,
                                            0,
                                            {},
                                            double(len * std::cos(turn)),
                                            double(len * std::sin(turn)),
                                            0}));
        r.input.push_back(queued(
            frame,
            E{E::Stick, df::TouchPhase::Began, 0, {}, double(std::cos(turn)), double(-std::sin(turn)), 0}));
        // The x coordinate grows with the square of the step and y falls evenly, so the path runs
        // from (300, 200) to about (441.6, 21.5) and its steps never repeat exactly.
        const float t = float(i);
        r.input.push_back(queued(
            frame, E{E::TouchEv, df::TouchPhase::Moved, 2, {300 + t * t * 0.01f, 200 - t * 1.5f}, 0, 0, 0}));
        // A second finger with its own id leaps between far sides, 273.88 and then 483.87 in the
        // first two steps, while its y stays tiny but seldom the same.
        r.input.push_back(queued(frame, E{E::TouchEv,
                                          df::TouchPhase::Moved,
                                          40,
                                          {i % 2 ? 482.87f + t : 273.88f - t, 1e-30f * next()},
                                          0,
                                          0,
                                          0}));
    }
    // Covers a scene value with all 48 bits set, values of zero, and a long gap between the frames
    // 120 and 7200.
    r.digests = {{60, 0xdeadbeef, 1, 0xffffffffffffull}, {120, 0, 0x12345678, 0}, {7200, 5, 6, 7}};
    for (int format : {df::ReplayFile::kFormat, df::ReplayFile::kOldFormat}) {
        SCOPED_TRACE("format " + std::to_string(format));
        ASSERT_TRUE(df::parseReplay(df::formatReplay(r, format), back, error)) << error.describe();
        ASSERT_EQ(back.input.size(), r.input.size());
        for (std::size_t i = 0; i < r.input.size(); ++i) {
            SCOPED_TRACE(i);
            const df::ReplayInput &a = r.input[i], &b = back.input[i];
            EXPECT_EQ(a.kind, b.kind);
            EXPECT_EQ(a.frame, b.frame);
            // Background and foreground entries were given only a kind and a frame, so their event
            // fields say nothing.
            if (a.kind != df::ReplayInput::Queued)
                continue;
            EXPECT_EQ(a.event.kind, b.event.kind);
            EXPECT_EQ(a.event.phase, b.event.phase);
            EXPECT_EQ(a.event.id, b.event.id);
            // Compared as bits because == would take -0.0 for 0.0 and hide a lost sign.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(a.event.p.x), std::bit_cast<std::uint32_t>(b.event.p.x));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(a.event.p.y), std::bit_cast<std::uint32_t>(b.event.p.y));
            EXPECT_EQ(std::bit_cast<std::uint64_t>(a.event.ax), std::bit_cast<std::uint64_t>(b.event.ax));
            EXPECT_EQ(std::bit_cast<std::uint64_t>(a.event.ay), std::bit_cast<std::uint64_t>(b.event.ay));
            EXPECT_EQ(std::bit_cast<std::uint64_t>(a.event.az), std::bit_cast<std::uint64_t>(b.event.az));
            EXPECT_EQ(a.event.key, b.event.key);
            EXPECT_EQ(a.event.down, b.event.down);
        }
        ASSERT_EQ(back.digests.size(), r.digests.size());
        for (std::size_t i = 0; i < r.digests.size(); ++i) {
            EXPECT_EQ(back.digests[i].frame, r.digests[i].frame);
            EXPECT_EQ(back.digests[i].rand, r.digests[i].rand);
            EXPECT_EQ(back.digests[i].globals, r.digests[i].globals);
            EXPECT_EQ(back.digests[i].scene, r.digests[i].scene);
        }
    }
}

// A replay recorded before the current format (a tilt game with every kind of input a script
// gives, recorded from tests/replay/v1/every_kind.sim) reads exactly: written again in its own
// format it is the same text byte for byte, and in the current one the same replay.
TEST(ReplayFile, AnOldFormatFileReadsExactly) {
    const std::string text = readAll(dftest::sourceDir() + "/tests/replay/v1/every_kind.replay");
    ASSERT_EQ(text.rfind("deepfeast-replay 1\n", 0), 0u);
    df::ReplayFile r;
    df::ReplayError error;
    ASSERT_TRUE(df::parseReplay(text, r, error)) << error.describe();
    EXPECT_EQ(df::formatReplay(r, df::ReplayFile::kOldFormat), text);
    // The round trip alone would also pass if reader and writer shared the same mistake, so a few
    // entries are checked against known values.
    ASSERT_EQ(r.input.size(), 19u);
    EXPECT_EQ(r.input[2].frame, 6u);
    EXPECT_EQ(r.input[2].event.kind, df::InputEvent::Accel);
    // The expected number is the float widened to double, which is not the same as the double
    // 0.98.
    EXPECT_EQ(r.input[2].event.az, double(0.98f));
    EXPECT_EQ(r.input[3].event.ax, double(-0.000001f));
    EXPECT_EQ(r.input[6].event.p.x, 401.5f);
    EXPECT_EQ(r.input[6].event.p.y, 239.25f);
    EXPECT_EQ(r.input[11].event.key, df::Key::PadStart);
    EXPECT_EQ(r.input[16].kind, df::ReplayInput::Background);
    ASSERT_EQ(r.digests.size(), 4u);
    EXPECT_EQ(r.digests[2].frame, 240u);
    EXPECT_EQ(r.digests[2].scene, 0xfcf33f961821ull);

    df::ReplayFile now;
    const std::string current = df::formatReplay(r);
    ASSERT_EQ(current.rfind("deepfeast-replay 2\n", 0), 0u);
    ASSERT_TRUE(df::parseReplay(current, now, error)) << error.describe();
    // The text has now gone from the old format to the current one and back, so equality shows
    // that the packed form dropped nothing the old one can express.
    EXPECT_EQ(df::formatReplay(now, df::ReplayFile::kOldFormat), text);
}

} // namespace

// A game whose recording ends while the application is in the background has no frame ending
// there: playback must still stop at the last recorded frame instead of waiting for ever.
TEST(ReplayEnd, ARecordingEndedInTheBackgroundVerifies) {
    const std::string dir = dftest::makeTempDir();
    const std::string file = dir + "/background.replay";
    // The script asks for 240 frames before the background step and never returns to the
    // foreground, so the recording closes in that state even though 20 more frames are requested.
    const std::string script = "set fish_type 1\nset CAOZUO_TYPE 1\nset BG_INDEX 1\nset level_count 3\n"
                               "set level 2\nset fishLife 3\nset Loading_type 1\nrun LoadingLayer\n"
                               "frames 200\ntouch down 500 300\nframes 30\ntouch up 500 300\nframes 10\n"
                               "background\nframes 20\n";
    const auto played = dftest::runSim(script, {"--store", dir + "/store.txt", "--record", file});
    ASSERT_EQ(played.exitCode, 0) << describe(played);
    // Under timeout(1): a playback that never stops fails here in seconds, not at CTest's limit.
    const auto v = dftest::runProgram("/usr/bin/timeout", {"60", dftest::simPath(), "--verify", file});
    ASSERT_EQ(v.exitCode, 0) << describe(v);
    const json line = onlyLine(v);
    EXPECT_EQ(line["result"], "equal");
    EXPECT_EQ(line["reached"], line["recorded"]);
}
