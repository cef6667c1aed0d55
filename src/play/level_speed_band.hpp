#pragma once
// The bands of the normal campaign's levels that the rising bubbles and the sinking mines speed up
// by, one step per band: levels 1-9 are band 0, 10-17 band 1, ... 38 and above band 6.
inline int levelSpeedBand(int normalLevel) {
    constexpr int kLastLevelOfBand[] = {9, 17, 25, 29, 33, 37};
    int band = 0;
    for (int last : kLastLevelOfBand)
        if (normalLevel > last)
            ++band;
    return band;
}
