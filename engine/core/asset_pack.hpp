#pragma once
// Where a program finds its asset pack: the folder named with --assets, else the one in
// DEEPFEAST_ASSETS, else one beside the program (installed, then copied), else the build's own.
// The launcher and the sim look and check through these same functions, so they refuse the same
// folders with the same words.
#include <string>
#include <vector>

namespace df {

struct AssetFolder {
    std::string path;
    std::string verdict; // "" when it holds a pack, else why not ("no such folder", ...)
};

struct AssetLookup {
    std::string found;  // the pack's folder, or "" when none of the tried ones holds one
    std::string source; // what chose it: "--assets", "DEEPFEAST_ASSETS", "beside the program", ...
    std::vector<AssetFolder> tried; // every folder looked at, in order
};

// A pack is a folder whose MANIFEST.txt (written last by assetgen) reads as one (PackManifest).
// Returns "" for a pack, else why the folder is not one.
std::string packVerdict(const std::string& dir);

// An explicit choice (option, then environment) is the only folder tried: falling back past a
// folder the player named would hide their mistake. `installed` is the pack's place relative to
// `programDir` once installed; either may be "".
AssetLookup findAssets(const std::string& option, const char* environment, const std::string& programDir,
                       const std::string& installed, const std::string& buildTree);

// The player's message for a lookup that found nothing.
std::string noPackMessage(const AssetLookup& lookup);

} // namespace df
