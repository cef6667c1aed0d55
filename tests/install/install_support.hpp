#pragma once
// Shots and runs of the desktop launcher as a player starts it: no display, SDL's dummy drivers.
#include "tests/support/test_support.hpp"
#include <SDL.h>
#include <SDL_image.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace installtest {

// The launcher without a display; `env` adds to (or, "-NAME", removes from) the environment.
inline dftest::SimResult runHeadless(const std::string& launcher, const std::vector<std::string>& args,
                                     const std::vector<std::string>& env = {}) {
    std::vector<std::string> all = {"-DISPLAY", "-WAYLAND_DISPLAY", "-DEEPFEAST_ASSETS",
                                    "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    all.insert(all.end(), env.begin(), env.end());
    return dftest::runProgram(launcher, args, {}, all);
}

// Mean difference per colour channel (0..255) of two PNG files of the same size; -1 when either
// cannot be read or the sizes differ.
inline double meanDifference(const std::string& a, const std::string& b) {
    SDL_Surface* pa = IMG_Load(a.c_str());
    SDL_Surface* pb = IMG_Load(b.c_str());
    double result = -1;
    if (pa && pb && pa->w == pb->w && pa->h == pb->h) {
        SDL_Surface* ra = SDL_ConvertSurfaceFormat(pa, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_Surface* rb = SDL_ConvertSurfaceFormat(pb, SDL_PIXELFORMAT_RGBA32, 0);
        double total = 0;
        long count = 0;
        for (int y = 0; y < ra->h; ++y)
            for (int x = 0; x < ra->w; ++x) {
                const Uint8* p = static_cast<const Uint8*>(ra->pixels) + y * ra->pitch + x * 4;
                const Uint8* q = static_cast<const Uint8*>(rb->pixels) + y * rb->pitch + x * 4;
                for (int c = 0; c < 3; ++c)
                    total += std::abs(int(p[c]) - int(q[c]));
                count += 3;
            }
        result = total / double(count);
        SDL_FreeSurface(ra);
        SDL_FreeSurface(rb);
    }
    if (pa)
        SDL_FreeSurface(pa);
    if (pb)
        SDL_FreeSurface(pb);
    return result;
}

// The sim's picture of SCENE after `frames` frames with seed 1, for comparing the launcher's with.
inline std::string simShot(const std::string& scene, int frames) {
    const std::string shot = dftest::makeTempDir() + "/sim.png";
    auto r = dftest::runSim("run " + scene + "\nframes " + std::to_string(frames) + "\nshot " + shot + "\n",
                            {"--seed", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return shot;
}

} // namespace installtest
