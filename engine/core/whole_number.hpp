#pragma once
// Whole numbers typed by a person on a command line: digits with an optional leading '-', and
// nothing else. strtol would take " 5" (and "\t5"), which then reads as a different option value
// from the one shown in a script or a shell history.
#include <string>

namespace df {

// False for "", spaces anywhere, a '+', trailing text, or a value outside long.
bool parseWholeNumber(const std::string& text, long& out);

} // namespace df
