// The pack's MANIFEST reader: any text parses or is refused with a line number; what parses lists
// only paths inside the pack, and each listed file's own line (rewritten from what was read)
// parses back to the same size and digest.
#include "engine/core/pack_manifest.hpp"
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    df::PackManifest m;
    std::string why;
    if (!m.parse(text, why)) {
        if (why.find("(line ") == std::string::npos || !m.empty())
            std::abort(); // a refusal names its line and keeps nothing
        return 0;
    }
    if (m.empty())
        std::abort(); // a manifest lists at least one file
    for (const auto& [name, file] : m.files()) {
        if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos)
            std::abort();
        if (m.checkSize(name, file.size) != "" || m.find(name) != &m.files().at(name))
            std::abort();
    }
    // The checks themselves, on the input's own bytes under the first listed name.
    const std::string& first = m.files().begin()->first;
    const std::string line = df::PackManifest::fileLine(first, data, size);
    df::PackManifest one;
    if (!one.parse(line + "\n", why) || one.checkBytes(first, data, size) != "")
        std::abort();
    return 0;
}
