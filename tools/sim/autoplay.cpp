// Placeholder until the bot is written; its owner replaces this file.
#include "tools/sim/autoplay.hpp"
#include <cstdio>

int runAutoplay(const AutoplayOptions&) {
    std::fprintf(stderr, "deepfeast-sim: autoplay not built yet\n");
    return 2;
}
