// The driver's script parser: any text parses into commands or fails naming its line.
#include "tools/script/script.hpp"
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<sim::Command> commands;
    std::string error;
    if (!sim::parseScript(in, commands, error) && error.rfind("line ", 0) != 0)
        std::abort(); // a malformed script must name its line
    return 0;
}
