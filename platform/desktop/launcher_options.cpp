#include "platform/desktop/launcher_options.hpp"
#include "src/app/globals.hpp"
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace desktop {

static void usage(FILE* to) {
    std::fprintf(
        to, "usage: deepfeast [--fullscreen] [--software] [--store FILE] [--assets DIR] [--seed N]\n"
            "                 [--scene CLASS] [--set NAME=VALUE]... [--frames N] [--shot FILE]\n"
            "                 [--scale stretch|fit|integer]\n"
            "  F11 toggles full screen, F10 the scale mode (both remembered); Escape is the back key.\n");
}

static bool parseLong(const std::string& s, long& out) {
    if (s.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0')
        return false;
    out = v;
    return true;
}

Options parseArgs(int argc, char** argv) {
    Options o;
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
    auto is = [](const std::string& a, const char* name) {
        return a == name || a.rfind(std::string(name) + "=", 0) == 0;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--fullscreen")
            o.fullscreen = true;
        else if (a == "--software")
            o.software = true;
        else if (a == "--help" || a == "-h") {
            usage(stdout);
            std::exit(0);
        } else if (is(a, "--store"))
            o.store = value(i, "--store");
        else if (is(a, "--assets"))
            o.assets = value(i, "--assets");
        else if (is(a, "--scene")) {
            o.scene = value(i, "--scene");
            // Empty would quietly mean "no --scene" and start at the main menu.
            if (o.scene.empty()) {
                std::fprintf(stderr,
                             "deepfeast: --scene wants a screen's class name (e.g. MainMenu), got \"\"\n");
                std::exit(2);
            }
        } else if (is(a, "--shot"))
            o.shot = value(i, "--shot");
        else if (is(a, "--scale")) {
            std::string v = value(i, "--scale");
            df::ScaleMode mode;
            if (!df::scaleModeFromName(v, mode)) {
                std::fprintf(stderr, "deepfeast: --scale takes stretch, fit or integer, got \"%s\"\n",
                             v.c_str());
                std::exit(2);
            }
            o.scale = mode;
        } else if (is(a, "--frames")) {
            std::string v = value(i, "--frames");
            if (!parseLong(v, o.frames) || o.frames < 0) {
                std::fprintf(stderr, "deepfeast: --frames wants a count, got \"%s\"\n", v.c_str());
                std::exit(2);
            }
        } else if (is(a, "--seed")) {
            std::string v = value(i, "--seed");
            if (!parseLong(v, o.seed)) {
                std::fprintf(stderr, "deepfeast: --seed wants a whole number, got \"%s\"\n", v.c_str());
                std::exit(2);
            }
            o.seeded = true;
        } else if (is(a, "--set")) {
            std::string v = value(i, "--set");
            auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0) {
                std::fprintf(stderr, "deepfeast: --set wants NAME=VALUE, got \"%s\"\n", v.c_str());
                std::exit(2);
            }
            o.sets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else {
            std::fprintf(stderr, "deepfeast: unknown argument \"%s\"\n", a.c_str());
            usage(stderr);
            std::exit(2);
        }
    }
    return o;
}

std::string defaultAssets() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = exe.parent_path() / "assets";
        if (std::filesystem::is_directory(beside, ec))
            return beside.string();
    }
    return DF_DEFAULT_ASSETS_DIR;
}

bool setGlobal(const std::string& name, const std::string& text) {
    GlobalVar* g = findGlobal(name);
    if (!g) {
        std::fprintf(stderr, "deepfeast: --set: no global named \"%s\"\n", name.c_str());
        return false;
    }
    std::vector<long> values;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        long v = 0;
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!parseLong(part, v) || v < INT_MIN || v > INT_MAX) {
            std::fprintf(stderr, "deepfeast: --set %s: \"%s\" is not a 32-bit integer\n", name.c_str(),
                         part.c_str());
            return false;
        }
        values.push_back(v);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    switch (g->kind) {
    case GlobalVar::Int:
        if (values.size() != 1)
            break;
        *static_cast<int*>(g->ptr) = int(values[0]);
        return true;
    case GlobalVar::Flag:
        if (values.size() != 1 || (values[0] != 0 && values[0] != 1))
            break;
        *static_cast<flag_t*>(g->ptr) = flag_t(values[0]);
        return true;
    case GlobalVar::IntArray:
        if (values.size() > std::size_t(g->count))
            break;
        for (std::size_t k = 0; k < values.size(); ++k)
            static_cast<int*>(g->ptr)[k] = int(values[k]);
        return true;
    }
    std::fprintf(stderr, "deepfeast: --set %s: value \"%s\" does not fit that global\n", name.c_str(),
                 text.c_str());
    return false;
}

} // namespace desktop
