// Without a sound device the launcher says once, in its own words, that it plays without sound,
// and no line of the sound libraries reaches the terminal.
#include "tests/install/install_support.hpp"
#include <gtest/gtest.h>
#include <sstream>

namespace {

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(SilentAudio, NoDeviceIsSaidOnceAndTheLibrariesStayQuiet) {
    const char* kSaid = "no sound device answered; the game plays on without sound";
    struct Row {
        const char* driver;
        bool mayHaveDevice; // a machine with a sound card opens it
    };
    for (const Row& row : {Row{"alsa", true}, Row{"no-such-audio-driver", false}}) {
        SCOPED_TRACE(row.driver);
        const std::string store = dftest::makeTempDir() + "/store.txt";
        const auto r = installtest::runHeadless(dftest::launcherPath(), {"--frames", "20", "--store", store},
                                                {std::string("SDL_AUDIODRIVER=") + row.driver});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        if (row.mayHaveDevice && count(r.err, kSaid) == 0 && r.err.find("ALSA") == std::string::npos) {
            std::printf("[  SKIPPED ] %s: this machine has a sound device\n", row.driver);
            continue;
        }
        EXPECT_EQ(count(r.err, kSaid), 1u) << r.err;
        std::istringstream lines(r.err);
        for (std::string line; std::getline(lines, line);)
            EXPECT_EQ(line.rfind("deepfeast: ", 0), 0u) << "a line not of the game's: " << line;
    }
}
