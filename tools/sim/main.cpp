// deepfeast-sim: runs the game on the headless backend from a script (see README.md).
#include "engine/core/asset_pack.hpp"
#include "engine/core/utf8_path.hpp"
#include "engine/core/whole_number.hpp"
#include "src/state/state_fields.hpp"
#include "tools/script/script.hpp"
#include "tools/sim/autoplay.hpp"
#include "tools/sim/driver.hpp"
#include "tools/sim/replays.hpp"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using sim::kExitFailed;
constexpr int kExitMalformed = 2; // bad arguments or a malformed script line

struct Options {
    std::string script;
    std::string assets = DF_DEFAULT_ASSETS_DIR;
    bool assetsGiven = false;
    bool pack2x = false; // --pack 2x: the 2x pack, shots at 1600 x 960
    bool noQuit = false; // --no-quit: a platform that cannot close the game, as a browser's page
    std::string store;
    std::int64_t seed = 1;
    bool nullRender = false;
    bool autoplay = false;
    long maxSeconds = 0;     // autoplay: game time cap per level, 0 = the bot's default
    std::string record;      // --record FILE: the game played, as a replay
    std::string verify;      // --verify FILE: play a replay and compare
    std::string replayShots; // --replay-shots DIR: shots every 5 s of a recorded or verified game
    AutoplayOptions autoplayOptions;
};

const char* kUsage =
    "usage: deepfeast-sim [--script FILE] [--assets DIR] [--pack 1x|2x] [--store FILE] [--seed N] "
    "[--null-render] [--no-quit]\n"
    "       deepfeast-sim --autoplay --campaign normal|shenghua --levels A-B [--scheme touch|joystick|tilt]\n"
    "                     [--seed N] [--max-seconds N]\n"
    "       deepfeast-sim --verify FILE [--assets DIR]\n"
    "       --record FILE (with a script or --autoplay of one level) writes the game played as a replay;\n"
    "       --replay-shots DIR draws a shot every 5 s of the game recorded or verified\n";

// Long as one walk over the options, one branch each, in the order of the usage text above.
// Returns an empty string when the arguments are good, else why not.
std::string parseArgs(int argc, char** argv, Options& o) {
    // Options only the bot reads: given to a script run they would be ignored in silence.
    std::string autoplayOnly;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--script") {
            if (!value(o.script) || o.script.empty())
                return "--script needs a file";
        } else if (a == "--assets") {
            if (!value(o.assets) || o.assets.empty())
                return "--assets needs a folder";
            o.assetsGiven = true;
        } else if (a == "--pack") {
            if (!value(v) || (v != "1x" && v != "2x"))
                return "--pack takes 1x or 2x";
            o.pack2x = v == "2x";
        } else if (a == "--no-quit") {
            o.noQuit = true;
        } else if (a == "--store") {
            if (!value(o.store) || o.store.empty())
                return "--store needs a file";
        } else if (a == "--seed") {
            if (!value(v) || !df::parseWholeNumber(v, o.seed))
                return "--seed needs an integer";
            o.autoplayOptions.seed = o.seed;
        } else if (a == "--null-render") {
            o.nullRender = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--campaign") {
            if (!value(v) || valueNamed(kCampaignNames, v) < 0)
                return "--campaign takes normal or shenghua";
            o.autoplayOptions.campaign = v;
            autoplayOnly = a;
        } else if (a == "--scheme") {
            if (!value(v) || valueNamed(kSchemeNames, v) < 0)
                return "--scheme takes touch, joystick or tilt";
            o.autoplayOptions.scheme = v;
            autoplayOnly = a;
        } else if (a == "--levels") {
            long first = 0, last = 0;
            std::string::size_type dash = std::string::npos;
            if (value(v))
                dash = v.find('-', 1);
            bool ok = dash != std::string::npos && df::parseWholeNumber(v.substr(0, dash), first) &&
                      df::parseWholeNumber(v.substr(dash + 1), last);
            if (!ok || first < 1 || last > 40 || first > last)
                return "--levels takes A-B with 1 <= A <= B <= 40";
            o.autoplayOptions.firstLevel = int(first);
            o.autoplayOptions.lastLevel = int(last);
            autoplayOnly = a;
        } else if (a == "--max-seconds") {
            if (!value(v) || !df::parseWholeNumber(v, o.maxSeconds) || o.maxSeconds < 0 ||
                o.maxSeconds > 1000000)
                return "--max-seconds needs a whole number of seconds";
            autoplayOnly = a;
        } else if (a == "--record") {
            if (!value(o.record) || o.record.empty())
                return "--record needs a file";
        } else if (a == "--verify") {
            if (!value(o.verify) || o.verify.empty())
                return "--verify needs a file";
        } else if (a == "--replay-shots") {
            if (!value(o.replayShots) || o.replayShots.empty())
                return "--replay-shots needs a folder";
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else {
            return "unknown option \"" + a + "\"";
        }
    }
    if (!o.autoplay && !autoplayOnly.empty())
        return autoplayOnly + " belongs to --autoplay";
    if (o.pack2x && o.autoplay)
        return "--pack belongs to scripts, not --autoplay";
    if (!o.verify.empty() && (o.autoplay || !o.record.empty() || !o.script.empty() || o.pack2x))
        return "--verify plays the replay alone (it names its own pack)";
    if (!o.record.empty() && o.autoplay && o.autoplayOptions.firstLevel != o.autoplayOptions.lastLevel)
        return "--record with --autoplay records one level (--levels N-N)";
    if (!o.replayShots.empty() && o.verify.empty() && o.record.empty())
        return "--replay-shots belongs to --record or --verify";
    if (!o.replayShots.empty() && o.nullRender)
        return "--replay-shots draws, which --null-render switches off";
    // --assets names the pack itself; without it the 2x pack is the build's, beside the 1x one.
    if (o.pack2x && !o.assetsGiven)
        o.assets = DF_DEFAULT_ASSETS_2X_DIR;
    return {};
}

