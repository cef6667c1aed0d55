#pragma once
// The bot of `deepfeast-sim --autoplay`: plays levels through input only and prints one JSON line
// per level.
#include <string>

struct AutoplayOptions {
    std::string campaign = "normal"; // "normal" or "shenghua"
    int firstLevel = 1, lastLevel = 1;
    std::string scheme = "touch";    // "touch", "joystick" or "tilt"
    long seed = 1;
};

// Returns the process exit code.
int runAutoplay(const AutoplayOptions& options);
