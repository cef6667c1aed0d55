#pragma once
// The launcher's command line.
#include "engine/core/pack_choice.hpp"
#include "engine/core/presentation_choice.hpp"
#include "engine/core/view_transform.hpp"
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct GameState;

namespace df {
struct AssetLookup;
}

namespace desktop {

struct Options {
    bool help = false;
    bool version = false;
    bool fullscreen = false;
    df::RendererRequest renderer = df::RendererRequest::Auto; // --renderer; --software is its short form
    bool seeded = false;
    std::int64_t seed = 0;
    std::string store;
    std::string assets;
    std::string scene;
    long frames = -1;                             // quit after this many logic frames (smoke runs)
    std::string shot;                             // PNG of the last frame, written on the way out
    std::string replay;                           // --replay FILE: watch it instead of playing
    std::optional<df::ScaleMode> scale;           // --scale; else the remembered one
    df::PackRequest pack = df::PackRequest::Auto; // --pack 1x|2x; else by the window's pixels
    std::vector<std::pair<std::string, std::string>> sets;
};

// Exits with a message (status 2) for bad arguments.
Options parseArgs(int argc, char** argv);
// --help: every option, where the asset pack and the save file are looked for, and the pack found.
void printHelp(const df::AssetLookup& pack);
// --version: "deepfeast VERSION".
void printVersion();
// Writes one global ("--set NAME=VALUE"; a list "1,2,3" for arrays); false with a message
// when the name or value is wrong.
bool setGlobal(GameState& state, const std::string& name, const std::string& text);

} // namespace desktop