// Fills the harness's options with what it knows of (assets, store), whichever it declares.
template <class A> void passSharedOptions(const Options& o, A& ap) {
    if constexpr (requires { ap.assets; })
        ap.assets = o.assets;
    if constexpr (requires { ap.store; })
        ap.store = o.store;
    // The bot draws nothing unless told otherwise; --null-render can only switch drawing off.
    if constexpr (requires { ap.nullRender; })
        if (o.nullRender)
            ap.nullRender = true;
    if constexpr (requires { ap.maxSeconds; })
        ap.maxSeconds = int(o.maxSeconds);
    if constexpr (requires { ap.record; }) {
        ap.record = o.record;
        ap.replayShots = o.replayShots;
        if (!o.replayShots.empty())
            ap.nullRender = false;
    }
}

} // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // What the sim prints is compared byte for byte with other builds: no "\r" before each "\n".
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    Options options;
    if (std::string why = parseArgs(argc, argv, options); !why.empty()) {
        std::fprintf(stderr, "deepfeast-sim: %s\n%s", why.c_str(), kUsage);
        return kExitMalformed;
    }
    // The launcher's lookup and check: a folder it would refuse is refused here with its words,
    // rather than played through with every asset missing. Without --assets, the build's pack.
    // A replay without --assets plays with the pack it names itself.
    if (options.assetsGiven || options.verify.empty()) {
        const df::AssetLookup pack = df::findAssets(options.assetsGiven ? options.assets : std::string(),
                                                    nullptr, {}, {}, options.assets);
        if (pack.found.empty()) {
            std::fputs(df::noPackMessage(pack).c_str(), stderr);
            return kExitFailed;
        }
    }
    if (!options.verify.empty())
        return sim::runVerify(options.verify, options.assetsGiven ? options.assets : "", options.replayShots);
    if (options.autoplay) {
        passSharedOptions(options, options.autoplayOptions);
        return runAutoplay(options.autoplayOptions);
    }

    std::vector<sim::Command> script;
    std::string error;
    bool parsed = false;
    if (options.script.empty()) {
        parsed = sim::parseScript(std::cin, script, error);
    } else {
        // A folder opens as a stream that reads nothing: the run would "succeed" having done nothing.
        std::error_code ec;
        if (std::filesystem::is_directory(df::pathFromUtf8(options.script), ec)) {
            std::fprintf(stderr, "deepfeast-sim: --script: \"%s\" is a folder, not a script file\n",
                         options.script.c_str());
            return kExitMalformed;
        }
        std::ifstream in(options.script);
        if (!in) {
            std::fprintf(stderr, "deepfeast-sim: cannot read the script \"%s\"\n", options.script.c_str());
            return kExitMalformed;
        }
        parsed = sim::parseScript(in, script, error);
    }
    if (!parsed) {
        std::fprintf(stderr, "deepfeast-sim: %s\n", error.c_str());
        return kExitMalformed;
    }

    try {
        sim::Driver driver({.assets = options.assets,
                            .store = options.store,
                            .seed = options.seed,
                            .nullRender = options.nullRender,
                            .pack2x = options.pack2x,
                            .noQuit = options.noQuit,
                            .record = options.record,
                            .replayShots = options.replayShots});
        return driver.run(script);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "deepfeast-sim: %s\n", ex.what());
        return kExitFailed;
    }
}
