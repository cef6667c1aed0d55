#pragma once
// Whole numbers typed by a person on a command line: digits with an optional leading '-', and
// nothing else. strtol would take " 5" (and "\t5"), which then reads as a different option value
// from the one shown in a script or a shell history.
#include <charconv>
#include <concepts>
#include <string>

namespace df {

// False for "", spaces anywhere, a '+', trailing text, or a value outside Int. Seeds are read
// into std::int64_t: `long` holds only 32 bits on Windows and in the browser.
template <std::integral Int> bool parseWholeNumber(const std::string& text, Int& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    Int v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v, 10);
    if (text.empty() || ec != std::errc() || ptr != last)
        return false;
    out = v;
    return true;
}

} // namespace df
