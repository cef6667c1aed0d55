/*
 * Gathers the option, the environment variable, the program's folder and two paths fixed at build
 * time, and leaves the choice between them to the engine's lookup.
 */
#include "platform/desktop/asset_lookup.hpp"
#include "engine/core/utf8_path.hpp"
#include "platform/desktop/platform_start.hpp"
#include <cstdlib>

#ifndef DF_BUILD_TREE_ASSETS
#define DF_BUILD_TREE_ASSETS ""
#endif
#ifndef DF_INSTALLED_ASSETS
#define DF_INSTALLED_ASSETS "../share/games/deepfeast/assets"
#endif

namespace desktop {

df::AssetLookup findAssets(const std::string& option) {
    return df::findAssets(option, std::getenv("DEEPFEAST_ASSETS"), programFolder(), DF_INSTALLED_ASSETS,
                          DF_BUILD_TREE_ASSETS);
}

} // namespace desktop
