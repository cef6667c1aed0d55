#pragma once
// The launcher's pack lookup for this process: its --assets value, DEEPFEAST_ASSETS, the folders
// beside /proc/self/exe, the build tree (the lookup and check themselves are the engine's).
#include "engine/core/asset_pack.hpp"

namespace desktop {

df::AssetLookup findAssets(const std::string& option);

} // namespace desktop
