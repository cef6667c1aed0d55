#include "engine/core/display_settings.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/utf8_path.hpp"
#include <filesystem>

namespace df {

namespace {
constexpr const char* kFullscreen = "fullscreen";
constexpr const char* kScaleMode = "scaleMode"; // 0 stretch, 1 fit, 2 integer, 3 auto
} // namespace

std::string displaySettingsPath(const std::string& storePath) {
    // Beside a save that is not a file (a device, a folder, "/") there is no place of the
    // player's own: nothing is made in /dev or at the top of the disk. A save in a folder that is
    // not there says so itself; this file then stays unsaved with it, without a second message.
    std::error_code ec;
    const std::filesystem::path store = pathFromUtf8(storePath);
    const auto status = std::filesystem::status(store, ec);
    if (storePath.empty() || (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)))
        return {};
    const std::filesystem::path folder = store.parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec) &&
        utf8FromPath(folder) != SettingsStore::ownDataFolder())
        return {};
    return utf8FromPath(folder / "launcher.txt");
}

DisplaySettings loadDisplaySettings(const std::string& path) {
    DisplaySettings s;
    if (path.empty())
        return s;
    SettingsStore file;
    file.open(path, StoreKind::DisplaySettings);
    const int full = file.getInt(kFullscreen, 0);
    s.fullscreen = full == 1;
    const int mode = file.getInt(kScaleMode, int(ScaleMode::Auto));
    if (mode >= 0 && mode <= int(ScaleMode::Auto))
        s.scale = ScaleMode(mode);
    return s;
}

bool saveDisplaySettings(const std::string& path, const DisplaySettings& settings) {
    if (path.empty())
        return false;
    SettingsStore file;
    file.open(path, StoreKind::DisplaySettings);
    file.setInt(kFullscreen, settings.fullscreen ? 1 : 0);
    file.setInt(kScaleMode, int(settings.scale));
    return file.flush();
}

} // namespace df
