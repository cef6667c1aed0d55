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

// "launcher.txt" in the folder of the save file `storePath`; "" when the save is not a file (a
// device, a folder): the display settings are then not remembered.
std::string displaySettingsPath(const std::string& storePath);
// Defaults for a missing or damaged file, and for each damaged or out-of-range key alone.
DisplaySettings loadDisplaySettings(const std::string& path);
// Replaces the file atomically; false when it could not be written (the game goes on) or `path`
// is "". A damaged or read-only file says why as the store does, naming it the display settings file.
bool saveDisplaySettings(const std::string& path, const DisplaySettings& settings);

} // namespace df
