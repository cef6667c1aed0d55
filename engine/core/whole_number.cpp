/*
 * Parses decimal text into a local value first, so the caller's number changes only when the whole
 * string converts and fits.
 */
#include "engine/core/whole_number.hpp"
#include <charconv>

namespace df {

bool parseWholeNumber(const std::string& text, long& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    long v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v, 10);
    if (text.empty() || ec != std::errc() || ptr != last)
        return false;
    out = v;
    return true;
}

} // namespace df
