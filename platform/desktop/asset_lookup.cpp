#include "platform/desktop/asset_lookup.hpp"
#include <cstdlib>
#include <filesystem>

#ifndef DF_BUILD_TREE_ASSETS
#define DF_BUILD_TREE_ASSETS ""
#endif
#ifndef DF_INSTALLED_ASSETS
#define DF_INSTALLED_ASSETS "../share/games/deepfeast/assets"
#endif

namespace desktop {

df::AssetLookup findAssets(const std::string& option) {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return df::findAssets(option, std::getenv("DEEPFEAST_ASSETS"),
                          ec ? std::string() : exe.parent_path().string(), DF_INSTALLED_ASSETS,
                          DF_BUILD_TREE_ASSETS);
}

} // namespace desktop
