// The headless driver as scripts use it: every command, the dump, the store across processes,
// shots, seeds and input.
#include "src/state/state_fields.hpp"
#include "tests/support/test_support.hpp"
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Drawing is only needed for shots; without it the same frames run several times faster.
const std::vector<std::string> kNoDrawing = {"--null-render"};

using dftest::describe;

// The single dump a script printed; fails the test when there is not exactly one.
json onlyDump(const dftest::SimResult& r) {
    auto dumps = r.dumps();
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
    // function must return one. The caller therefore carries on after a failure here.
    EXPECT_EQ(dumps.size(), 1u) << describe(r);
    // With no dump the caller gets a null json, and with several it gets the first. Indexing a
    // non-const null json by key turns it into an object, so later checks fail normally instead of
    // crashing.
    return dumps.empty() ? json() : dumps.front();
}

// ok stays false, and the size 0 by 0, unless the file's start has been recognised as a PNG
// header.
struct PngSize {
    bool ok = false;
    std::uint32_t width = 0, height = 0;
};

// Reads the size from the IHDR chunk, which a PNG must begin with.
PngSize readPngSize(const std::string& path) {
    // A file that cannot be opened gives an empty buffer, which the length check below turns into
    // ok == false, so callers need no separate test for a missing shot.
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    PngSize s;
    // 33 bytes are the 8-byte signature plus the whole IHDR chunk: 4 for length, 4 for type, 13 of
    // data and 4 of checksum. Checking the length first keeps every read below inside the buffer.
    if (b.size() < 33 || !std::equal(kSignature, kSignature + 8, b.begin()))
        return s;
    // The chunk type sits at bytes 12 to 15, after the signature and the 4-byte chunk length.
    if (std::string(b.begin() + 12, b.begin() + 16) != "IHDR")
        return s;
    // PNG stores integers with the high byte first: a width of 800 is the bytes 0, 0, 3, 32, and 3
    // * 256 + 32 = 800. Each byte is widened to uint32_t before the shift, since a byte of 128 or
    // more shifted by 24 as an int would reach the sign bit.
    auto be32 = [&](size_t at) {
        return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 |
               std::uint32_t(b[at + 3]);
    };
    s.ok = true;
    // IHDR's data begins at byte 16 with the width, followed by the height at byte 20.
    s.width = be32(16);
    s.height = be32(20);
    return s;
}

bool isPoint(const json& j) {
    // Exactly two members are wanted, so an extra key fails the check as well.
    return j.is_object() && j.size() == 2 && j["x"].is_number() && j["y"].is_number();
}
bool isSize(const json& j) {
    return j.is_object() && j.size() == 2 && j["w"].is_number() && j["h"].is_number();
}
bool isColor(const json& j) {
    // The parser stores a number as unsigned only when it is an integer without a minus sign, so
    // -1 and 1.0 both fail. Unlike the point and size checks, this one lets further members pass.
    return j.is_object() && j["r"].is_number_unsigned() && j["g"].is_number_unsigned() &&
           j["b"].is_number_unsigned();
}

