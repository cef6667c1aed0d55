#pragma once
// The bot of `deepfeast-sim --autoplay`: plays levels through input only and prints one JSON line
// per level.
#include <cstdint>
#include <string>

struct AutoplayOptions {
    std::string campaign = "normal"; // "normal" or "shenghua"
    int firstLevel = 1, lastLevel = 1;
    std::string scheme = "touch"; // "touch", "joystick" or "tilt"
    std::int64_t seed = 1;
    std::string assets;     // "" = the build's asset pack
    std::string store;      // "" = a fresh store file in the temp folder
    bool nullRender = true; // draw nothing (fastest)
    // Game time after which a level counts as not cleared; 0 = the environment's
    // DEEPFEAST_AUTOPLAY_MAX_SECONDS, else 300.
    int maxSeconds = 0;
    std::string record;      // "" = none; else the level played, as a replay
    std::string replayShots; // "" = none; else a shot every 5 s of the recorded level
};

// Returns the process exit code.
int runAutoplay(const AutoplayOptions& options);
