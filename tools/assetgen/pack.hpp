#pragma once
// The asset pack being built: every file's bytes and every atlas frame name, collected
// from generator jobs that may run on several threads, then written in sorted order.
#include "tools/assetgen/canvas.hpp"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace ag {

class Pack {
  public:
    // When set, untrimmed frame pictures are kept for the tests under sources/<plist>/<frame>.
    explicit Pack(bool keepSources = false) : m_keepSources(keepSources) {}

    void addFile(const std::string& path, std::vector<uint8_t> bytes);
    void addPng(const std::string& path, const Image& image) { addFile(path, image.png()); }
    void addJpeg(const std::string& path, const Image& image, int quality = 90);
    void addFrame(const std::string& plist, const std::string& frame);
    void addSource(const std::string& plist, const std::string& frame, const Image& image);
    bool keepSources() const { return m_keepSources; }

    std::vector<std::string> manifest() const;
    // Writes every file, MANIFEST.txt and (when kept) the sources; false on an I/O error.
    bool writeTo(const std::string& dir, const std::string& sourcesDir) const;

  private:
    bool m_keepSources;
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<uint8_t>> m_files;
    std::map<std::string, std::vector<uint8_t>> m_sources;
    std::vector<std::string> m_frames;
};

std::vector<uint8_t> encodeJpeg(const Image& image, int quality);

} // namespace ag
