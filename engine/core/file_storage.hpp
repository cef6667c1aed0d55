#pragma once
// The platform's own file storage for a save at a path: PosixFileStorage on POSIX systems,
// WindowsFileStorage on Windows. Paths are UTF-8 on every platform.
#include "engine/core/store_storage.hpp"
#include <memory>

namespace df {

// `makeFolder`: the storage may make the file's folder (the game's own data folder only, never
// one the user named).
std::unique_ptr<StoreStorage> makeFileStorage(const std::string& path, bool makeFolder);
// The game's own data folder: $XDG_DATA_HOME/deepfeast, else ~/.local/share/deepfeast; on
// Windows %APPDATA%\deepfeast, the folder SDL_GetPrefPath gives the game. "" when there is none.
std::string platformDataFolder();

// What ends a folder's name in a path: '/', and on Windows '\' too.
#ifdef _WIN32
inline constexpr const char* kPathSeparators = "/\\";
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr const char* kPathSeparators = "/";
inline constexpr char kPathSeparator = '/';
#endif

} // namespace df
