#pragma once
#include <string>

namespace ag {
// A labelled grid of every fish kind, plain and _sh art, one swim and one bite frame each.
bool writeContactSheet(const std::string& file);
} // namespace ag
