/*
 * Chooses the asset folder by checking candidates in order of preference and keeping a verdict for
 * each. The lookup for this process gathers the environment and program path, then hands them to
 * the general one. Its result either names a pack or supplies the lines of the player's error
 * message.
 */
#include "platform/desktop/asset_lookup.hpp"
#include <cstdlib>
#include <filesystem>

#ifndef DF_BUILD_TREE_ASSETS
// Empty means that no build tree is tried.
#define DF_BUILD_TREE_ASSETS ""
#endif
#ifndef DF_INSTALLED_ASSETS
// Relative to the program's folder, not to the current one.
#define DF_INSTALLED_ASSETS "../share/games/deepfeast/assets"
#endif

namespace fs = std::filesystem;

namespace desktop {

std::string packVerdict(const std::string& dir) {
    std::error_code ec;
    if (dir.empty())
        return "empty folder name";
    if (!fs::exists(dir, ec))
        return "no such folder";
    if (!fs::is_directory(dir, ec))
        return "not a folder";
    const fs::path manifest = fs::path(dir) / "MANIFEST.txt";
    if (!fs::is_regular_file(manifest, ec))
        return "holds no asset pack (no MANIFEST.txt)";
    // On an error file_size returns the largest value, not 0, so ec is tested as well.
    if (fs::file_size(manifest, ec) == 0 || ec)
        return "holds no asset pack (MANIFEST.txt is empty)";
    return {};
}

AssetLookup findAssets(const std::string& option, const char* environment, const std::string& programDir,
                       const std::string& buildTree) {
    AssetLookup out;
    // Records each folder with its verdict; the first pack found is kept.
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
    if (environment && *environment) {
        consider(environment, "DEEPFEAST_ASSETS");
        return out;
    }
    if (!programDir.empty()) {
        const fs::path here(programDir);
        // For a program in /opt/df/bin this gives /opt/df/share/games/deepfeast/assets. A pack
        // here stops the || before the second folder is tried.
        if (consider((here / DF_INSTALLED_ASSETS).lexically_normal().string(),
                     "installed beside the program") ||
            consider((here / "assets").string(), "beside the program"))
            return out;
    }
    if (!buildTree.empty())
        consider(buildTree, "the build tree");
    return out;
}

AssetLookup findAssets(const std::string& option) {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the empty program folder skips both places beside the program.
    return findAssets(option, std::getenv("DEEPFEAST_ASSETS"),
                      ec ? std::string() : exe.parent_path().string(), DF_BUILD_TREE_ASSETS);
}

std::string noPackMessage(const AssetLookup& lookup) {
    std::string m = "deepfeast: cannot find the game's asset pack; looked in:\n";
    for (const AssetFolder& f : lookup.tried)
        m += "  " + f.path + ": " + f.verdict + "\n";
    m += "Name the folder that holds it with --assets DIR or DEEPFEAST_ASSETS=DIR.\n";
    return m;
}

} // namespace desktop
