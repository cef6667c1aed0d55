#include "engine/core/display_settings.hpp"
#include "engine/core/settings_store.hpp"
#include <filesystem>

namespace df {

namespace {
constexpr const char* kFullscreen = "fullscreen";
constexpr const char* kScaleMode = "scaleMode"; // 0 stretch, 1 fit, 2 integer, 3 auto
} // namespace

std::string displaySettingsPath(const std::string& storePath) {
    const std::filesystem::path folder = std::filesystem::path(storePath).parent_path();
    return (folder / "launcher.txt").string();
}

DisplaySettings loadDisplaySettings(const std::string& path) {
    DisplaySettings s;
    SettingsStore file;
    file.open(path);
    const int full = file.getInt(kFullscreen, 0);
    s.fullscreen = full == 1;
    const int mode = file.getInt(kScaleMode, int(ScaleMode::Auto));
    if (mode >= 0 && mode <= int(ScaleMode::Auto))
        s.scale = ScaleMode(mode);
    return s;
}

bool saveDisplaySettings(const std::string& path, const DisplaySettings& settings) {
    SettingsStore file;
    file.open(path);
    file.setInt(kFullscreen, settings.fullscreen ? 1 : 0);
    file.setInt(kScaleMode, int(settings.scale));
    return file.flush();
}

} // namespace df
