// Playback that draws nothing skips the draw's walk of the scene altogether and decodes no picture:
// the game must not notice. Each recorded game of the table is played
// back both ways in this process, and the state digest of every frame and the summary reached must
// be the same (and the recording's own).
#include "engine/core/replay_file.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/headless/headless_backend.hpp"
#include "src/app/game_app.hpp"
#include "src/replay/replay_session.hpp"
#include "tests/support/test_support.hpp"
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Driver command lines from a table are turned into fresh recordings by running the simulator as a
// separate program, and each recording is then replayed twice inside the test process, once
// drawing each frame and once not. A frame hook gathers the digests, and they come back with the
// verdict and the renderer's counters in one value per run, so the test compares plain data once
// both backends are gone. The replay session is a shared instance that outlives a run, so each run
// must clear the callbacks it set.
struct Recorded {
    const char* name;
    std::vector<std::string> args; // the driver's, without --record
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so a failure
// shows the name instead of the raw bytes of the struct.
void PrintTo(const Recorded& r, std::ostream* os) {
    *os << r.name;
}

// Gives seven entries: two campaigns for each of three schemes, then the scripted game. Their
// order matters only for the index in the test names.
std::vector<Recorded> recordings() {
    std::vector<Recorded> out;
    for (const char* scheme : {"touch", "joystick", "tilt"}) {
        out.push_back({scheme,
                       {"--autoplay", "--campaign", "normal", "--levels", "12-12", "--scheme", scheme,
                        "--max-seconds", "60"}});
        out.push_back({scheme,
                       {"--autoplay", "--campaign", "shenghua", "--levels", "29-29", "--scheme", scheme,
                        "--max-seconds", "60"}});
    }
    out.push_back({"person",
                   {"--null-render", "--store", dftest::makeTempDir() + "/store.txt", "--script",
                    dftest::sourceDir() + "/tests/replay/human_game.sim"}});
    return out;
}

struct Played {
    std::vector<df::ReplayDigest> everyFrame;
    replay::Verdict verdict;
    df::RenderStats stats;
};

// The spaces keep neighbouring numbers apart (1 and 23 must not read as 12 and 3), and comparing
// text makes a mismatch print both digests whole.
std::string digestText(const df::ReplayDigest& d) {
    return std::to_string(d.frame) + " " + std::to_string(d.rand) + " " + std::to_string(d.globals) + " " +
           std::to_string(d.scene);
}

Played playBack(const df::ReplayFile& r, bool drawing) {
    Played out;
    df::HeadlessBackend backend(df::HeadlessOptions{.assetRoot = dftest::assetsDir(),
                                                    .storePath = {},
                                                    .memoryStore = true,
                                                    .software = false,
                                                    .drawEachFrame = drawing,
                                                    .lazyTextures = !drawing});
    // The backend is started before the application is built, and the inner scope destroys the
    // application before the backend goes.
    backend.start();
    {
        GameApp app;
        replay::Session& session = replay::Session::instance();
        session.setLifecycleHandler([&app](bool background) { app.setBackground(background); });
        session.setFrameHook([&out, &app](std::uint32_t frame) {
            out.everyFrame.push_back(replay::digestNow(app.state(), frame));
        });
        df::ReplayError error;
        EXPECT_TRUE(session.startPlayback(r, app.state(), error)) << error.describe();
        // The frame limit turns a playback that never finishes into a failed expectation below
        // instead of a hang.
        for (long i = 0; i < 400000 && !session.playbackDone() && !df::engine().hasEnded(); ++i)
            backend.frames(1);
        EXPECT_TRUE(session.playbackDone());
        out.verdict = session.verdict();
        session.stopPlayback();
        // Both callbacks hold references to locals of this call. Left set, the next playback would
        // call into objects that no longer exist.
        session.setFrameHook(nullptr);
        session.setLifecycleHandler(nullptr);
        out.stats = backend.renderer()->stats();
        // A playback can be done while its scene still runs, so the scene is ended and the pool
        // drained while the application is still alive.
        if (df::engine().runningScene())
            df::engine().end();
        df::engine().drainAutoreleasePool();
    }
    return out;
}

class PlaybackWalk : public testing::TestWithParam<Recorded> {};

TEST_P(PlaybackWalk, PlaysTheSameWithoutDrawing) {
    const Recorded& c = GetParam();
    const std::string dir = dftest::makeTempDir();
    const std::string file = dir + "/game.replay";
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--record", file});
    const auto recorded = dftest::runProgram(dftest::simPath(), args);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    df::ReplayFile r;
    df::ReplayError error;
    ASSERT_TRUE(df::parseReplay(text, r, error)) << error.describe();

    const Played drawn = playBack(r, true);
    const Played arranged = playBack(r, false);
    // The full walk really ran in one and not in the other; without it the pack's pictures stay
    // undecoded (only text is made into textures).
    EXPECT_GT(drawn.stats.geometryCalls + drawn.stats.copyCalls, 0);
    EXPECT_EQ(arranged.stats.geometryCalls + arranged.stats.copyCalls + arranged.stats.fillCalls, 0);
    EXPECT_LT(arranged.stats.texturesCreated, drawn.stats.texturesCreated)
        << "drawn " << drawn.stats.texturesCreated;

    ASSERT_GT(drawn.everyFrame.size(), 600u) << "at least 10 s of play";
    // Fatal, because the loop indexes the second list by the length of the first.
    ASSERT_EQ(drawn.everyFrame.size(), arranged.everyFrame.size());
    for (std::size_t i = 0; i < drawn.everyFrame.size(); ++i)
        ASSERT_EQ(digestText(drawn.everyFrame[i]), digestText(arranged.everyFrame[i])) << "frame " << i + 1;
    EXPECT_EQ(drawn.verdict.reached.fields(), arranged.verdict.reached.fields());
    // The two runs could agree with each other and both be wrong, so each is also held to the
    // recording's own verdict.
    EXPECT_TRUE(drawn.verdict.equal) << drawn.verdict.field << " at " << drawn.verdict.frame;
    EXPECT_TRUE(arranged.verdict.equal) << arranged.verdict.field << " at " << arranged.verdict.frame;
}

INSTANTIATE_TEST_SUITE_P(Games, PlaybackWalk, testing::ValuesIn(recordings()),
                         [](const testing::TestParamInfo<Recorded>& info) {
                             // Test names must be unique, and each scheme occurs twice: the index
                             // makes them touch_0 and touch_1.
                             return std::string(info.param.name) + "_" + std::to_string(info.index);
                         });

} // namespace
