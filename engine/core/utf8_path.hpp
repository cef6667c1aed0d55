#pragma once
// std::filesystem paths from and to the UTF-8 strings the game keeps every name in. From a plain
// string the standard library on Windows reads bytes in a code page of its own, never UTF-8, so a
// user folder named in any other script would not be found; from char8_t it reads UTF-8 everywhere
// (and on POSIX systems the bytes stay as they are either way).
#include <filesystem>
#include <string>

namespace df {

inline std::filesystem::path pathFromUtf8(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8FromPath(const std::filesystem::path& path) {
    const std::u8string u = path.u8string();
    return std::string(u.begin(), u.end());
}

} // namespace df
