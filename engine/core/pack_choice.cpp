#include "engine/core/pack_choice.hpp"
#include "engine/core/utf8_path.hpp"

#include <filesystem>
#include <utility>

namespace df {

std::string twoXPackBeside(const std::string& oneXPack) {
    std::string dir = oneXPack;
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    if (dir.empty())
        return {};
    const std::string twoX = dir + "@2x";
    std::error_code ec;
    // The manifest is written last: a pack without one was cut short and is not used.
    if (!std::filesystem::is_regular_file(pathFromUtf8(twoX) / "MANIFEST.txt", ec))
        return {};
    return twoX;
}

bool drawableWants2x(int drawableW, int drawableH, int designW, int designH) {
    if (drawableH > drawableW)
        std::swap(drawableW, drawableH);
    // Whole-number comparison of w / designW >= 1.5 (and the same for h).
    return designW > 0 && designH > 0 && 2L * drawableW >= 3L * designW && 2L * drawableH >= 3L * designH;
}

bool wants2xPack(PackRequest request, int drawableW, int drawableH, int designW, int designH) {
    return request == PackRequest::TwoX ||
           (request == PackRequest::Auto && drawableWants2x(drawableW, drawableH, designW, designH));
}

PackChoice choosePack(const std::string& oneXPack, PackRequest request, int drawableW, int drawableH,
                      int designW, int designH) {
    if (wants2xPack(request, drawableW, drawableH, designW, designH)) {
        std::string twoX = twoXPackBeside(oneXPack);
        if (!twoX.empty())
            return {twoX, 2};
    }
    return {oneXPack, 1};
}

} // namespace df
