#pragma once
// What a platform remembers about its window between runs (fullscreen, scale mode), in its own
// small file beside the save file: the game's store keeps only the game's keys.
#include "engine/core/view_transform.hpp"
#include <string>

namespace df {

struct DisplaySettings {
    bool fullscreen = false;
    ScaleMode scale = ScaleMode::Auto;
};

// "launcher.txt" in the folder of the save file `storePath`.
std::string displaySettingsPath(const std::string& storePath);
// Defaults for a missing or damaged file, and for each damaged or out-of-range key alone.
DisplaySettings loadDisplaySettings(const std::string& path);
// Replaces the file atomically; false when it could not be written (the game goes on).
bool saveDisplaySettings(const std::string& path, const DisplaySettings& settings);

} // namespace df
