#pragma once
// The asset pack's MANIFEST.txt: what assetgen wrote, one line each, sorted:
//   file PATH SIZE CRC32     every file, its size in bytes and the CRC-32 of its bytes (8 hex digits)
//   frame PLIST FRAME        every atlas frame, by the atlas that holds it
// A file whose size on disk differs from its line is damaged before anything decodes it; one whose
// bytes give another CRC-32 is damaged once read. CRC-32 because the files are read whole anyway
// and it costs a fraction of their decoding (zlib's is table-driven); it finds any cut, swap or
// burst of damage, and no one is defending against a forger here.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace df {

struct PackFile {
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
};

class PackManifest {
  public:
    // Far above the pack's (about 30 KiB); a bigger file is not a manifest.
    static constexpr std::size_t kMaxBytes = 4 << 20;
    static constexpr const char* kFileName = "MANIFEST.txt";

    // Reads `folder`/MANIFEST.txt. False with `why` when it is missing, empty, over kMaxBytes or
    // has a line of neither form ("line N: ...").
    bool load(const std::string& folder, std::string& why);
    // The same for the text itself.
    bool parse(const std::string& text, std::string& why);

    bool empty() const { return m_files.empty(); }
    const std::map<std::string, PackFile>& files() const { return m_files; }
    const std::map<std::string, std::set<std::string>>& frames() const { return m_frames; }
    // nullptr when the pack lists no such file.
    const PackFile* find(const std::string& name) const;
    // "" when `name` is not listed or has the listed size, else why not.
    std::string checkSize(const std::string& name, std::uint64_t size) const;
    // "" when `name` is not listed or `data` is its listed bytes (size and CRC-32), else why not.
    std::string checkBytes(const std::string& name, const void* data, std::size_t size) const;

    // The line that lists a file.
    static std::string fileLine(const std::string& path, const void* data, std::size_t size);

  private:
    std::map<std::string, PackFile> m_files;
    std::map<std::string, std::set<std::string>> m_frames;
};

// CRC-32 (the zlib / PNG polynomial) of `data`.
std::uint32_t packDigest(const void* data, std::size_t size);

} // namespace df
