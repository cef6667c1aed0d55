#pragma once
// One line per failure that the player would otherwise never hear of (an asset missing from the
// pack, a font the machine lacks, a save that cannot be written) and the message of a failed
// DF_ASSERT. Lines go to stderr unless the platform sets a sink on the engine context
// (SceneManager::setLogSink), and are shown on the engine's notice strip either way.
#include <functional>
#include <string>

namespace df {

enum class LogLevel { Warning, Error };
// Receives one line without its newline.
using LogSink = std::function<void(LogLevel level, const std::string& line)>;

void logLine(LogLevel level, const std::string& line);
inline void logWarning(const std::string& line) {
    logLine(LogLevel::Warning, line);
}
inline void logError(const std::string& line) {
    logLine(LogLevel::Error, line);
}

// Logs the condition and where it failed, then aborts. DF_ASSERT's failure path.
[[noreturn]] void assertionFailed(const char* condition, const char* file, int line);

} // namespace df

// A programmer's mistake, checked in every build: DF_ASSERT(node && "child must not be null").
#define DF_ASSERT(condition) ((condition) ? void(0) : ::df::assertionFailed(#condition, __FILE__, __LINE__))
