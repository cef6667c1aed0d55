/*
 * Turns the command line into an Options value and applies --set pairs to the game state.
 * parseArgs ends the process with status 2 at the first argument it refuses, so a caller only gets
 * back options that passed its checks. Help and version are just flagged there; separate functions
 * print them. A --set pair is checked in two stages: parseArgs splits the name from the value, and
 * setGlobal, which needs a GameState to write to, checks both and returns false instead of
 * exiting.
 */
#include "platform/desktop/launcher_options.hpp"
#include "engine/core/whole_number.hpp"
#include "platform/desktop/asset_lookup.hpp"
#include "src/state/state_fields.hpp"
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#ifndef DF_VERSION
// Fallback that keeps --version printing a line when the build defines no version.
#define DF_VERSION "unknown"
#endif

namespace desktop {

// The stream is a parameter because the same text answers --help on stdout and follows an unknown
// argument on stderr.
static void usage(FILE* to) {
    std::fprintf(to,
                 "usage: deepfeast [--fullscreen] [--renderer auto|software|opengl] [--software]\n"
                 "                 [--store FILE] [--assets DIR] [--seed N] [--scene CLASS]\n"
                 "                 [--set NAME=VALUE]... [--frames N] [--shot FILE] [--replay FILE]\n"
                 "                 [--scale auto|stretch|fit|integer] [--pack 1x|2x] [--help] [--version]\n");
}

void printHelp(const df::AssetLookup& pack) {
    usage(stdout);
    // This text is itself the printf format, so a literal percent sign must be doubled, as in the
    // --scale entry.
    std::printf(
        "\n"
        "Steer a fish through the sea: eat smaller fish, keep away from larger ones and from mines.\n"
        "\n"
        "Options:\n"
        "  --fullscreen        start in full screen (F11 toggles it)\n"
        "  --renderer WHICH    auto (the default): OpenGL on a graphics card; where OpenGL is\n"
        "                      drawn by the CPU (llvmpipe, softpipe, SwiftShader: virtual\n"
        "                      machines, no GPU driver) or does not open, SDL's software\n"
        "                      renderer, shown through the window system's shared memory;\n"
        "                      software or opengl choose by hand\n"
        "  --software          short for --renderer software\n"
        "  --scale MODE        auto (the default: stretch on a screen within 8 %% of 5:3, else fit),\n"
        "                      stretch (fill the window), fit (keep the shape, bars around)\n"
        "                      or integer (whole multiples only); F10 cycles them\n"
        "  --assets DIR        the folder that holds the asset pack\n"
        "  --pack 1x|2x        draw with the 1x pack or the 2x one beside it (assets@2x); by\n"
        "                      default the 2x pack on a window of 1200 x 720 pixels or more\n"
        "  --store FILE        the save file\n"
        "  --seed N            seed the random numbers (the same seed plays the same sea)\n"
        "  --help, -h          show this help and exit\n"
        "  --version           print the version and exit\n"
        "\n"
        "For development:\n"
        "  --scene CLASS       open one screen directly instead of the main menu\n"
        "  --set NAME=VALUE    set a game global first (a list 1,2,3 for an array); may repeat\n"
        "  --frames N          quit after N frames of 1/60 s\n"
        "  --shot FILE         write the last frame to FILE (PNG) on the way out\n"
        "  --replay FILE       watch a replay (Esc/P/Start/a tap pause, 1/2/4 set the speed, Q leaves);\n"
        "                      the last 20 games and the best of each level are kept in replays/\n"
        "                      beside the save file\n"
        "\n"
        "Controls: mouse or touch, arrow keys or WASD, a game controller; Escape is back.\n"
        "Full screen and the scale mode are remembered in launcher.txt beside the save file.\n"
        "\n"
        "The asset pack is looked for in --assets DIR, else $DEEPFEAST_ASSETS, else beside the\n"
        "program in ../share/games/deepfeast/assets, then in assets/, else in the build tree.\n"
        "The save file is --store FILE, else $DEEPFEAST_STORE, else\n"
        "$XDG_DATA_HOME/deepfeast/store.txt (~/.local/share/deepfeast/store.txt).\n"
        "\n");
    if (pack.found.empty())
        std::printf("Asset pack: none found\n");
    else
        std::printf("Asset pack: %s (%s)\n", pack.found.c_str(), pack.source.c_str());
}

void printVersion() {
    std::printf("deepfeast %s\n", DF_VERSION);
}

// Long as one walk over the options, one branch each, in the order of the usage text.
Options parseArgs(int argc, char** argv) {
    Options o;
    // Accepts both spellings. For --seed=7 it returns what follows the equals sign and leaves i
    // alone; for --seed 7 it advances the loop's i, or the 7 would be read as the next option. The
    // following argument is taken whatever it looks like, so --store --help names a file called
    // --help. --seed= yields an empty string, which the caller has to judge.
    auto value = [&](int& i, const char* name) -> std::string {
        std::string a = argv[i];
        std::string prefix = std::string(name) + "=";
        if (a.rfind(prefix, 0) == 0)
            return a.substr(prefix.size());
        if (i + 1 >= argc) {
            std::fprintf(stderr, "deepfeast: %s needs a value\n", name);
            std::exit(2);
        }
        return argv[++i];
    };
    // Needs the exact name or the name plus an equals sign, so --sets is not taken for --set.
    auto is = [](const std::string& a, const char* name) {
        return a == name || a.rfind(std::string(name) + "=", 0) == 0;
    };
    // An empty name would quietly mean "not given": the default save or pack, or no shot at all.
    auto named = [&](int& i, const char* name, const char* what) {
        std::string v = value(i, name);
        if (v.empty()) {
            std::fprintf(stderr, "deepfeast: %s wants %s, got \"\"\n", name, what);
            std::exit(2);
        }
        return v;
    };
    // Starts past the program's name. A repeated option overwrites the earlier one, and --software
    // and --renderer write the same field, so the last one given wins; --set instead collects its
    // pairs in order.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--fullscreen")
            o.fullscreen = true;
        else if (a == "--software")
            o.renderer = df::RendererRequest::Software;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (is(a, "--store"))
            o.store = named(i, "--store", "a file name");
        else if (is(a, "--assets"))
            o.assets = named(i, "--assets", "a folder name");
        else if (is(a, "--scene")) {
            o.scene = value(i, "--scene");
            // Empty would quietly mean "no --scene" and start at the main menu.
            if (o.scene.empty()) {
                std::fprintf(stderr,
                             "deepfeast: --scene wants a screen's class name (e.g. MainMenu), got \"\"\n");
                std::exit(2);
            }
        } else if (is(a, "--shot"))
            o.shot = named(i, "--shot", "a file name");
        else if (is(a, "--replay"))
            o.replay = named(i, "--replay", "a replay file");
        else if (is(a, "--scale")) {
            std::string v = value(i, "--scale");
            // Parsed into a local first, so o.scale is assigned only from a recognised name and
            // otherwise keeps its default.
            df::ScaleMode mode;
            if (!df::scaleModeFromName(v, mode)) {
                std::fprintf(stderr, "deepfeast: --scale takes auto, stretch, fit or integer, got \"%s\"\n",
                             v.c_str());
                std::exit(2);
            }
            o.scale = mode;
        } else if (is(a, "--renderer")) {
            std::string v = value(i, "--renderer");
            if (!df::rendererRequestFromName(v, o.renderer)) {
                std::fprintf(stderr, "deepfeast: --renderer takes auto, software or opengl, got \"%s\"\n",
                             v.c_str());
                std::exit(2);
            }
        } else if (is(a, "--pack")) {
            std::string v = value(i, "--pack");
            if (v != "1x" && v != "2x") {
                std::fprintf(stderr, "deepfeast: --pack takes 1x or 2x, got \"%s\"\n", v.c_str());
                std::exit(2);
            }
            o.pack = v == "2x" ? df::PackRequest::TwoX : df::PackRequest::OneX;
        } else if (is(a, "--frames")) {
            std::string v = value(i, "--frames");
            // Zero passes; a negative count is refused even though it parses as a number.
            if (!df::parseWholeNumber(v, o.frames) || o.frames < 0) {
                std::fprintf(stderr, "deepfeast: --frames wants a count, got \"%s\"\n", v.c_str());
                std::exit(2);
            }
        } else if (is(a, "--seed")) {
            std::string v = value(i, "--seed");
            if (!df::parseWholeNumber(v, o.seed)) {
                std::fprintf(stderr, "deepfeast: --seed wants a whole number, got \"%s\"\n", v.c_str());
                std::exit(2);
            }
            // Kept apart from the number, so that any seed, zero included, can be told from no
            // --seed at all.
            o.seeded = true;
        } else if (is(a, "--set")) {
            std::string v = value(i, "--set");
            // Splits at the first equals sign left after the option's own prefix is gone:
            // --set=abc=3 arrives as abc=3, eq is 3, and the pair is abc and 3. Position 0 would
            // mean an empty name. An empty value passes here and is left to setGlobal.
            auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0) {
                std::fprintf(stderr, "deepfeast: --set wants NAME=VALUE, got \"%s\"\n", v.c_str());
                std::exit(2);
            }
            o.sets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else {
            // Bare words end up here too, since the launcher takes no positional arguments.
            std::fprintf(stderr, "deepfeast: unknown argument \"%s\"\n", a.c_str());
            usage(stderr);
            std::exit(2);
        }
    }
    return o;
}

