#pragma once
#include "engine/core/sprite_frame.hpp"
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace df {

// Frames by name, loaded from atlas property lists (XML plist, formats 2 and 3, trimmed and
// rotated frames). The texture is named by the plist's metadata, relative to the plist's folder.
class SpriteFrameCache {
  public:
    // An atlas (a property list of frames) over this size is refused unread; the pack's largest
    // is a few tens of KiB. Values nest at most 32 deep.
    static constexpr std::size_t kMaxAtlasBytes = 16 << 20;
    // Loads every frame of the atlas once; false (and the name recorded as missing) when the plist
    // or its texture is missing or damaged. Loading the same file again is a no-op returning true.
    bool addFramesFromFile(const std::string& plistName);
    // nullptr (and the name recorded as missing) when there is no such frame.
    SpriteFrame* frame(const std::string& name);
    bool hasFrame(const std::string& name) const;
    void addFrame(const std::string& name, SpriteFrame* frame);
    void removeAll();
    std::size_t size() const { return m_frames.size(); }
    // Every frame name loaded so far, sorted.
    std::vector<std::string> frameNames() const;

  private:
    std::map<std::string, Ref<SpriteFrame>> m_frames;
    std::set<std::string> m_loadedFiles;
};

} // namespace df
