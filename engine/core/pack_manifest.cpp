/*
 * Turns a pack's manifest text into two maps and checks files against them. load() reads the text
 * under a size cap and hands it to parse(), which stops at the first bad line; after a failure in
 * either, both maps are empty. checkSize() and checkBytes() look names up through find() and
 * answer with an empty string when nothing is wrong, which includes a name the manifest doesn't
 * list. fileLine() and checkBytes() share packDigest(), so written and checked sums agree.
 */
#include "engine/core/pack_manifest.hpp"
#include "engine/core/utf8_path.hpp"
#include <charconv>
#include <cstdio>
#include <fstream>
#include <zlib.h>

namespace df {

namespace {

// The words of a line split at single spaces; a pack path holds no space.
std::size_t splitWords(const std::string& line, std::string (&out)[5]) {
    std::size_t n = 0, start = 0;
    // The <= lets a trailing space yield one last empty word, and a double space gives an empty
    // word between its neighbours, so stray spaces change the count.
    while (start <= line.size()) {
        const std::size_t space = line.find(' ', start);
        const std::size_t end = space == std::string::npos ? line.size() : space;
        // Returning 6 for a sixth word keeps the write below inside the array and matches no line
        // form.
        if (n == 5)
            return 6;
        out[n++] = line.substr(start, end - start);
        if (space == std::string::npos)
            break;
        start = space + 1;
    }
    return n;
}

template <class T> bool parseNumber(const std::string& word, T& out, int base) {
    const char* last = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), last, out, base);
    // from_chars stops at the first character it can't use, so "12x" would pass as 12 without the
    // ptr check; a number too large for T fails through ec.
    return !word.empty() && ec == std::errc() && ptr == last;
}

std::string hex8(std::uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", unsigned(v));
    return buf;
}

} // namespace

std::uint32_t packDigest(const void* data, std::size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* p = static_cast<const Bytef*>(data);
    // crc32 takes a uInt length: large inputs go in pieces.
    while (size > 0) {
        const std::size_t piece = size > (1u << 30) ? (1u << 30) : size;
        crc = crc32(crc, p, uInt(piece));
        p += piece;
        size -= piece;
    }
    return std::uint32_t(crc);
}

bool PackManifest::load(const std::string& folder, std::string& why) {
    m_files.clear();
    m_frames.clear();
    std::ifstream in(pathFromUtf8(folder + "/" + kFileName), std::ios::binary);
    if (!in) {
        why = std::string("no ") + kFileName;
        return false;
    }
    std::string text;
    char buf[16384];
    // The last read usually comes up short and fails the stream, yet gcount() still holds the
    // tail, which must be appended.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, std::size_t(in.gcount()));
        if (text.size() > kMaxBytes) {
            why = std::string(kFileName) + " is larger than " + std::to_string(kMaxBytes >> 20) + " MiB";
            return false;
        }
    }
    if (text.empty()) {
        why = std::string(kFileName) + " is empty";
        return false;
    }
    return parse(text, why);
}

bool PackManifest::parse(const std::string& text, std::string& why) {
    m_files.clear();
    m_frames.clear();
    std::size_t start = 0;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        why = std::string(kFileName) + " is damaged (line " + std::to_string(lineNo) + ": " + what + ")";
        m_files.clear();
        m_frames.clear();
        return false;
    };
    while (start < text.size()) {
        ++lineNo;
        std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos)
            nl = text.size();
        const std::string line = text.substr(start, nl - start);
        // Without a final newline this moves start past the end of the text, which ends the loop.
        start = nl + 1;
        if (line.empty())
            continue;
        std::string w[5];
        const std::size_t n = splitWords(line, w);
        if (n == 4 && w[0] == "file") {
            PackFile f;
            if (w[1].empty() || w[1][0] == '/' || w[1].find("..") != std::string::npos)
                return fail("a file outside the pack");
            // Eight hex digits always fit in 32 bits; a carriage return left on the line makes the
            // word nine long and is refused here.
            if (w[3].size() != 8 || !parseNumber(w[2], f.size, 10) || !parseNumber(w[3], f.crc, 16))
                return fail("expected \"file PATH SIZE CRC32\"");
            // emplace() never overwrites, so a second line for the same path is caught even when
            // it agrees with the first.
            if (!m_files.emplace(w[1], f).second)
                return fail(w[1] + " listed twice");
        } else if (n == 3 && w[0] == "frame" && !w[1].empty() && !w[2].empty()) {
            // A repeated frame line is harmless, since the set keeps one copy.
            m_frames[w[1]].insert(w[2]);
        } else {
            return fail("neither \"file PATH SIZE CRC32\" nor \"frame PLIST FRAME\"");
        }
    }
    if (m_files.empty())
        return fail("no file listed");
    return true;
}

const PackFile* PackManifest::find(const std::string& name) const {
    auto it = m_files.find(name);
    return it == m_files.end() ? nullptr : &it->second;
}

std::string PackManifest::checkSize(const std::string& name, std::uint64_t size) const {
    const PackFile* f = find(name);
    if (!f || f->size == size)
        return {};
    return "it has " + std::to_string(size) + " bytes where the pack's manifest lists " +
           std::to_string(f->size);
}

std::string PackManifest::checkBytes(const std::string& name, const void* data, std::size_t size) const {
    if (std::string why = checkSize(name, size); !why.empty())
        return why;
    // An empty answer from checkSize() also covers an unlisted name, so the lookup is needed again
    // before using the entry.
    const PackFile* f = find(name);
    if (!f)
        return {};
    const std::uint32_t crc = packDigest(data, size);
    if (crc == f->crc)
        return {};
    return "its bytes differ from the pack's (CRC-32 " + hex8(crc) + ", the manifest lists " + hex8(f->crc) +
           ")";
}

std::string PackManifest::fileLine(const std::string& path, const void* data, std::size_t size) {
    return "file " + path + " " + std::to_string(size) + " " + hex8(packDigest(data, size));
}

} // namespace df
