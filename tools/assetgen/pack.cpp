/*
 * Collects the finished files, atlas frame lines and optional source pictures in memory, then
 * writes them to disk with a sorted manifest. The adding methods lock one mutex, so jobs on
 * several threads can fill the same pack. Writing reads the maps without that lock and so must
 * wait until the jobs have ended.
 */
#include "tools/assetgen/pack.hpp"
#include "engine/core/pack_manifest.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace ag {

void Pack::addFile(const std::string& path, std::vector<uint8_t> bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Two writers of one path would leave the result to thread timing, so a duplicate stops the
    // program.
    if (m_files.count(path)) {
        std::fprintf(stderr, "assetgen: %s written twice\n", path.c_str());
        std::abort();
    }
    m_files[path] = std::move(bytes);
}

void Pack::addJpeg(const std::string& path, const Image& image, int quality) {
    addFile(path, encodeJpeg(image, quality));
}

void Pack::addFrame(const std::string& plist, const std::string& frame) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frames.push_back(plist + " " + frame);
}

void Pack::addSource(const std::string& plist, const std::string& frame, const Image& image) {
    if (!m_keepSources)
        return;
    // Encoding stays outside the lock so that other threads need not wait for it.
    auto png = image.png();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sources[plist + "/" + frame] = std::move(png);
}

std::vector<std::string> Pack::manifest() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> lines;
    for (auto& [path, bytes] : m_files)
        lines.push_back(df::PackManifest::fileLine(path, bytes.data(), bytes.size()));
    for (auto& f : m_frames)
        lines.push_back("frame " + f);
    // Frames arrive in whatever order the threads finish; sorting gives the same text on every
    // run.
    std::sort(lines.begin(), lines.end());
    return lines;
}

static bool writeBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    // A folder that cannot be created raises nothing here; the stream then fails to open and the
    // result is false.
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

bool Pack::writeTo(const std::string& dir, const std::string& sourcesDir) const {
    namespace fs = std::filesystem;
    bool ok = true;
    for (auto& [path, bytes] : m_files)
        ok = writeBytes(fs::path(dir) / path, bytes) && ok;
    if (m_keepSources && !sourcesDir.empty())
        for (auto& [path, bytes] : m_sources)
            ok = writeBytes(fs::path(sourcesDir) / path, bytes) && ok;
    // The call to manifest() takes the mutex itself, so this method must not hold it.
    std::string text;
    for (auto& line : manifest())
        text += line + "\n";
    // The manifest goes last so a build that stops half-way is rebuilt.
    ok = writeBytes(fs::path(dir) / "MANIFEST.txt", std::vector<uint8_t>(text.begin(), text.end())) && ok;
    return ok;
}

} // namespace ag
