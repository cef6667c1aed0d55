#pragma once
// The driver's script runner: the real game on the headless backend, carrying out parsed
// commands one by one (deepfeast-sim, and the fuzz harness that runs scripts in-process).
#include "tools/script/interpreter.hpp"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace df {
class HeadlessBackend;
}

namespace sim {

class SimApp;

constexpr int kExitFailed = 1; // a command could not be carried out

struct DriverOptions {
    std::string assets;
    std::string store;
    std::int64_t seed = 1;
    bool nullRender = false; // draw nothing: faster, but `shot` then fails
    bool pack2x = false;     // the 2x pack, shots at 1600 x 960
    bool noQuit = false;     // a platform that cannot close the game, as a browser's page
    std::string record;      // the game played, written as a replay ("" = not recorded)
    std::string replayShots; // a shot every 5 s of the recorded game into this folder ("" = none)
};

// Starts the engine with the game's application object; the engine shuts down with it. As the
// scripts' host: frames on the headless backend, dumps on stdout, shots as PNG files.
class Driver : public ScriptHost {
  public:
    explicit Driver(const DriverOptions& options);
    ~Driver() override;
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Carries out the script, saying on stderr which line failed and why; returns the exit code.
    int run(const std::vector<Command>& script);
    // Carries out one command; false, with `error` set, when it cannot be carried out.
    bool execute(const Command& c, std::string& error) { return sim::execute(c, *this, error); }

    void frames(long n) override;
    void enterBackground() override;
    void enterForeground() override;
    DumpSources dumpSources() override;
    void writeDump(const std::string& line) override;
    bool shot(const std::string& file, std::string& error) override;
    GameState& state() override;

  private:
    DriverOptions m_options;
    std::unique_ptr<df::HeadlessBackend> m_backend;
    std::unique_ptr<SimApp> m_app;
};

} // namespace sim
