/*
 * Records games to a replay file, and plays a replay back to compare the state reached with the
 * recorded one. Both go through the one replay::Session instance, which calls the functions
 * installed here: a writer for finished recordings, a frame hook for shots and a handler for
 * background changes. runVerify builds its own backend and application, steps frames until
 * playback is done or the engine ends, then prints the verdict as JSON.
 */
#include "tools/sim/replays.hpp"
#include "engine/core/replay_file.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/headless/headless_backend.hpp"
#include "src/replay/replay_session.hpp"
#include "tools/sim/sim_app.hpp"
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

namespace sim {

namespace {

constexpr std::uint32_t kShotEvery = 300; // 5 s of play
// Carries a failure out of the recording callback to endRecording. It stays set until the next
// beginRecording, so one failed write fails the run even if a later game is written.
bool s_writeFailed = false;

// Turns a value into a number only when strtoll consumes all of it: "120" becomes 120, while "12a"
// stays text. The empty check is needed because an empty string also leaves end at the terminator.
nlohmann::ordered_json summaryJson(const std::vector<std::pair<std::string, std::string>>& fields) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [name, value] : fields) {
        char* end = nullptr;
        const long long v = std::strtoll(value.c_str(), &end, 10);
        if (!value.empty() && *end == '\0')
            j[name] = v;
        else
            j[name] = value;
    }
    return j;
}

int damaged(const std::string& file, const std::string& why) {
    nlohmann::ordered_json j;
    j["replay"] = file;
    j["result"] = "damaged";
    j["error"] = why;
    // The replace handler swaps invalid UTF-8 for a substitute character; by default dump throws
    // on it, and a file name may hold such bytes.
    std::cout << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    std::fprintf(stderr, "deepfeast-sim: --verify: %s: %s\n", file.c_str(), why.c_str());
    return 2;
}

} // namespace

void beginRecording(const std::string& file) {
    s_writeFailed = false;
    // The callback runs after this function has returned, so it holds its own copy of the file
    // name.
    replay::Session::instance().startRecording([file](const df::ReplayFile& r, int) {
        std::string why;
        if (!df::writeReplayText(file, df::formatReplay(r), why)) {
            std::fprintf(stderr, "deepfeast-sim: --record: cannot write \"%s\": %s\n", file.c_str(),
                         why.c_str());
            s_writeFailed = true;
        }
    });
}

bool endRecording() {
    // Must come before the flag is read, since closing the open game is what triggers its write.
    replay::Session::instance().stopRecording();
    return !s_writeFailed;
}

// The hook copies dir but keeps a reference to the backend, which must therefore outlive it.
// Frames 0, 300 and 600 pass the test, the last giving frame-000600.png. A shot that fails is
// reported and play goes on.
void shootEvery5s(const std::string& dir, df::HeadlessBackend& backend) {
    replay::Session::instance().setFrameHook([dir, &backend](std::uint32_t frame) {
        if (frame % kShotEvery != 0)
            return;
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06u.png", unsigned(frame));
        if (!backend.shot((std::filesystem::path(dir) / name).string()))
            std::fprintf(stderr, "deepfeast-sim: --replay-shots: cannot write %s into \"%s\"\n", name,
                         dir.c_str());
    });
}

int runVerify(const std::string& file, const std::string& assets, const std::string& shotsDir) {
    std::string text, why;
    if (!df::readReplayText(file, text, why))
        return damaged(file, why);
    df::ReplayFile r;
    df::ReplayError error;
    if (!df::parseReplay(text, r, error))
        return damaged(file, error.describe());

    const bool pack2x = r.pack == "2x";
    std::string pack =
        assets.empty() ? std::string(pack2x ? DF_DEFAULT_ASSETS_2X_DIR : DF_DEFAULT_ASSETS_DIR) : assets;
    // The given folder names the 1x pack, so a 2x replay takes its sibling: packs/assets becomes
    // packs/assets@2x.
    if (pack2x && !assets.empty())
        pack = (std::filesystem::path(assets).parent_path() / "assets@2x").string();
    const bool draw = !shotsDir.empty();
    df::HeadlessBackend backend(df::HeadlessOptions{.assetRoot = pack,
                                                    .storePath = {},
                                                    .memoryStore = true,
                                                    .software = draw,
                                                    .width = pack2x ? 1600 : 800,
                                                    .height = pack2x ? 960 : 480,
                                                    .contentScale = pack2x ? 2.0f : 1.0f,
                                                    .drawEachFrame = false,
                                                    .lazyTextures = true});
    backend.start();
    // Declared after the backend so that it is destroyed first, as in Driver.
    auto app = std::make_unique<SimApp>();
    replay::Session& session = replay::Session::instance();
    // Passes recorded background changes to the application. It refers to the local app, so the
    // handler is cleared on both ways out below.
    session.setLifecycleHandler([&app](bool background) {
        if (background)
            app->enterBackground();
        else
            app->enterForeground();
    });
    if (draw)
        shootEvery5s(shotsDir, backend);
    // A replay that parsed can still be refused here; that also counts as damaged and returns 2.
    if (!session.startPlayback(r, app->state(), error)) {
        session.setLifecycleHandler(nullptr);
        return damaged(file, error.describe());
    }
    // A departure may keep the game going past its recorded end; the last frame stops it anyway.
    while (!session.playbackDone() && !df::engine().hasEnded()) {
        backend.frames(1);
        app->afterFrame();
    }
    // Taken as a copy before stopPlayback ends the session's playback.
    const replay::Verdict v = session.verdict();
    session.stopPlayback();
    session.setLifecycleHandler(nullptr);
    session.setFrameHook(nullptr);

    nlohmann::ordered_json j;
    j["replay"] = file;
    j["result"] = v.equal ? "equal" : "differs";
    j["reached"] = summaryJson(v.reached.fields());
    j["recorded"] = summaryJson(r.summary);
    if (!v.equal)
        j["firstDifference"] = {{"frame", v.frame}, {"field", v.field}};
    std::cout << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    std::cout.flush();
    // Playback can finish with a scene still running. The engine is ended and its pool drained
    // while the application and backend still exist.
    if (df::engine().runningScene())
        df::engine().end();
    df::engine().drainAutoreleasePool();
    return v.equal ? 0 : 1;
}

} // namespace sim