// Every node of the tree carries every field; returns the number of nodes checked.
int checkTree(const json& node, const std::string& path) {
    // The traces of the enclosing calls stay active during the recursion, so a failure deep in the
    // tree prints the path of every ancestor too.
    SCOPED_TRACE(path);
    using Check = std::function<bool(const json&)>;
    // The inner check is captured by copy, so the returned function stays valid after nullOr has
    // returned.
    auto nullOr = [](Check c) { return [c](const json& j) { return j.is_null() || c(j); }; };
    auto num = [](const json& j) { return j.is_number(); };
    auto boolean = [](const json& j) { return j.is_boolean(); };
    // Only the fields listed here are required; a node may carry others without failing. A field
    // wrapped in nullOr must still be present, with null for "does not apply".
    const std::vector<std::pair<const char*, Check>> fields = {
        {"class", [](const json& j) { return j.is_string() && !j.get<std::string>().empty(); }},
        {"tag", [](const json& j) { return j.is_number_integer(); }},
        {"z", [](const json& j) { return j.is_number_integer(); }},
        {"picture", nullOr([](const json& j) { return j.is_string(); })},
        {"rect",
         nullOr([](const json& j) { return j.is_object() && j["w"].is_number() && j["x"].is_number(); })},
        {"anchor", isPoint},
        {"size", isSize},
        {"text", nullOr([](const json& j) { return j.is_string(); })},
        {"x", num},
        {"y", num},
        {"wx", num},
        {"wy", num},
        {"scale", num},
        {"scaleX", num},
        {"scaleY", num},
        {"flipX", nullOr(boolean)},
        {"visible", boolean},
        {"opacity", [](const json& j) { return j.is_number_unsigned() && j.get<int>() <= 255; }},
        {"color", isColor},
        {"enabled", nullOr(boolean)},
        {"timers",
         [](const json& j) {
             // An empty list passes, but anything that is not an array, null included, does not.
             if (!j.is_array())
                 return false;
             for (const json& t : j)
                 if (!t["name"].is_string() || !t["interval"].is_number_integer() ||
                     !t["elapsed"].is_number_integer())
                     return false;
             return true;
         }},
        {"actions", [](const json& j) { return j.is_number_unsigned(); }},
        {"fields", [](const json& j) { return j.is_object(); }},
        {"children", [](const json& j) { return j.is_array(); }},
    };
    for (const auto& [name, check] : fields) {
        // Indexing a const json with a missing key is undefined behaviour, so presence is tested
        // first. Moving on to the next field lets one run report every gap in the node.
        if (!node.contains(name)) {
            ADD_FAILURE() << "node " << node.value("class", "?") << " has no \"" << name << "\"";
            continue;
        }
        EXPECT_TRUE(check(node[name]))
            << "node " << node.value("class", "?") << " field " << name << " = " << node[name].dump();
    }
    // Starts at 1 for the node itself, so a node with two leaf children returns 3.
    int count = 1;
    // A missing or mistyped "children" has already been reported by the loop above; the guard only
    // keeps the recursion from reading it.
    if (node.contains("children") && node["children"].is_array())
        for (size_t i = 0; i < node["children"].size(); ++i)
            count += checkTree(node["children"][i], path + "/" + node["children"][i].value("class", "?"));
    return count;
}

// Searches depth first, testing a node before its children, and returns the first match or
// nullptr. The pointer leads into the tree passed in, so that json must outlive it and stay
// unchanged.
const json* findNode(const json& node, const std::function<bool(const json&)>& pred) {
    if (pred(node))
        return &node;
    if (node.contains("children"))
        for (const json& c : node["children"])
            if (const json* f = findNode(c, pred))
                return f;
    return nullptr;
}

} // namespace

TEST(Sim, EveryCommandParsesAndRuns) {
    std::string dir = dftest::makeTempDir();
    // Besides the commands, this exercises a comment line, an empty line and a comment that
    // follows a command on the same line.
    std::string script = "# every command once\n"
                         "\n"
                         "run MainMenu\n"
                         "frames 3\n"
                         "touch down 400 240   # a finger on empty water\n"
                         "touch move 420 250\n"
                         "touch up 420 250\n"
                         "tap 10 10\n"
                         "tilt 0.1 -0.2\n"
                         "tilt 0 0 -1\n"
                         "background\n"
                         "foreground\n"
                         "set level 7\n"
                         "store level_count 5\n"
                         "press mainmenu/help.png\n"
                         "frames 2\n"
                         "shot " +
                         dir +
                         "/every.png\n"
                         "back\n"
                         "dump\n";
    // Run without --null-render, because the script contains a shot.
    auto r = dftest::runSim(script);
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    json d = onlyDump(r);
    // The value must survive the press, the frames and the back key that come after the set.
    EXPECT_EQ(d["globals"]["level"], 7);
    EXPECT_EQ(d["storeFile"]["level_count"], 5);
    // frames 3, tap 2, press 2, frames 2; touch, tilt and back only queue input.
    EXPECT_EQ(d["frame"], 9) << d["frame"];
    EXPECT_TRUE(readPngSize(dir + "/every.png").ok);
}

