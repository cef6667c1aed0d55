#include "engine/core/log.hpp"
#include "engine/core/scene_manager.hpp"
#include <cstdio>
#include <cstdlib>

namespace df {

void logLine(LogLevel level, const std::string& line) {
    // The sink and the notice live in the engine context; during static destruction only stderr
    // is left.
    if (SceneManager::exists()) {
        SceneManager& sm = SceneManager::instance();
        sm.notice().post(line, sm.frameCount());
        if (const LogSink& sink = SceneManager::instance().logSink()) {
            sink(level, line);
            return;
        }
    }
    std::fprintf(stderr, "deepfeast: %s%s\n", level == LogLevel::Error ? "error: " : "", line.c_str());
}

void assertionFailed(const char* condition, const char* file, int line) {
    logError(std::string(file) + ":" + std::to_string(line) + ": assertion failed: " + condition);
    std::abort();
}

} // namespace df
