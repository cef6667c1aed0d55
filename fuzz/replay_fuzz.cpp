// The replay reader: any text is read or refused with a line, never half; what it reads writes
// back, in the current format and in the old one, to text that reads again to the same replay.
#include "engine/core/replay_file.hpp"
#include "engine/core/replay_packing.hpp"
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool sameInput(const df::ReplayInput& a, const df::ReplayInput& b) {
    const df::InputEvent &x = a.event, &y = b.event;
    if (a.kind != b.kind || a.frame != b.frame)
        return false;
    if (a.kind != df::ReplayInput::Queued)
        return true;
    // Compared by bits: a reading must come back exactly, zero's sign included.
    auto bits = [](const auto& v) {
        std::uint64_t out = 0;
        std::memcpy(&out, &v, sizeof v);
        return out;
    };
    return x.kind == y.kind && x.phase == y.phase && x.id == y.id && bits(x.p.x) == bits(y.p.x) &&
           bits(x.p.y) == bits(y.p.y) && bits(x.ax) == bits(y.ax) && bits(x.ay) == bits(y.ay) &&
           bits(x.az) == bits(y.az) && x.key == y.key && x.down == y.down;
}

bool same(const df::ReplayFile& a, const df::ReplayFile& b) {
    if (a.game != b.game || a.pack != b.pack || a.startFrame != b.startFrame || a.rand != b.rand ||
        a.startsNow != b.startsNow || a.globals != b.globals || a.store != b.store ||
        a.summary != b.summary || a.input.size() != b.input.size() || a.digests.size() != b.digests.size())
        return false;
    for (std::size_t i = 0; i < a.input.size(); ++i)
        if (!sameInput(a.input[i], b.input[i]))
            return false;
    for (std::size_t i = 0; i < a.digests.size(); ++i)
        if (a.digests[i].frame != b.digests[i].frame || a.digests[i].rand != b.digests[i].rand ||
            a.digests[i].globals != b.digests[i].globals || a.digests[i].scene != b.digests[i].scene)
            return false;
    return true;
}

// The input block's bytes as they are after inflating, which a text rarely reaches (its checksum
// must match): read as a block of the event and digest counts its first two bytes say, and what
// reads packs again to the same events and digests.
void unpackAsBlock(std::string_view bytes) {
    if (bytes.size() < 2 || std::uint8_t(bytes[0]) >= 0x80 || std::uint8_t(bytes[1]) >= 0x80)
        return;
    df::ReplayFile r, again;
    std::string why;
    if (!df::replay_packing::unpack(bytes, std::uint8_t(bytes[0]), std::uint8_t(bytes[1]), r.input, r.digests,
                                    why)) {
        if (why.empty())
            std::abort(); // refused without a reason
        return;
    }
    const std::string packed = df::replay_packing::pack(r.input, r.digests);
    if (!df::replay_packing::unpack(packed, r.input.size(), r.digests.size(), again.input, again.digests,
                                    why))
        std::abort(); // what was read does not pack again
    if (!same(r, again))
        std::abort(); // nor to the same events and digests
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    unpackAsBlock(text);
    df::ReplayFile r;
    r.game = "untouched";
    df::ReplayError error;
    if (!df::parseReplay(text, r, error)) {
        if (r.game != "untouched" || error.message.empty())
            std::abort(); // a refused replay was half read, or refused without a reason
        int lines = 1;
        for (char c : text)
            lines += c == '\n';
        if (error.line < 0 || error.line > lines)
            std::abort(); // the reason names a line the text does not have
        return 0;
    }
    // Either format holds all a replay can: what was read writes back to the same replay in both.
    for (int format : {df::ReplayFile::kFormat, df::ReplayFile::kOldFormat}) {
        df::ReplayFile again;
        if (!df::parseReplay(df::formatReplay(r, format), again, error) || !same(r, again))
            std::abort(); // what was read does not write back to the same replay
    }
    return 0;
}
