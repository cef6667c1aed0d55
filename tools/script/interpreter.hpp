#pragma once
// The one runner of driver scripts: the sim and the test page's hook carry out the same commands
// with the same messages, each host supplying only what differs between them.
#include "tools/script/dump.hpp"
#include "tools/script/script.hpp"
#include <string>
#include <vector>

namespace sim {

// What a program running scripts does its own way.
class ScriptHost {
  public:
    virtual ~ScriptHost() = default;
    // Runs n logic frames, with whatever the program does after each.
    virtual void frames(long n) = 0;
    // The game going to the background and coming back, as the program's platform does it.
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    // Where `dump` takes its sounds and quit codes from, and where its line goes.
    virtual DumpSources dumpSources() = 0;
    virtual void writeDump(const std::string& line) = 0;
    // Writes the picture shown to `file`; false, with `error` set, when it cannot.
    virtual bool shot(const std::string& file, std::string& error) = 0;
    // The state the game runs on: `set` changes it, `run` hands it to the screen it opens.
    virtual GameState& state() = 0;
};

// Carries out one command; false, with `error` set ("press: ..."), when it cannot be carried out.
bool execute(const Command& c, ScriptHost& host, std::string& error);

// Carries out the commands in order up to the first that cannot be carried out: then false, with
// `failedLine` its line and `error` why.
bool runScript(const std::vector<Command>& script, ScriptHost& host, int& failedLine, std::string& error);

// Why `run` found no screen of that name, naming the screens there are.
std::string whyNoScene(const std::string& className);

} // namespace sim
