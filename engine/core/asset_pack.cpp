/*
 * Picks the folder to load assets from by testing candidates in a fixed order, and keeps a verdict
 * for each one tried. findAssets runs its candidates through packVerdict, where an empty string
 * means a pack; noPackMessage turns the same record into the text shown when nothing was found.
 */
#include "engine/core/asset_pack.hpp"
#include "engine/core/pack_manifest.hpp"
#include "engine/core/utf8_path.hpp"
#include <filesystem>

namespace fs = std::filesystem;

namespace df {

std::string packVerdict(const std::string& dir) {
    std::error_code ec;
    if (dir.empty())
        return "empty folder name";
    // Names are UTF-8 on every platform: a folder under a user name in any script is found.
    const fs::path path = pathFromUtf8(dir);
    // With an error code these checks return false instead of throwing, so a path that cannot be
    // examined also reads as missing.
    if (!fs::exists(path, ec))
        return "no such folder";
    if (!fs::is_directory(path, ec))
        return "not a folder";
    PackManifest manifest;
    std::string why;
    if (!manifest.load(dir, why))
        return "holds no asset pack (" + why + ")";
    return {};
}

AssetLookup findAssets(const std::string& option, const char* environment, const std::string& programDir,
                       const std::string& installed, const std::string& buildTree) {
    AssetLookup out;
    auto consider = [&](const std::string& dir, const char* source) {
        std::string verdict = packVerdict(dir);
        out.tried.push_back({dir, verdict});
        if (verdict.empty() && out.found.empty()) {
            out.found = dir;
            out.source = source;
        }
        return verdict.empty();
    };
    if (!option.empty()) {
        consider(option, "--assets");
        return out;
    }
    // A variable set to an empty string counts as unset, so the search goes on.
    if (environment && *environment) {
        consider(environment, "DEEPFEAST_ASSETS");
        return out;
    }
    if (!programDir.empty()) {
        const fs::path here = pathFromUtf8(programDir);
        // Joined and normalised as text, so ../share/game under /opt/bin becomes /opt/share/game.
        // A pack here ends the search by short-circuit; otherwise the assets folder beside the
        // program is tried.
        if ((!installed.empty() && consider(utf8FromPath((here / pathFromUtf8(installed)).lexically_normal()),
                                            "installed beside the program")) ||
            consider(utf8FromPath(here / "assets"), "beside the program"))
            return out;
    }
    if (!buildTree.empty())
        consider(buildTree, "the build tree");
    return out;
}

std::string noPackMessage(const AssetLookup& lookup) {
    std::string m = "deepfeast: cannot find the game's asset pack; looked in:\n";
    for (const AssetFolder& f : lookup.tried)
        m += "  " + f.path + ": " + f.verdict + "\n";
    m += "Name the folder that holds it with --assets DIR or DEEPFEAST_ASSETS=DIR.\n";
    return m;
}

} // namespace df
