#pragma once
// Which asset pack a platform draws with: the 2x pack (assets@2x beside the 1x one) on a drawable of
// at least 1.5 times the design size in pixels (high-DPI screens included), the 1x pack otherwise.
// The drawable counts by its larger side: a phone that starts upright and is then turned keeps the
// pack it chose, which must be the one it would have chosen sideways.
#include <string>

namespace df {

enum class PackRequest { Auto, OneX, TwoX };

// The 2x pack's folder beside a 1x pack ("DIR@2x"), or "" when there is none there.
std::string twoXPackBeside(const std::string& oneXPack);
// True when a drawable of w x h pixels, turned so that its larger side lies along the design's
// width, shows the design size at 1.5 times or more (both ways).
bool drawableWants2x(int drawableW, int drawableH, int designW, int designH);
// True when the 2x pack is asked for, or left to the drawable and wanted by it. A platform that
// must fetch its pack before it can look beside the 1x one (the web page) asks this first.
bool wants2xPack(PackRequest request, int drawableW, int drawableH, int designW, int designH);

struct PackChoice {
    std::string root;
    float contentScale = 1;
};
// The pack and its scale for a drawable size; the 1x pack when no 2x pack lies beside it.
PackChoice choosePack(const std::string& oneXPack, PackRequest request, int drawableW, int drawableH,
                      int designW, int designH);

} // namespace df
