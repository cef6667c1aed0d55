// The real game on the headless backend running any script the driver parses: whatever the
// commands (jumps to any screen, any global set, keys, touches, the background), the game never
// crashes, leaks or reads out of bounds. Each input starts a fresh engine with fresh globals and
// an empty save, so what one script leaves behind never reaches the next.
#include "fuzz/fuzz_support.hpp"
#include "tools/script/script.hpp"
#include "tools/sim/driver.hpp"
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One input's work at most, so each stays well under the run's time limit per input.
constexpr long kMaxFrames = 1200;
constexpr std::size_t kMaxCommands = 200;

std::string g_folder;

// Frames a command costs the game (a tap or a key is two).
long framesOf(const sim::Command& c) {
    switch (c.op) {
    case sim::Op::Frames:
        return c.count;
    case sim::Op::Tap:
    case sim::Op::Press:
        return 2;
    case sim::Op::Key:
        return c.count == 0 ? 2 : 0;
    default:
        return 0;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_folder = dffuzz::scratchFolder("sim");
    // Dumps are the driver's output, not the game's behaviour: writing them would only slow it.
    std::cout.setstate(std::ios::badbit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<sim::Command> script;
    std::string error;
    if (!sim::parseScript(in, script, error) || script.size() > kMaxCommands)
        return 0;
    long frames = 0;
    for (const sim::Command& c : script)
        frames += framesOf(c);
    if (frames < 0 || frames > kMaxFrames)
        return -1; // not kept: too long to run
    std::error_code ec;
    std::filesystem::remove_all(g_folder + "/save", ec);
    std::filesystem::create_directories(g_folder + "/save", ec);
    sim::Driver driver(
        {.assets = DF_FUZZ_PACK_DIR, .store = g_folder + "/save/store.txt", .seed = 1, .nullRender = true});
    for (sim::Command c : script) {
        // Shots stay inside the scratch folder (drawing is off, so they fail as the driver says).
        if (c.op == sim::Op::Shot)
            c.name = g_folder + "/shot.png";
        if (!driver.execute(c, error))
            break; // the driver stops at the first command it cannot carry out
    }
    return 0;
}