TEST(Sim, DumpHasEveryFieldWithItsType) {
    auto r = dftest::runSim("run MainMenu\nframes 5\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    json d = onlyDump(r);
    using Check = std::function<bool(const json&)>;
    auto array = [](const json& j) { return j.is_array(); };
    auto object = [](const json& j) { return j.is_object(); };
    auto boolean = [](const json& j) { return j.is_boolean(); };
    auto nullOrArray = [](const json& j) { return j.is_null() || j.is_array(); };
    auto nullOrObject = [](const json& j) { return j.is_null() || j.is_object(); };
    // Most rows check only the type, but a few pin a value the script determines: the scene is the
    // class it ran, frame is 5 after "frames 5", and no transition is under way.
    const std::vector<std::pair<const char*, Check>> fields = {
        {"scene", [](const json& j) { return j == "MainMenu"; }},
        {"dialogs", array},
        {"transition", [](const json& j) { return j.is_null(); }},
        {"paused", boolean},
        {"animating", [](const json& j) { return j == true; }},
        {"frame", [](const json& j) { return j == 5; }},
        {"globals", object},
        {"store", object},
        {"storeFile", object},
        {"audio",
         [](const json& j) {
             return j.is_object() && (j["music"].is_null() || j["music"].is_string()) &&
                    j["musicPaused"].is_boolean() && j["effects"].is_array();
         }},
        {"missing", array},
        {"tree", [](const json& j) { return j.is_object() && j["class"] == "Scene"; }},
        {"play", nullOrObject},
        {"player", nullOrObject},
        {"enemies", nullOrArray},
        {"bubbles", nullOrArray},
        {"mines", nullOrArray},
        {"scoreTexts", nullOrArray},
        {"menuFish", array},
        {"quit", array},
        {"exited", boolean},
    };
    for (const auto& [name, check] : fields) {
        SCOPED_TRACE(name);
        // d is not const, so indexing a missing name would insert a null, and the checks that
        // allow null would then pass. The presence test has to come first, and has to stop the
        // test.
        ASSERT_TRUE(d.contains(name)) << "missing top-level field " << name;
        EXPECT_TRUE(check(d[name])) << d[name].dump().substr(0, 300);
    }

    // Every global by name, flags as 0/1 numbers, the score slots as a list.
    for (const StateField& g : stateFields()) {
        SCOPED_TRACE(g.name);
        ASSERT_TRUE(d["globals"].contains(g.name));
        const json& v = d["globals"][g.name];
        if (g.kind == StateField::IntArray) {
            ASSERT_TRUE(v.is_array());
            EXPECT_EQ(v.size(), size_t(g.count));
        } else {
            EXPECT_TRUE(v.is_number_integer());
            if (g.kind == StateField::Flag) {
                EXPECT_TRUE(v == 0 || v == 1) << v;
            }
        }
    }
    // The script sets no globals, so these two are the values the game itself has after five
    // frames of the menu.
    EXPECT_EQ(d["globals"]["paihang_i"], -1);
    EXPECT_EQ(d["globals"]["fishLife"], 3);

    int nodes = checkTree(d["tree"], "Scene");
    EXPECT_GT(nodes, 5) << "the main menu shows more than a handful of nodes";
    const json* layer = findNode(d["tree"], [](const json& n) { return n["class"] == "MainMenu"; });
    // Stops the test before the pointer is used below.
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE((*layer)["fields"].empty()) << "the game's own layers report their fields";
}

TEST(Sim, DumpOfPlayHasTheShortcuts) {
    auto r =
        dftest::runSim("set fish_type 1\nset CAOZUO_TYPE 1\nrun GameLayer\nframes 20\ndump\n", kNoDrawing);
    // GameLayer is run directly, without passing through the menus, so the script sets the fish
    // and the control scheme itself beforehand.
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    json d = onlyDump(r);
    EXPECT_EQ(d["scene"], "GameLayer");
    ASSERT_TRUE(d["play"].is_object()) << d["play"];
    EXPECT_TRUE(d["play"].contains("introDone")) << d["play"].dump().substr(0, 300);
    ASSERT_TRUE(d["player"].is_object());
    for (const char* key : {"x", "y", "scale", "opacity", "color", "frame"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(d["player"].contains(key));
    }
    // The player's "frame" is a string, unlike the top-level "frame", which is a number.
    EXPECT_TRUE(d["player"]["frame"].is_string()) << d["player"]["frame"];
    for (const char* key : {"enemies", "bubbles", "mines", "scoreTexts"}) {
        SCOPED_TRACE(key);
        // Only the type is checked, as 20 frames are too few to count on any enemy being there;
        // the next test waits for one.
        EXPECT_TRUE(d[key].is_array()) << d[key];
    }
    EXPECT_TRUE(d["menuFish"].is_null()) << "no main menu runs in play";
    checkTree(d["tree"], "Scene");
}

TEST(Sim, EnemiesCarryTheirFields) {
    // Long enough for the first school to arrive: drop-in, then the spawn clock.
    auto r = dftest::runSim("set fish_type 1\nset CAOZUO_TYPE 1\nset g_fisegamg 1\nset level_count 5\n"
                            "run GameLayer\nframes 900\ndump\n",
                            kNoDrawing);
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    json d = onlyDump(r);
    ASSERT_TRUE(d["enemies"].is_array());
    // Without this the loop below would pass on an empty list without checking anything. 900
    // frames make 15 seconds at 60 frames a second.
    ASSERT_FALSE(d["enemies"].empty()) << "no enemy after 15 s of play: " << d["play"].dump().substr(0, 300);
    for (const json& e : d["enemies"]) {
        for (const char* key : {"id", "kind", "sizeClass", "state", "stateTicks", "direction", "speed",
                                "untouchable", "guardTicks", "color", "x", "y", "scale", "facingRight"}) {
            SCOPED_TRACE(key);
            EXPECT_TRUE(e.contains(key)) << e.dump();
        }
        EXPECT_TRUE(e["sizeClass"].is_number_integer());
        EXPECT_TRUE(e["facingRight"].is_boolean());
    }
}

TEST(Sim, FramesAdvanceTheFrameCount) {
    struct Case {
        int n;
    };
    // Zero is a valid count and must leave the frame number unchanged.
    for (Case c : std::vector<Case>{{0}, {1}, {37}, {600}}) {
        SCOPED_TRACE(c.n);
        auto r = dftest::runSim(
            "run LoadingLayer\ndump\nframes " + std::to_string(c.n) + "\ndump\ntap 5 5\ndump\n", kNoDrawing);
        ASSERT_EQ(r.exitCode, 0) << describe(r);
        auto dumps = r.dumps();
        ASSERT_EQ(dumps.size(), 3u);
        // The difference between two dumps is compared, so frames counted before the first dump do
        // not matter.
        EXPECT_EQ(dumps[1]["frame"].get<long>() - dumps[0]["frame"].get<long>(), c.n);
        EXPECT_EQ(dumps[2]["frame"].get<long>() - dumps[1]["frame"].get<long>(), 2) << "tap spans two frames";
    }
}

TEST(Sim, SetChangesGlobals) {
    struct Case {
        std::string line;
        std::string name;
        json expected;
    };
    // 2147483647 is the largest 32-bit signed value and must arrive whole. The indexed form must
    // change one slot only: after jifen_array[3] the other nine are still 0.
    const std::vector<Case> cases = {
        {"set level 12", "level", 12},
        {"set level1 -3", "level1", -3},
        {"set ShengHua 1", "ShengHua", 1},
        {"set music_on_off 0", "music_on_off", 0},
        {"set g_gamejinbinumj 2147483647", "g_gamejinbinumj", 2147483647},
        {"set jifen_array 1 2 3 4 5 6 7 8 9 10", "jifen_array", json::array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
        {"set jifen_array[3] 42", "jifen_array", json::array({0, 0, 0, 42, 0, 0, 0, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Every row gets a run of its own, so the zeros expected in the indexed row are not
        // disturbed by the row that fills the whole array.
        auto r = dftest::runSim(c.line + "\ndump\n");
        ASSERT_EQ(r.exitCode, 0) << describe(r);
        json d = onlyDump(r);
        // The library compares numbers by value across its signed and unsigned kinds, so the int
        // 12 written here equals the unsigned 12 parsed from the dump.
        EXPECT_EQ(d["globals"][c.name], c.expected);
    }
}

TEST(Sim, StoreReachesTheFileAndTheNextProcess) {
    std::string store = dftest::makeTempDir() + "/store.txt";
    // The dump before the store commands shows that the key was not there to begin with, so the 7
    // found later can only come from this script.
    auto first = dftest::runSim("dump\nstore level_count 7\nstore fishLife -2\ndump\n", {"--store", store});
    ASSERT_EQ(first.exitCode, 0) << describe(first);
    auto dumps = first.dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_FALSE(dumps[0]["storeFile"].contains("level_count"));
    // "store" and "storeFile" are checked separately, since a value could reach one and not the
    // other.
    EXPECT_EQ(dumps[1]["store"]["level_count"], 7);
    EXPECT_EQ(dumps[1]["storeFile"]["level_count"], 7);
    EXPECT_EQ(dumps[1]["storeFile"]["fishLife"], -2);
    EXPECT_EQ(dumps[1]["globals"]["level_count"], 1) << "writing a key does not touch the global";

    // The two runs share nothing but the store path, so the values below must have been read back
    // from the file.
    auto second = dftest::runSim("dump\n", {"--store", store});
    ASSERT_EQ(second.exitCode, 0) << describe(second);
    json d = onlyDump(second);
    EXPECT_EQ(d["store"]["level_count"], 7);
    EXPECT_EQ(d["store"]["fishLife"], -2);
}

TEST(Sim, ShotWritesAnImageOfTheDesignSize) {
    std::string dir = dftest::makeTempDir();
    // The shot is taken with drawing on and with no size given, so the file must come out at 800
    // by 480 by itself.
    auto r = dftest::runSim("run MainMenu\nframes 30\nshot " + dir + "/menu.png\n");
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    PngSize s = readPngSize(dir + "/menu.png");
    ASSERT_TRUE(s.ok) << "not a PNG";
    EXPECT_EQ(s.width, 800u);
    EXPECT_EQ(s.height, 480u);
}

TEST(Sim, ShotWithoutDrawingFailsClearly) {
    std::string path = dftest::makeTempDir() + "/none.png";
    auto r = dftest::runSim("run MainMenu\nframes 2\nshot " + path + "\n", {"--null-render"});
    // The line is well formed and fails only when it runs, hence 1 and not 2, and the message must
    // name the option that rules the shot out.
    EXPECT_EQ(r.exitCode, 1) << describe(r);
    EXPECT_NE(r.err.find("--null-render"), std::string::npos) << r.err;
    // Not even an empty file may be left behind.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(Sim, EffectsAreThosePlayedSinceTheLastDump) {
    // The first dump clears whatever sounded while the menu came up, so the second holds only what
    // came with the press. The third follows with nothing in between and must be empty.
    auto r = dftest::runSim("run MainMenu\nframes 30\ndump\npress mainmenu/help.png\ndump\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_FALSE(dumps[1]["audio"]["effects"].empty()) << "a button press plays the click";
    EXPECT_TRUE(dumps[2]["audio"]["effects"].empty()) << dumps[2]["audio"]["effects"];
}

TEST(Sim, BackgroundStopsAnimationAndPausesMusic) {
    auto r = dftest::runSim("run MainMenu\nframes 5\nbackground\ndump\nforeground\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["animating"], false);
    EXPECT_EQ(dumps[1]["animating"], true);
    // With no track playing, "music" is null and there is nothing to pause, so the pause flags are
    // compared only when a track is named.
    if (dumps[0]["audio"]["music"].is_string()) {
        EXPECT_EQ(dumps[0]["audio"]["musicPaused"], true);
        EXPECT_EQ(dumps[1]["audio"]["musicPaused"], false);
    }
}

TEST(Sim, QuitFromTheMainMenuIsRecordedAndEndsTheGame) {
    struct Case {
        const char* how;
    };
    // The back key asks first; its "Yes" quits as the Exit button does.
    for (Case c :
         std::vector<Case>{{"press mainmenu/exit.png"}, {"back\nframes 1\npress gamemenu/shi.png"}}) {
        // In the second case "back" only queues the key, so a frame has to pass before the
        // dialog's button exists to be pressed.
        SCOPED_TRACE(c.how);
        auto r =
            dftest::runSim(std::string("run MainMenu\nframes 30\ndump\n") + c.how + "\nframes 1\ndump\n");
        // Quitting the game does not end the driver: the lines after the press still run, and the
        // script finishes with 0.
        ASSERT_EQ(r.exitCode, 0) << describe(r);
        auto dumps = r.dumps();
        ASSERT_EQ(dumps.size(), 2u);
        EXPECT_EQ(dumps[0]["quit"], json::array());
        EXPECT_EQ(dumps[0]["exited"], false);
        // The whole list is compared, so a quit recorded twice would fail too.
        EXPECT_EQ(dumps[1]["quit"], json::array({0}));
        EXPECT_EQ(dumps[1]["exited"], true);
    }
}

TEST(Sim, ExampleScriptsRunToTheirEnd) {
    namespace fs = std::filesystem;
    std::string dir = dftest::makeTempDir();
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(dftest::sourceDir() + "/examples")) {
        if (entry.path().extension() != ".sim")
            continue;
        // Counted so that the check after the loop fails if the folder holds no scripts, instead
        // of the test passing with nothing run.
        ++seen;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path());
        std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Shots go to the temp folder instead of the paths the examples name.
        const std::regex shotLine(R"((^|\n)shot\s+(\S*/)?([^\s/]+))");
        std::vector<std::string> shots;
        // The iterator points into script, so the names must be collected before script is
        // replaced below. Group 3 is the bare file name: "shot out/a.png" gives a.png in the temp
        // folder.
        for (auto it = std::sregex_iterator(script.begin(), script.end(), shotLine);
             it != std::sregex_iterator(); ++it)
            shots.push_back(dir + "/" + (*it)[3].str());
        // $1 puts back the newline that the pattern consumed at the start of the line; without it
        // the shot would be joined to the command before.
        script = std::regex_replace(script, shotLine, "$1shot " + dir + "/$3");
        auto r = dftest::runSim(script);
        EXPECT_EQ(r.exitCode, 0) << describe(r);
        auto dumps = r.dumps();
        // back() on an empty vector is undefined, so every example must contain at least one dump.
        ASSERT_FALSE(dumps.empty());
        EXPECT_EQ(dumps.back()["missing"], json::array()) << "every asset on this path is in the pack";
        for (const std::string& shot : shots)
            EXPECT_TRUE(readPngSize(shot).ok) << shot;
    }
    EXPECT_GT(seen, 0) << "no examples found";
}

TEST(Sim, DumpShowsASplitRowsTransitionWhileItRuns) {
    // The press and 10 frames land inside the transition, and 60 more run past its end. A change
    // to the transition's length may need these counts adjusted.
    auto r = dftest::runSim("run MainMenu\nframes 30\npress mainmenu/putongmoshi.png\nframes 5\n"
                            "press mainmenu/caozuo1.png\nframes 10\ndump\nframes 60\ndump\n",
                            kNoDrawing);
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 2u);
    // A reference into the first dump, compared with both dumps below, so dumps must not change
    // while it is in use.
    const json& t = dumps[0]["transition"];
    ASSERT_TRUE(t.is_object()) << t;
    EXPECT_TRUE(t["kind"].is_string());
    ASSERT_TRUE(t["progress"].is_number());
    // Strictly between 0 and 1, so the dump has to fall in the middle of the transition and not on
    // either end.
    EXPECT_GT(t["progress"].get<double>(), 0.0);
    EXPECT_LT(t["progress"].get<double>(), 1.0);
    EXPECT_EQ(dumps[0]["scene"], t["to"]) << "the scene shown is the incoming one";
    EXPECT_TRUE(dumps[1]["transition"].is_null()) << dumps[1]["transition"];
    EXPECT_EQ(dumps[1]["scene"], t["to"]);
}

TEST(Sim, SameSeedSameGameOtherSeedOtherGame) {
    const std::string script = "set fish_type 2\nset CAOZUO_TYPE 1\nset level_count 5\nset level 3\n"
                               "run GameLayer\nframes 900\ntouch down 700 400\nframes 300\ndump\n";
    auto enemiesOf = [&](const std::string& seed) {
        // A copy, so that adding the seed does not alter the options the other tests share.
        std::vector<std::string> args = kNoDrawing;
        args.insert(args.end(), {"--seed", seed});
        auto r = dftest::runSim(script, args);
        EXPECT_EQ(r.exitCode, 0) << describe(r);
        json d = onlyDump(r);
        return std::make_pair(d["enemies"], d["player"]);
    };
    // Seed 7 is played twice to show that a game repeats, and seed 8 once to show that the seed
    // has an effect.
    auto a = enemiesOf("7"), b = enemiesOf("7"), c = enemiesOf("8");
    ASSERT_TRUE(a.first.is_array());
    // Two empty enemy lists would be equal and prove nothing, so at least one fish must have
    // arrived.
    ASSERT_FALSE(a.first.empty());
    EXPECT_EQ(a, b) << "the same seed plays the same game";
    EXPECT_NE(a.first, c.first) << "another seed sends other fish";
}

TEST(Sim, InputCommandsReachThePlayerFish) {
    struct Case {
        int scheme;
        std::string input;
        // 0 means the fish must stay put on that axis.
        int dx, dy; // expected sign of the player's move
    };
    // In the third row the finger lands at 200, 150 and slides 60 to the right, and only x may
    // change, so the slide counts and not the place touched. The frame between down and move lets
    // the touch register before it slides.
    const std::vector<Case> cases = {
        {1, "touch down 600 150\n", +1, -1},
        {1, "touch down 150 400\ntouch move 150 420\n", -1, +1},
        {2, "touch down 200 150\nframes 1\ntouch move 260 150\n", +1, 0},
        {3, "tilt 0.6 0\n", +1, 0},
        {3, "tilt -0.6 0\n", -1, 0},
    };
    // Moves of half a unit or less count as none, so slight drift does not spoil a 0: 0.3 gives 0,
    // while -12 gives -1.
    auto sign = [](double v) { return v > 0.5 ? 1 : v < -0.5 ? -1 : 0; };
    for (const Case& c : cases) {
        SCOPED_TRACE("scheme " + std::to_string(c.scheme) + ": " + c.input);
        // Past the drop-in, away from the HUD buttons.
        auto r =
            dftest::runSim("set fish_type 1\nset level_count 3\nset CAOZUO_TYPE " + std::to_string(c.scheme) +
                               "\nrun GameLayer\nframes 120\ndump\n" + c.input + "frames 40\ndump\n",
                           kNoDrawing);
        ASSERT_EQ(r.exitCode, 0) << describe(r);
        auto dumps = r.dumps();
        ASSERT_EQ(dumps.size(), 2u);
        const json &before = dumps[0]["player"], &after = dumps[1]["player"];
        // Both must be objects before x and y are read, since the player may also be null in a
        // dump.
        ASSERT_TRUE(before.is_object() && after.is_object());
        EXPECT_EQ(sign(after["x"].get<double>() - before["x"].get<double>()), c.dx)
            << before["x"] << " -> " << after["x"];
        EXPECT_EQ(sign(after["y"].get<double>() - before["y"].get<double>()), c.dy)
            << before["y"] << " -> " << after["y"];
    }
}

TEST(Sim, DialogsAreTheLayersStackedAboveTheScene) {
    auto r = dftest::runSim("run MainMenu\nframes 30\ndump\npress mainmenu/putongmoshi.png\nframes 2\ndump\n",
                            kNoDrawing);
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["dialogs"], json::array());
    EXPECT_EQ(dumps[0]["paused"], false);
    // Opening the dialog leaves the base scene's name as it was; the dialog appears only in the
    // list beside it.
    EXPECT_EQ(dumps[1]["scene"], "MainMenu");
    EXPECT_EQ(dumps[1]["dialogs"], json::array({"XuanCaoZuoLayer"}));
    EXPECT_EQ(dumps[1]["paused"], true) << "the menu freezes behind the dialog";
    // The tree holds both, base layer first.
    const json& kids = dumps[1]["tree"]["children"];
    // Both children must exist before they are indexed. Others may follow them, so only the first
    // two are named.
    ASSERT_GE(kids.size(), 2u);
    EXPECT_EQ(kids[0]["class"], "MainMenu");
    EXPECT_EQ(kids[1]["class"], "XuanCaoZuoLayer");
}
