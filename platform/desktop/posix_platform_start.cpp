#include "platform/desktop/platform_start.hpp"
#include <filesystem>

namespace desktop {

void startPlatform(std::vector<std::string>& args) {
    (void)args; // already the bytes the player typed
}

std::string programFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

} // namespace desktop
