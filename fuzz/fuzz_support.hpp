#pragma once
// Shared by the fuzz harnesses: a scratch folder that lives as long as the fuzzing process.
#include <cstdlib>
#include <string>

namespace dffuzz {

// A new folder under /dev/shm when there is one (writes there never touch a disk), else under
// $TMPDIR or /tmp. Made once per process.
std::string scratchFolder(const char* name);

} // namespace dffuzz
