#pragma once
// Shared by the fuzz harnesses: a scratch folder that lives as long as the fuzzing process, and
// the input written to a file and read back.
#include <cstdlib>
#include <string>

namespace dffuzz {

// A new folder under /dev/shm when there is one (writes there never touch a disk), else under
// $TMPDIR or /tmp. Made once per process.
std::string scratchFolder(const char* name);

// The file's bytes ("" when it cannot be read).
std::string readAll(const std::string& path);
// Replaces the file with `bytes`.
void writeAll(const std::string& path, const std::string& bytes);

} // namespace dffuzz
