#pragma once
// Sprite atlases in the packer property-list format (formats 2 and 3): frames are trimmed
// of transparent borders, optionally stored rotated, shelf-packed into one texture.
#include "tools/assetgen/pack.hpp"

#include <string>
#include <vector>

namespace ag {

enum class Rotate { Never, Tall, Alternate };

struct AtlasFrame {
    std::string name;
    Image image;
};

struct AtlasPlan {
    std::string plist;   // pack path, e.g. "fish/fish1.plist"
    std::string texture; // pack path in the same folder, ".png" or ".pvr.ccz"
    int format = 2;
    Rotate rotate = Rotate::Never;
    bool trim = true;
};

void writeAtlas(Pack& pack, const AtlasPlan& plan, std::vector<AtlasFrame> frames);

// CCZ container (zlib) around a PVR v3 RGBA8888 texture, straight alpha.
std::vector<uint8_t> encodePvrCcz(const Image& image);

} // namespace ag