// Reads and checks the whole list before the first write, so a refused value leaves the state
// unchanged. Each false return has already printed its reason.
bool setGlobal(GameState& state, const std::string& name, const std::string& text) {
    const StateField* g = findStateField(name);
    if (!g) {
        std::fprintf(stderr, "deepfeast: --set: no global named \"%s\"\n", name.c_str());
        return false;
    }
    std::vector<long> values;
    std::size_t start = 0;
    // Takes one part per turn. For 10,20 the first comma is at 2, giving 10, and start moves to 3;
    // the next search finds none, so the rest, 20, is the last part. Empty text still makes one
    // part, so values is never empty after the loop.
    while (true) {
        std::size_t comma = text.find(',', start);
        long v = 0;
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // The range test must come before the int casts below, which could otherwise change a
        // number that fits only in a wider long; 2147483648 is refused.
        if (!df::parseWholeNumber(part, v) || v < INT_MIN || v > INT_MAX) {
            std::fprintf(stderr, "deepfeast: --set %s: \"%s\" is not a 32-bit integer\n", name.c_str(),
                         part.c_str());
            return false;
        }
        values.push_back(v);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // A fitting value returns from inside its case; break means a misfit and leads to the shared
    // message at the end.
    switch (g->kind) {
    case StateField::Int:
        if (values.size() != 1)
            break;
        g->set(state, 0, int(values[0]));
        return true;
    // Stricter than Int: a 2 is refused, not taken as true.
    case StateField::Flag:
        if (values.size() != 1 || (values[0] != 0 && values[0] != 1))
            break;
        g->set(state, 0, int(values[0]));
        return true;
    // A list may be shorter than the array: 1,2 for five elements writes indexes 0 and 1 and
    // leaves the other three as they were. A longer list is refused whole, which keeps k below
    // g->count.
    case StateField::IntArray:
        if (values.size() > std::size_t(g->count))
            break;
        for (std::size_t k = 0; k < values.size(); ++k)
            g->set(state, int(k), int(values[k]));
        return true;
    }
    std::fprintf(stderr, "deepfeast: --set %s: value \"%s\" does not fit that global\n", name.c_str(),
                 text.c_str());
    return false;
}

} // namespace desktop
