// The launcher's display settings file (launcher.txt beside the save): any bytes load as settings
// in range, a file that is not a store is left byte for byte, and what is saved loads back.
#include "engine/core/display_settings.hpp"
#include "engine/core/posix_file_storage.hpp"
#include "engine/core/settings_store.hpp"
#include "fuzz/fuzz_support.hpp"
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
std::string g_folder, g_path;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_folder = dffuzz::scratchFolder("display");
    g_path = df::displaySettingsPath(g_folder + "/store.txt");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (const auto& e : std::filesystem::directory_iterator(g_folder))
        std::filesystem::remove_all(e.path());
    dffuzz::writeAll(g_path, input);
    const df::DisplaySettings loaded = df::loadDisplaySettings(g_path);
    const int scale = int(loaded.scale);
    if (scale < 0 || scale > 3)
        std::abort();
    if (dffuzz::readAll(g_path) != input)
        std::abort(); // loading never writes
    const bool replaceable = size <= df::PosixFileStorage::kMaxBytes &&
                             df::SettingsStore::notAStore(df::SettingsStore::inspect(input)).empty();
    const df::DisplaySettings wanted{.fullscreen = !loaded.fullscreen, .scale = df::ScaleMode::Fit};
    const bool saved = df::saveDisplaySettings(g_path, wanted);
    if (!replaceable) {
        if (saved || dffuzz::readAll(g_path) != input)
            std::abort(); // another program's file, or mostly damaged: never replaced
        return 0;
    }
    if (!saved)
        std::abort();
    const df::DisplaySettings back = df::loadDisplaySettings(g_path);
    if (back.fullscreen != wanted.fullscreen || back.scale != wanted.scale)
        std::abort();
    return 0;
}
