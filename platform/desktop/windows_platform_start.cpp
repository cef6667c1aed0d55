#include "engine/core/windows_file_storage.hpp"
#include "platform/desktop/platform_start.hpp"
#include <SDL.h>
#include <cstdio>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace desktop {

namespace {

bool hasStream(DWORD which) {
    HANDLE h = GetStdHandle(which);
    return h && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

// Started from a console (cmd, PowerShell), the game writes to it; started from the Start menu or
// with its output sent elsewhere, nothing changes.
void attachToParentConsole() {
    if (hasStream(STD_OUTPUT_HANDLE) && hasStream(STD_ERROR_HANDLE))
        return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    SetConsoleOutputCP(CP_UTF8);
    if (!hasStream(STD_OUTPUT_HANDLE) && std::freopen("CONOUT$", "w", stdout))
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (!hasStream(STD_ERROR_HANDLE) && std::freopen("CONOUT$", "w", stderr))
        std::setvbuf(stderr, nullptr, _IONBF, 0);
}

} // namespace

void startPlatform(std::vector<std::string>& args) {
    SDL_SetMainReady(); // main() is ours, not SDL's WinMain
    attachToParentConsole();
    // Pixels, not scaled-up points: the window's drawable size then shows a 150 % display's real
    // resolution, and the pack choice takes the 2x pack for it.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1");
    // argv is in the ANSI code page, which cannot hold every name; the wide command line can.
    int n = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n)) {
        args.clear();
        for (int i = 0; i < n; ++i)
            args.push_back(df::utf8FromWide(wide[i]));
        LocalFree(wide);
    }
}

std::string programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::string() : df::utf8FromWide(path.substr(0, slash));
}

} // namespace desktop
