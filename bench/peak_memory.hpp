#pragma once
// The one memory figure every bench reports: the measured process's peak resident memory
// (VmHWM), read by that process itself at the end of what is measured. Plain C++ and /proc, so
// the present probe preloaded into other programs reads it the same way.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace benchkit {

// A figure of this process's /proc/self/status ("VmHWM:", "VmRSS:") in MB; -1 when absent.
inline double statusMb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0)
            return std::atof(line.c_str() + n + 1) / 1024.0;
    return -1;
}

inline double peakResidentMb() {
    return statusMb("VmHWM:");
}

} // namespace benchkit
