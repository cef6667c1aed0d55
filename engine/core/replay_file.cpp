// Over 600 lines as the one place that writes and reads the replay file's text: its entries, the old
// format's event lines, the base64 and deflate around the input block, and the file's safe saving.
#include "engine/core/replay_file.hpp"
#include "engine/core/file_storage.hpp"
#include "engine/core/replay_packing.hpp"
#include "engine/core/utf8_path.hpp"
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>
#include <type_traits>
#include <zlib.h>

namespace df {

namespace {

// First word of the file's first line. run() checks this prefix before anything else, so a foreign
// file gets a different message from a replay whose first line is merely malformed.
constexpr std::string_view kMagic = "deepfeast-replay";
// Far above an hour of play; the input block of a bigger file is not ours to inflate.
constexpr std::size_t kMaxInputBytes = 64u << 20;
// readReplayText refuses a text above this size; one of exactly this size still passes.
constexpr std::size_t kMaxFileBytes = 16u << 20;
// Must stay a multiple of four, so that each line holds whole base64 groups and decodes by itself:
// 76 characters are 19 groups, or 57 bytes. readInput demands exactly this width for all but the
// block's last line, so another value would make existing files unreadable.
constexpr std::size_t kBase64LineWidth = 76;
// The 48 bits of generator state, which are exactly the 12 hexadecimal digits of the "rand" entry.
constexpr std::uint64_t kRandMask = (std::uint64_t(1) << 48) - 1;

// --- Numbers without the locale ---

// The browser build's library has no floating-point to_chars or from_chars: there a float is
// written with 17 significant digits, which read back to the same bits (the game never sets a
// locale that would change the point), and read with strtof/strtod after a check that the word
// holds nothing they would accept beyond what a replay writes.
#if __cpp_lib_to_chars >= 201611L
constexpr bool kCharsForFloats = true;
#else
constexpr bool kCharsForFloats = false;
#endif

// Appends a number in decimal. to_chars gives the shortest form of a float that reads back to the
// same value, and 64 characters hold the longest result of either branch, which is why no error is
// checked.
template <class T> void put(std::string& out, T v) {
    char buf[64];
    if constexpr (std::is_floating_point_v<T> && !kCharsForFloats) {
        int n = std::snprintf(buf, sizeof buf, "%.17g", double(v));
        out.append(buf, std::size_t(n));
    } else {
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        (void)ec;
        out.append(buf, end);
    }
}

// Writes exactly `digits` lower-case digits, filling from the right and padding with zeros; bits
// above that width are dropped. With v = 0x2a and 4 digits, the loop stores 'a', then '2', then
// two zeros: "002a". `digits` may not exceed the buffer's 17.
void putHex(std::string& out, std::uint64_t v, int digits) {
    char buf[17];
    static constexpr char kHex[] = "0123456789abcdef";
    for (int i = digits - 1; i >= 0; --i, v >>= 4)
        buf[i] = kHex[v & 15];
    out.append(buf, std::size_t(digits));
}

// Reads a number only if it takes up the whole word, so "12x" and "+5" fail for an integer, and
// "-1" fails for an unsigned one. On failure `v` may already have changed ("12x" leaves 12 in it),
// so callers must not use it then.
template <class T> bool get(std::string_view word, T& v) {
    if (word.empty())
        return false;
    if constexpr (std::is_floating_point_v<T> && !kCharsForFloats) {
        // The length limit leaves room for the terminator in `buf`, and the allowed characters
        // shut out the "inf", "nan" and hexadecimal forms that strtod would take.
        if (word.size() >= 64 || word.find_first_not_of("0123456789+-.eE") != std::string_view::npos)
            return false;
        char buf[64];
        std::memcpy(buf, word.data(), word.size());
        // A string_view into the line has no terminator, and strtod would read on into the
        // following text without one.
        buf[word.size()] = '\0';
        char* end = nullptr;
        // strtof for a float: rounding through a double first could land on the other float.
        if constexpr (std::is_same_v<T, float>)
            v = std::strtof(buf, &end);
        else
            v = T(std::strtod(buf, &end));
        // Characters from the allowed set can still be badly arranged: "1.2.3" stops after "1.2"
        // and is refused here.
        return end == buf + word.size();
    } else {
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
        return ec == std::errc() && end == word.data() + word.size();
    }
}

// The width is part of the format: a value with its leading zeros missing is refused rather than
// padded. Upper-case digits are read too, though putHex writes lower case.
bool getHex(std::string_view word, int digits, std::uint64_t& v) {
    if (word.size() != std::size_t(digits))
        return false;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v, 16);
    return ec == std::errc() && end == word.data() + word.size();
}

// A float that reads back to the same bits; infinities and NaN never come from input.
template <class T> bool getFinite(std::string_view word, T& v) {
    // from_chars accepts "inf" and "nan", so a successful read is not enough: v == v drops NaN and
    // the two limits drop the infinities.
    return get(word, v) && v == v && v <= std::numeric_limits<T>::max() &&
           v >= -std::numeric_limits<T>::max();
}

// Splits at runs of spaces, so leading, trailing and doubled spaces make no empty words. A tab is
// not a separator. The results are views into `line`, whose characters must outlive them.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ')
            ++j;
        if (j > i)
            out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// True for a non-empty word of the characters '!' to '~'. A byte above 127 fails whether char is
// signed (it is then negative, below the space) or unsigned (above '~').
bool isPlainWord(std::string_view w) {
    if (w.empty())
        return false;
    for (char c : w)
        if (c <= ' ' || c > '~')
            return false;
    return true;
}

// --- Base64 of the deflated input ---

constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Turns three bytes into four characters, with '=' filling up a short last group. "Man" is
// 0x4D616E, whose six-bit parts 19, 22, 5 and 46 give "TWFu"; "M" alone gives "TQ==". The length
// is therefore (n + 2) / 3 * 4, which readInput works out again to know how many lines to expect.
std::string base64(const std::string& bytes) {
    std::string out;
    std::size_t i = 0;
    // Compared as i + 2 < size because size - 2 would wrap round for a text shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts through uint8_t matter where char is signed: a byte of 0x80 or more would
        // otherwise extend its sign over the bits of its neighbours.
        const unsigned v = unsigned(std::uint8_t(bytes[i])) << 16 |
                           unsigned(std::uint8_t(bytes[i + 1])) << 8 | unsigned(std::uint8_t(bytes[i + 2]));
        out += kB64[v >> 18];
        out += kB64[(v >> 12) & 63];
        out += kB64[(v >> 6) & 63];
        out += kB64[v & 63];
    }
    // One or two bytes are left over. One gives two characters and "==", two give three characters
    // and a single '='.
    if (i < bytes.size()) {
        unsigned v = unsigned(std::uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            v |= unsigned(std::uint8_t(bytes[i + 1])) << 8;
        out += kB64[v >> 18];
        out += kB64[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kB64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Gives -1 for everything outside the alphabet, '=' included, so padding has to be handled before
// this is called.
int b64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Appends the bytes of one base64 line; false when it holds anything else or padding inside.
bool unbase64Line(std::string_view line, bool last, std::string& out) {
    // No bits carry over from one line to the next, so a line must be made of whole groups.
    if (line.empty() || line.size() % 4 != 0)
        return false;
    for (std::size_t i = 0; i < line.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = line[i + std::size_t(k)];
            // Padding counts only as the third or fourth character of the very last group of the
            // block; anywhere else '=' falls through to b64Value and fails.
            if (c == '=' && k >= 2 && last && i + 4 == line.size()) {
                v[k] = 0;
                ++pad;
                continue;
            }
            // After one '=' only another may follow, so "TQ=A" is refused. The same condition
            // stores the character's value for the bits below.
            if (pad > 0 || (v[k] = b64Value(c)) < 0)
                return false;
        }
        const unsigned bits =
            unsigned(v[0]) << 18 | unsigned(v[1]) << 12 | unsigned(v[2]) << 6 | unsigned(v[3]);
        // Four characters hold 24 bits, or three bytes. Each '=' takes one byte off the end:
        // "TQ==" gives only the first.
        out += char(bits >> 16);
        if (pad < 2)
            out += char((bits >> 8) & 255);
        if (pad < 1)
            out += char(bits & 255);
    }
    return true;
}

// --- Input events as text lines, before deflating ---

// Format 1's event text. Readings move smoothly from frame to frame, so each float is written as
// how far (in steps of the float's own precision) it lies from a straight line through its
// channel's last two values: small integers, which deflate well, and exact on every platform
// (IEEE arithmetic only).
class Predictors {
  public:
    // The numbering comes from replay_packing, whose kChannels also sizes m_ch, so the two have to
    // agree.
    static int touch(int id, bool y) { return replay_packing::touchChannel(id, y); }

    // The prediction has to be taken before the new value is pushed, as decode does it. After 10
    // and 12 on a channel the line predicts 14, so a reading of 14 is written as 0.
    long long encode(int channel, float v) {
        const long long d = replay_packing::floatOrder(v) - replay_packing::floatOrder(predict(channel));
        push(channel, v);
        return d;
    }
    // False when the steps lead outside the floats or to one no reading can be.
    bool decode(int channel, long long steps, float& v) {
        // `steps` comes from the file and can be any long long. Comparing it with the distance to
        // each limit avoids adding first, which could overflow.
        const long long at = replay_packing::floatOrder(predict(channel));
        if (steps < replay_packing::kMinFloatOrder - at || steps > replay_packing::kMaxFloatOrder - at)
            return false;
        v = replay_packing::fromFloatOrder(at + steps);
        if (!(v == v) || v > std::numeric_limits<float>::max() || v < -std::numeric_limits<float>::max())
            return false;
        // Only an accepted value enters the history, and it is the very value encode pushed, which
        // keeps both sides' predictions equal for the next reading.
        push(channel, v);
        return true;
    }

  private:
    // Additions only: no compiler may fuse them into a multiply-add, whose rounding differs.
    float predict(int c) const {
        // With no history the guess is 0, with one value that value, and with two the straight
        // line through them. Any change here alters what the stored steps mean, so existing format
        // 1 files would decode to other readings.
        const Ch& ch = m_ch[c];
        if (ch.n == 0)
            return 0;
        const float next = ch.n == 1 ? ch.p1 : ch.p1 + (ch.p1 - ch.p2);
        // The line can run past the largest float: from -3e38 to 3e38 the next point is infinite,
        // and the last value serves instead. Writer and reader both pass through here, so they
        // fall back on the same readings.
        return next == next && next <= std::numeric_limits<float>::max() &&
                       next >= -std::numeric_limits<float>::max()
                   ? next
                   : ch.p1;
    }
    // Moves the history on by one; the count stops at 2 because predict looks no further back.
    void push(int c, float v) {
        Ch& ch = m_ch[c];
        ch.p2 = ch.p1;
        ch.p1 = v;
        ch.n = std::min(ch.n + 1, 2);
    }
    // One channel's last value p1, the one before it p2, and how many of them are real (0 to 2).
    struct Ch {
        float p1 = 0, p2 = 0;
        int n = 0;
    };
    Ch m_ch[replay_packing::kChannels];
};

// True when the value survives a trip through float: 0.5 does, 0.1 as a double does not. NaN is
// let through by v != v, since it never equals its own copy.
bool isFloat(double v) {
    return double(float(v)) == v || v != v;
}

// One letter per kind; a touch's letter is its phase.
void formatEvent(std::string& out, std::uint32_t sinceLast, const ReplayInput& in, Predictors& pr) {
    put(out, sinceLast);
    const InputEvent& e = in.event;
    // These two carry no event data, so the line ends before the event's own kind is looked at.
    if (in.kind == ReplayInput::Background) {
        out += " g\n";
        return;
    }
    if (in.kind == ReplayInput::Foreground) {
        out += " f\n";
        return;
    }
    // Writes its own leading space and advances the channel's history, so readings must be written
    // in the same order in which parseEvent reads them.
    auto steps = [&](int channel, float v) {
        out += ' ';
        put(out, pr.encode(channel, v));
    };
    switch (e.kind) {
    case InputEvent::TouchEv:
        out += e.phase == TouchPhase::Began   ? " d "
               : e.phase == TouchPhase::Moved ? " m "
               : e.phase == TouchPhase::Ended ? " u "
                                              : " c ";
        put(out, e.id);
        steps(Predictors::touch(e.id, false), e.p.x);
        steps(Predictors::touch(e.id, true), e.p.y);
        break;
    case InputEvent::Accel:
        // Readings of a float sensor go as floats; anything finer is written whole.
        if (isFloat(e.ax) && isFloat(e.ay) && isFloat(e.az)) {
            // No space after the letter here, because steps() puts one before each value; the 'A'
            // form below uses put() and adds its own.
            out += " a";
            steps(replay_packing::AccelX, float(e.ax));
            steps(replay_packing::AccelY, float(e.ay));
            steps(replay_packing::AccelZ, float(e.az));
        } else {
            // Written in full and kept out of the predictors: the tilt channels' history stays as
            // the last 'a' left it. parseEvent skips them for 'A' as well.
            out += " A ";
            put(out, e.ax);
            out += ' ';
            put(out, e.ay);
            out += ' ';
            put(out, e.az);
        }
        break;
    case InputEvent::Back:
        out += " b";
        break;
    case InputEvent::KeyEv:
        out += e.down ? " k " : " K ";
        // The name must be a single word, as the parser expects exactly three words on a key's
        // line.
        out += keyName(e.key);
        break;
    case InputEvent::Stick:
        out += " s";
        // Stick positions are stored at float precision, without the fallback to full doubles that
        // tilt readings have.
        steps(replay_packing::StickX, float(e.ax));
        steps(replay_packing::StickY, float(e.ay));
        break;
    case InputEvent::Pointer:
        out += " p";
        break;
    }
    out += '\n';
}

// Long as one walk over the event letters, each case checking its own values and naming its own
// fault; the packed block's reader walks the same letters (replay_packing.cpp).
bool parseEvent(std::string_view line, std::uint32_t& frame, ReplayInput& in, Predictors& pr,
                std::string& why) {
    const std::vector<std::string_view> w = words(line);
    std::uint32_t since = 0;
    // The kind must be exactly one character, since the switch below looks only at w[1][0].
    if (w.size() < 2 || !get(w[0], since) || w[1].size() != 1) {
        why = "an event needs the frames since the last one and a kind";
        return false;
    }
    // Tests the room left instead of the sum, which would wrap. At frame 4294967290 only 5 more
    // frames fit, so a step of 10 is refused.
    if (since > std::numeric_limits<std::uint32_t>::max() - frame) {
        why = "the event's frame is out of range";
        return false;
    }
    // `frame` is the caller's running total and `since` only a distance, so events must be parsed
    // in file order.
    frame += since;
    in = ReplayInput{};
    in.frame = frame;
    InputEvent& e = in.event;
    const char kind = w[1][0];
    // `n` counts all the words of the line, including the frame step and the letter, hence the n -
    // 2 in the message: expect(5) reports "takes 3 values".
    auto expect = [&](std::size_t n) {
        if (w.size() == n)
            return true;
        why = std::string("event \"") + kind + "\" takes " + std::to_string(n - 2) + " values";
        return false;
    };
    auto reading = [&](std::size_t i, int channel, float& v) {
        long long steps = 0;
        return get(w[i], steps) && pr.decode(channel, steps, v);
    };
    switch (kind) {
    case 'g':
    case 'f':
        // The other letters leave `kind` at ReplayInput's default and describe themselves through
        // the event.
        in.kind = kind == 'g' ? ReplayInput::Background : ReplayInput::Foreground;
        return expect(2);
    case 'd':
    case 'm':
    case 'u':
    case 'c': {
        if (!expect(5))
            return false;
        e.kind = InputEvent::TouchEv;
        e.phase = kind == 'd'   ? TouchPhase::Began
                  : kind == 'm' ? TouchPhase::Moved
                  : kind == 'u' ? TouchPhase::Ended
                                : TouchPhase::Cancelled;
        // The order within the condition matters: the finger number must be known before its
        // channels can be picked, and x is decoded before y, as they were written.
        if (!get(w[2], e.id) || !reading(3, Predictors::touch(e.id, false), e.p.x) ||
            !reading(4, Predictors::touch(e.id, true), e.p.y)) {
            why = "a touch takes a finger number and two readings";
            return false;
        }
        return true;
    }
    case 'a': {
        if (!expect(5))
            return false;
        e.kind = InputEvent::Accel;
        // The predictors work on floats while the event holds doubles; widening afterwards is
        // exact.
        float x = 0, y = 0, z = 0;
        if (!reading(2, replay_packing::AccelX, x) || !reading(3, replay_packing::AccelY, y) ||
            !reading(4, replay_packing::AccelZ, z)) {
            why = "a tilt reading takes three readings";
            return false;
        }
        e.ax = x, e.ay = y, e.az = z;
        return true;
    }
    case 'A':
        if (!expect(5))
            return false;
        e.kind = InputEvent::Accel;
        // Three values that all fit a float are refused, because formatEvent would have written
        // them as 'a' and moved the predictors on. Each reading thus has one valid form.
        if (!getFinite(w[2], e.ax) || !getFinite(w[3], e.ay) || !getFinite(w[4], e.az) ||
            (isFloat(e.ax) && isFloat(e.ay) && isFloat(e.az))) {
            why = "a fine tilt reading takes three numbers, not all of them floats";
            return false;
        }
        return true;
    case 'b':
        e.kind = InputEvent::Back;
        return expect(2);
    case 'k':
    case 'K':
        if (!expect(3))
            return false;
        e.kind = InputEvent::KeyEv;
        e.down = kind == 'k';
        e.key = keyFromFullName(std::string(w[2]));
        // Key::None stands for a name that matched no key.
        if (e.key == Key::None) {
            why = "unknown key \"" + std::string(w[2]) + "\"";
            return false;
        }
        return true;
    case 's': {
        if (!expect(4))
            return false;
        float x = 0, y = 0;
        if (!reading(2, replay_packing::StickX, x) || !reading(3, replay_packing::StickY, y)) {
            why = "a stick reading takes two readings";
            return false;
        }
        e.kind = InputEvent::Stick;
        e.ax = x;
        e.ay = y;
        return true;
    }
    case 'p':
        e.kind = InputEvent::Pointer;
        return expect(2);
    default:
        why = std::string("unknown event \"") + kind + "\"";
        return false;
    }
}

// compressBound gives the largest size the result can have, so one call is enough. The highest
// level spends time to get a smaller file.
std::string deflate(const std::string& text) {
    uLongf size = compressBound(uLong(text.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                  uLong(text.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    // compress2 has replaced `size` with the length it really used.
    out.resize(size);
    return out;
}

// Taken over the text before deflating, so on reading it checks the base64, the inflating and the
// block's contents together. An empty text gives 0, written as "00000000".
std::uint32_t checksum(const std::string& text) {
    return std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size())));
}

} // namespace

std::string ReplayError::describe() const {
    return line > 0 ? "line " + std::to_string(line) + ": " + message : message;
}

// Builds the whole text in memory; any `format` other than kOldFormat writes the current one. The
// game, pack, names, keys and summary values are copied as they are, so each must be a single
// plain word, or parseReplay will refuse or misread the result.
std::string formatReplay(const ReplayFile& r, int format) {
    const bool old = format == ReplayFile::kOldFormat;
    std::string out;
    out += kMagic;
    out += ' ';
    put(out, old ? ReplayFile::kOldFormat : ReplayFile::kFormat);
    out += "\ngame " + r.game + "\npack " + r.pack + "\nframe ";
    put(out, r.startFrame);
    out += "\nrand ";
    putHex(out, r.rand & kRandMask, 12);
    out += r.startsNow ? "\nstart now\n" : "\nstart next\n";
    for (const auto& [name, values] : r.globals) {
        out += "global " + name;
        for (int v : values) {
            out += ' ';
            put(out, v);
        }
        out += '\n';
    }
    for (const auto& [key, value] : r.store) {
        out += "store " + key + ' ';
        put(out, value);
        out += '\n';
    }
    std::string events;
    if (old) {
        // Each event stores its distance from the one before, starting from 0: frames 100, 100 and
        // 103 become 100, 0 and 3. The input must be in frame order, since the unsigned difference
        // would wrap on a step back and the parser would reject it.
        std::uint32_t last = 0;
        Predictors predictors;
        for (const ReplayInput& in : r.input) {
            formatEvent(events, in.frame - last, in, predictors);
            last = in.frame;
        }
    } else {
        events = replay_packing::pack(r.input, r.digests);
    }
    // An empty block stays empty instead of becoming a zlib stream of nothing; readInput likewise
    // skips inflating when the size is 0.
    const std::string deflated = events.empty() ? std::string() : deflate(events);
    const std::string packed = base64(deflated);
    out += "input ";
    put(out, r.input.size());
    if (!old) {
        out += ' ';
        put(out, r.digests.size());
    }
    out += ' ';
    put(out, events.size());
    out += ' ';
    put(out, deflated.size());
    out += ' ';
    putHex(out, checksum(events), 8);
    out += '\n';
    // append stops at the end of `packed`, so the last line may be shorter than the rest.
    for (std::size_t i = 0; i < packed.size(); i += kBase64LineWidth)
        out.append(packed, i, kBase64LineWidth).append("\n");
    // Only the old format has digest lines; the current one has already packed its digests into
    // the block above.
    for (std::size_t i = 0; old && i < r.digests.size(); ++i) {
        const ReplayDigest& d = r.digests[i];
        out += "digest ";
        put(out, d.frame);
        out += ' ';
        putHex(out, d.rand, 8);
        out += ' ';
        putHex(out, d.globals, 8);
        out += ' ';
        putHex(out, d.scene, 12);
        out += '\n';
    }
    // Written even when there are no summary values, because the parser requires the entry.
    out += "summary";
    for (const auto& [name, value] : r.summary)
        out += ' ' + name + ' ' + value;
    out += "\nend\n";
    return out;
}

namespace {

// A cursor over the text for a single run. It holds only a view, so the text must outlive it.
// run() sets m_format from the first line, and the input and digest branches depend on it.
class Parser {
  public:
    explicit Parser(std::string_view text) : m_text(text) {}

    // Long as one walk over the entry names, each branch checking its own line and naming its own
    // fault; split apart, the `saw...` marks of which entries came would travel between the parts.
    bool run(ReplayFile& r, ReplayError& error) {
        std::string_view line;
        if (!next(line) || line.substr(0, kMagic.size()) != kMagic)
            return fail(error, "not a replay (the first line is not \"deepfeast-replay\")");
        {
            const auto w = words(line);
            int format = 0;
            if (w.size() != 2 || w[0] != kMagic || !get(w[1], format))
                return fail(error, "the first line is \"deepfeast-replay\" and a format number");
            if (format != ReplayFile::kFormat && format != ReplayFile::kOldFormat)
                return fail(error, "replay format " + std::string(w[1]) +
                                       " is not one this version reads (it reads " +
                                       std::to_string(ReplayFile::kOldFormat) + " and " +
                                       std::to_string(ReplayFile::kFormat) + ")");
            m_format = format;
        }
        // These entries must all appear, in any order as long as the summary is last. "global",
        // "store" and "digest" have no mark because a replay may have none of them.
        bool sawGame = false, sawPack = false, sawFrame = false, sawRand = false, sawStart = false,
             sawInput = false, sawSummary = false;
        while (next(line)) {
            const auto w = words(line);
            if (w.empty())
                return fail(error, "an empty line");
            const std::string_view key = w[0];
            if (key == "end") {
                if (w.size() != 1)
                    return fail(error, "\"end\" stands alone");
                if (!sawGame || !sawPack || !sawFrame || !sawRand || !sawStart || !sawInput || !sawSummary)
                    return fail(
                        error,
                        "the replay ends before its game, pack, frame, rand, start, input and summary");
                std::string_view rest;
                // next() also succeeds on an empty line, so the newline that closes "end" is fine
                // but one more blank line after it is an error.
                if (next(rest))
                    return fail(error, "text after \"end\"");
                return true;
            }
            // "end" was handled above, so whatever arrives here after the summary is out of place,
            // a second summary included.
            if (sawSummary)
                return fail(error,
                            "\"" + std::string(key) + "\" after the summary (only \"end\" may follow)");
            if (key == "game") {
                if (sawGame || w.size() != 2 || !isPlainWord(w[1]))
                    return fail(error, "\"game\" takes one version, once");
                r.game = std::string(w[1]);
                r.gameLine = m_line;
                sawGame = true;
            } else if (key == "pack") {
                if (sawPack || w.size() != 2 || (w[1] != "1x" && w[1] != "2x"))
                    return fail(error, "\"pack\" is 1x or 2x, once");
                r.pack = std::string(w[1]);
                sawPack = true;
            } else if (key == "frame") {
                if (sawFrame || w.size() != 2 || !get(w[1], r.startFrame))
                    return fail(error, "\"frame\" takes one frame count, once");
                sawFrame = true;
            } else if (key == "rand") {
                if (sawRand || w.size() != 2 || !getHex(w[1], 12, r.rand))
                    return fail(error, "\"rand\" takes 12 hexadecimal digits, once");
                sawRand = true;
            } else if (key == "start") {
                if (sawStart || w.size() != 2 || (w[1] != "now" && w[1] != "next"))
                    return fail(error, "\"start\" is now or next, once");
                r.startsNow = w[1] == "now";
                sawStart = true;
            } else if (key == "global") {
                if (w.size() < 3 || !isPlainWord(w[1]))
                    return fail(error, "\"global\" takes a name and its values");
                std::vector<int> values;
                for (std::size_t i = 2; i < w.size(); ++i) {
                    int v = 0;
                    if (!get(w[i], v))
                        return fail(error, "global \"" + std::string(w[1]) + "\": \"" + std::string(w[i]) +
                                               "\" is not an integer");
                    values.push_back(v);
                }
                // The globals are a list that keeps the file's order, so duplicates have to be
                // searched for. globalLines gets an entry for each one kept, so the same index in
                // both lists belongs to the same global.
                for (const auto& g : r.globals)
                    if (g.first == w[1])
                        return fail(error, "global \"" + std::string(w[1]) + "\" twice");
                r.globals.emplace_back(std::string(w[1]), std::move(values));
                r.globalLines.push_back(m_line);
            } else if (key == "store") {
                int v = 0;
                if (w.size() != 3 || !isPlainWord(w[1]) || !get(w[2], v))
                    return fail(error, "\"store\" takes a key and an integer");
                // emplace leaves an existing key alone and reports false, which is how a repeated
                // key shows.
                if (!r.store.emplace(std::string(w[1]), v).second)
                    return fail(error, "store key \"" + std::string(w[1]) + "\" twice");
            } else if (key == "input") {
                if (sawInput)
                    return fail(error, "a second input block");
                // readInput takes the block's lines through next() as well, so this loop carries
                // on at the line after the block. It has filled in `error` itself when it fails.
                if (!readInput(w, r, error))
                    return false;
                sawInput = true;
            } else if (key == "digest") {
                if (m_format != ReplayFile::kOldFormat)
                    return fail(error, "a digest line in format " + std::to_string(m_format) +
                                           ", which keeps its digests in the input block");
                ReplayDigest d;
                // getHex writes 64-bit values; eight digits always fit 32 bits, so the casts below
                // lose nothing.
                std::uint64_t globals = 0, rand = 0;
                if (w.size() != 5 || !get(w[1], d.frame) || !getHex(w[2], 8, rand) ||
                    !getHex(w[3], 8, globals) || !getHex(w[4], 12, d.scene))
                    return fail(
                        error, "\"digest\" takes a frame and three hexadecimal digests (8, 8 and 12 digits)");
                // Strictly forward: two digests for the same frame are refused too.
                if (!r.digests.empty() && d.frame <= r.digests.back().frame)
                    return fail(error, "digests go forward in frames");
                d.globals = std::uint32_t(globals);
                d.rand = std::uint32_t(rand);
                r.digests.push_back(d);
            } else if (key == "summary") {
                // The entry's name plus pairs makes an odd number of words.
                if (w.size() % 2 != 1)
                    return fail(error, "\"summary\" takes names with one value each");
                for (std::size_t i = 1; i < w.size(); i += 2)
                    r.summary.emplace_back(std::string(w[i]), std::string(w[i + 1]));
                r.summaryLine = m_line;
                sawSummary = true;
            } else {
                return fail(error, "unknown entry \"" + std::string(key) + "\"");
            }
        }
        return fail(error, "the replay is cut off (no \"end\" line)");
    }

  private:
    // Hands out the next line without its '\n' and without a '\r' before it, so files with Windows
    // line ends read the same. A last line with no newline still counts. m_line goes up with each
    // line, which makes it the 1-based number of the line just returned.
    bool next(std::string_view& line) {
        if (m_pos >= m_text.size())
            return false;
        const std::size_t nl = m_text.find('\n', m_pos);
        const std::size_t end = nl == std::string_view::npos ? m_text.size() : nl;
        line = m_text.substr(m_pos, end - m_pos);
        m_pos = nl == std::string_view::npos ? m_text.size() : nl + 1;
        ++m_line;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return true;
    }

    bool fail(ReplayError& error, std::string message) const {
        error = ReplayError{m_line, std::move(message)};
        return false;
    }

    // For faults found once the whole block has been read, when m_line already points at its end:
    // the caller names the block's header line instead.
    bool failAt(ReplayError& error, int line, std::string message) const {
        error = ReplayError{line, std::move(message)};
        return false;
    }

    std::string blockLines(int headerLine) const {
        return m_line > headerLine ? "lines " + std::to_string(headerLine + 1) + "-" + std::to_string(m_line)
                                   : "empty";
    }

    // Reads the block in stages: header numbers, base64 lines, inflating, checksum, then the
    // events. The sizes are checked before memory is reserved for them, and the checksum before
    // any event is parsed.
    bool readInput(const std::vector<std::string_view>& w, ReplayFile& r, ReplayError& error) {
        const bool old = m_format == ReplayFile::kOldFormat;
        // Format 2 counts the digests the block holds after the events.
        const std::size_t n = old ? 5 : 6;
        std::size_t count = 0, digests = 0, bytes = 0, packedBytes = 0;
        std::uint64_t crc = 0;
        // The last three fields are counted from the end, so one expression serves both formats.
        // The word count comes first, which keeps the indexes in range.
        if (w.size() != n || !get(w[1], count) || (!old && !get(w[2], digests)) || !get(w[n - 3], bytes) ||
            !get(w[n - 2], packedBytes) || !getHex(w[n - 1], 8, crc))
            return fail(error, old ? "\"input\" takes the event count, the text size, the packed size and an "
                                     "8-digit checksum"
                                   : "\"input\" takes the event and digest counts, the block's size, the "
                                     "packed size and an 8-digit checksum");
        // Each event takes at least two bytes, each digest fifteen.
        if (bytes > kMaxInputBytes || packedBytes > kMaxInputBytes || count > bytes || digests > bytes / 15 ||
            (!old && count * 2 + digests * 15 > bytes))
            return fail(error, "the input block is larger than any replay's");
        const int headerLine = m_line;
        // The number of base64 characters for that many bytes, padding included: 100 bytes make
        // 136, so one line of 76 and a last one of 60. Zero bytes make no lines, and the loop
        // below reads none.
        const std::size_t chars = (packedBytes + 2) / 3 * 4;
        std::string packed;
        std::string_view line;
        for (std::size_t done = 0; done < chars; done += kBase64LineWidth) {
            if (!next(line))
                return fail(error, "the input block is cut off");
            // Also true when the last line is full: with 152 characters the second line starts at
            // 76, and 76 + 76 reaches the end.
            const bool last = done + kBase64LineWidth >= chars;
            if (line.size() != (last ? chars - done : kBase64LineWidth) || !unbase64Line(line, last, packed))
                return fail(error, "the input block holds a line that is not its base64");
        }
        // The line lengths fix the size only to within a group of three: 4, 5 and 6 bytes all take
        // 8 characters, and only the padding tells them apart.
        if (packed.size() != packedBytes)
            return fail(error, "the input block's last line does not end it");
        std::string text(bytes, '\0');
        if (bytes > 0) {
            // Goes in as the room available and comes back as the length produced. A longer stream
            // makes uncompress fail, and a shorter one shows up as size != bytes.
            uLongf size = uLongf(bytes);
            if (uncompress(reinterpret_cast<Bytef*>(text.data()), &size,
                           reinterpret_cast<const Bytef*>(packed.data()), uLong(packed.size())) != Z_OK ||
                size != bytes)
                return failAt(error, headerLine,
                              "the input block (" + blockLines(headerLine) +
                                  ") does not inflate to its size");
        }
        if (checksum(text) != crc)
            return failAt(error, headerLine,
                          "the input block (" + blockLines(headerLine) + ") does not match its checksum");
        if (!old) {
            std::string why;
            if (!replay_packing::unpack(text, count, digests, r.input, r.digests, why))
                return failAt(error, headerLine, "the input block (" + blockLines(headerLine) + "): " + why);
            return true;
        }
        // Frame and predictors start from zero, as in formatReplay, and run through the whole
        // block; an event cannot be decoded without all those before it.
        std::uint32_t frame = 0;
        std::size_t pos = 0;
        Predictors predictors;
        int eventNo = 0;
        while (pos < text.size()) {
            const std::size_t nl = text.find('\n', pos);
            if (nl == std::string::npos)
                return fail(error, "the input block's last event has no line end");
            ReplayInput in;
            std::string why;
            ++eventNo;
            // The inflated text has no line numbers in the file, so a fault is reported by the
            // event's number, counted from 1, at the block's header line.
            if (!parseEvent(std::string_view(text).substr(pos, nl - pos), frame, in, predictors, why)) {
                return failAt(error, headerLine, "input event " + std::to_string(eventNo) + ": " + why);
            }
            r.input.push_back(in);
            pos = nl + 1;
        }
        // The header's count was only checked against the size so far; here it must match the
        // events really read.
        if (r.input.size() != count)
            return fail(error, "the input block holds " + std::to_string(r.input.size()) + " events, not " +
                                   std::to_string(count));
        return true;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_line = 0;
    int m_format = ReplayFile::kFormat;
};

} // namespace

// Fills a local replay and moves it out only on success, so a failed parse leaves `out` as it was.
bool parseReplay(std::string_view text, ReplayFile& out, ReplayError& error) {
    ReplayFile r;
    Parser parser(text);
    if (!parser.run(r, error))
        return false;
    out = std::move(r);
    return true;
}

bool writeReplayText(const std::string& path, const std::string& text, std::string& why) {
    return makeFileStorage(path, false)->write(text, why);
}

bool readReplayText(const std::string& path, std::string& text, std::string& why) {
    // Binary mode keeps the bytes as they are on every platform; the parser removes any '\r'
    // itself.
    std::ifstream in(pathFromUtf8(path), std::ios::binary);
    if (!in) {
        why = "cannot read \"" + path + "\"";
        return false;
    }
    std::ostringstream s;
    // An empty file counts as read and gives an empty text, which parseReplay then refuses as not
    // a replay.
    s << in.rdbuf();
    text = s.str();
    if (text.size() > kMaxFileBytes) {
        why = "\"" + path + "\" is larger than any replay";
        return false;
    }
    return true;
}

} // namespace df
