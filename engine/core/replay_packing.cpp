/*
 * Turns a replay's input events and state digests into one byte string and back. pack writes both
 * counts, then every event's head (frame gap, letter, finger or key), then every reading, then the
 * digests; unpack reads them in that order. Readings are coded by Predictors, whose history must
 * evolve identically on both sides, so the order of encode and decode calls is part of the format.
 * Reader does the bounds checking, and a failed unpack says why and leaves the caller's vectors
 * alone.
 */
#include "engine/core/replay_packing.hpp"
#include <cmath>
#include <limits>

namespace df::replay_packing {

namespace {

// --- Readings ---

bool isFinite(float v) {
    // A NaN fails the comparison with itself, and the infinities fail the range.
    return v == v && v <= std::numeric_limits<float>::max() && v >= -std::numeric_limits<float>::max();
}

// Folds signed steps into small unsigned numbers so that near misses either way stay short: 0, -1,
// 1, -2 become 0, 1, 2, 3. Adding 1 before negating keeps the lowest long long from overflowing.
std::uint64_t zigzag(long long d) {
    return d >= 0 ? std::uint64_t(d) << 1 : (std::uint64_t(-(d + 1)) << 1) | 1;
}

// The inverse of zigzag: 3 is odd, so it gives -(1) - 1 = -2, and 2 gives 1.
long long unzigzag(std::uint64_t z) {
    return (z & 1) ? -(long long)(z >> 1) - 1 : (long long)(z >> 1);
}

// Zero has length 0, so a perfect prediction adds nothing to a way's score; 5 has length 3.
int bitLength(std::uint64_t v) {
    int n = 0;
    for (; v; v >>= 1)
        ++n;
    return n;
}

// Each channel predicts its next value five ways and uses the way that has lately been closest,
// judged on values both sides have already seen, so which way was used is never written:
//   line: through the last two values;       previous: the last value;
//   curve: through the last three;           two back: the value before the last;
//   circle (the second axis of a tilt or a stick only): as far from 0 as the pair's last reading,
//   given this reading's first axis; a bit of the code says above or below 0.
// A bot's heading jumps about at a fixed tilt, a person's drag bends smoothly: each finds its way.
class Predictors {
  public:
    static constexpr int kWays = 5;
    // Circle must stay last, because codesOf and best use its value as the number of ways every
    // channel has. The order also settles ties in best, so changing it would change how existing
    // blocks decode.
    enum Way { Line, Previous, Curve, TwoBack, Circle };

    // The code of `v` on `channel`; `x` is this reading's first axis (for a second axis).
    std::uint64_t encode(int channel, float v, float x) {
        float at[kWays];
        predict(channel, x, at);
        std::uint64_t codes[kWays];
        codesOf(channel, v, at, codes);
        // The way is picked from the scores before this value is learned, since the decoder has to
        // pick it without knowing the value.
        const std::uint64_t code = codes[best(channel)];
        learn(channel, v, codes);
        return code;
    }

    // False when the code leads outside the floats or to one no reading can be.
    bool decode(int channel, std::uint64_t code, float x, float& v) {
        float at[kWays];
        predict(channel, x, at);
        const int way = best(channel);
        float from = at[way];
        // For the circle the lowest bit tells which side of 0 to start from, and the remaining
        // bits are the zigzag steps, as codesOf packed them.
        if (way == Circle) {
            if (code & 1)
                from = -from;
            code >>= 1;
        }
        const long long start = floatOrder(from);
        const long long steps = unzigzag(code);
        // The limits are compared with start subtracted instead of adding steps to start, so a
        // huge code cannot overflow the sum. Two float orders lie less than 2^32 apart, so a
        // genuine code stays well under 2^34.
        if (code > (std::uint64_t(1) << 34) || steps < kMinFloatOrder - start ||
            steps > kMaxFloatOrder - start)
            return false;
        // With a start of 1.0, code 2 means one step up, the next float above 1.0.
        v = fromFloatOrder(start + steps);
        if (!isFinite(v))
            return false;
        // Every way's code is worked out again from the decoded value, not just the one that was
        // read, so the scores move exactly as they did in encode.
        std::uint64_t codes[kWays];
        codesOf(channel, v, at, codes);
        learn(channel, v, codes);
        return true;
    }

  private:
    // What both sides remember of one channel. It starts at zero, and only learn changes it.
    struct Ch {
        float last[3] = {0, 0, 0}; // newest first
        // Counts up to 3 and stops there, as predict asks no more than whether one, two or three
        // values exist.
        int seen = 0;
        // Lower is better. A way whose codes keep 4 bits settles at 256, where the quarter lost
        // equals the 64 added; codes of at most 34 bits keep the score far below 32-bit overflow.
        std::uint32_t score[kWays] = {};
    };

    // Only these two have a first axis to lean on. predict finds it at channel - 1, so AccelX and
    // StickX must stay directly before their partners in Channel.
    static bool hasCircle(int channel) { return channel == AccelY || channel == StickY; }

    // Additions only for the lines: no compiler may fuse them into a multiply-add, whose rounding
    // differs. The circle's products of floats are exact in double, so fusing changes nothing there.
    void predict(int channel, float x, float at[kWays]) const {
        const Ch& ch = m_ch[channel];
        for (int i = 0; i < kWays; ++i)
            at[i] = 0;
        // With no history every prediction is 0, so a channel's first reading is coded by its
        // whole distance from 0: 1.0 takes five bytes.
        if (ch.seen == 0)
            return;
        const float p1 = ch.last[0], p2 = ch.last[1], p3 = ch.last[2];
        // After 9, 10, 12 the line gives 12 + 2 = 14, and the curve adds the change of slope, 2 -
        // 1, for 15. With fewer values each falls back to the simpler guess.
        const float line = ch.seen >= 2 ? p1 + (p1 - p2) : p1;
        at[Line] = line;
        at[Previous] = p1;
        at[Curve] = ch.seen >= 3 ? line + ((p1 - p2) - (p2 - p3)) : line;
        at[TwoBack] = ch.seen >= 2 ? p2 : p1;
        if (hasCircle(channel)) {
            // The pair's first axis has taken this reading's value already: its last but one is the
            // last reading's.
            const double px = m_ch[channel - 1].last[1], py = p1, dx = x;
            // If the last reading was (3, 4) and the new first axis is 0, this is 25 and the guess
            // is 5. It goes negative when the new first axis alone is longer than the last
            // reading; the guess is then 0.
            const double left = px * px + py * py - dx * dx;
            at[Circle] = left > 0 ? float(std::sqrt(left)) : 0.0f;
        }
        // Extrapolating from very large values can overflow to infinity or a NaN, whose bits may
        // differ between platforms. The last value stands in for it.
        for (int i = 0; i < kWays; ++i)
            if (!isFinite(at[i]))
                at[i] = p1;
    }

    static void codesOf(int channel, float v, const float at[kWays], std::uint64_t codes[kWays]) {
        const long long o = floatOrder(v);
        for (int i = 0; i < Circle; ++i)
            codes[i] = zigzag(o - floatOrder(at[i]));
        // The circle gives only a distance from 0, so the code is taken from both +at and -at and
        // the shorter is kept, with the side in the lowest bit. On a tie the upper side wins.
        const std::uint64_t above = zigzag(o - floatOrder(at[Circle])),
                            below = zigzag(o - floatOrder(-at[Circle]));
        codes[Circle] = hasCircle(channel) ? (above <= below ? above << 1 : (below << 1) | 1) : 0;
    }

    int best(int channel) const {
        const Ch& ch = m_ch[channel];
        // On other channels codesOf gives the circle a code of 0, so its score stays 0 and it
        // would win every time if it were compared.
        const int ways = hasCircle(channel) ? kWays : Circle;
        int way = 0;
        // The strict comparison leaves ties with the earlier way, so a fresh channel starts on
        // Line.
        for (int i = 1; i < ways; ++i)
            if (ch.score[i] < ch.score[way])
                way = i;
        return way;
    }

    // Recent codes count most: each score is three quarters of what it was plus the new code's length.
    void learn(int channel, float v, const std::uint64_t codes[kWays]) {
        // Integer arithmetic keeps the scores identical on both sides: a score of 100 and a 3-bit
        // code give 100 - 25 + 48 = 123.
        Ch& ch = m_ch[channel];
        for (int i = 0; i < kWays; ++i)
            ch.score[i] = ch.score[i] - (ch.score[i] >> 2) + std::uint32_t(16 * bitLength(codes[i]));
        ch.last[2] = ch.last[1];
        ch.last[1] = ch.last[0];
        ch.last[0] = v;
        if (ch.seen < 3)
            ++ch.seen;
    }

    Ch m_ch[kChannels];
};

// True when a trip through float loses nothing: 0.5 passes, 0.1 does not. A NaN counts as a float.
bool isFloat(double v) {
    return double(float(v)) == v || v != v;
}

// --- Bytes ---

void putVarint(std::string& out, std::uint64_t v) {
    // Seven bits a byte, lowest first, with the top bit set on all but the last: 300 becomes AC
    // 02.
    for (; v >= 0x80; v >>= 7)
        out += char((v & 0x7f) | 0x80);
    out += char(v);
}

// Lowest byte first, and only the low `bytes` bytes: 0x1234 in two bytes is 34 12.
void putLittle(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i, v >>= 8)
        out += char(v & 0xff);
}

// A cursor over bytes it does not own, which must outlive it. A false result means the bytes ran
// out or a varint was too large; the position may have moved by then, so callers give up instead
// of retrying.
class Reader {
  public:
    explicit Reader(std::string_view b) : m_b(b) {}
    bool varint(std::uint64_t& v) {
        v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_pos >= m_b.size())
                return false;
            const std::uint8_t c = std::uint8_t(m_b[m_pos++]);
            // Nine bytes have supplied 63 bits, so the tenth may add only one more; anything above
            // 1 would overflow or ask for an eleventh byte.
            if (shift == 63 && c > 1)
                return false;
            v |= std::uint64_t(c & 0x7f) << shift;
            if (!(c & 0x80))
                return true;
        }
        return false;
    }
    bool byte(std::uint8_t& c) {
        if (m_pos >= m_b.size())
            return false;
        c = std::uint8_t(m_b[m_pos++]);
        return true;
    }
    bool little(int bytes, std::uint64_t& v) {
        // m_pos never passes the size, so this subtraction cannot wrap, whereas m_pos plus a
        // length might.
        if (m_b.size() - m_pos < std::size_t(bytes))
            return false;
        v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= std::uint64_t(std::uint8_t(m_b[m_pos++])) << (8 * i);
        return true;
    }
    bool text(std::size_t n, std::string& s) {
        if (m_b.size() - m_pos < n)
            return false;
        s.assign(m_b.substr(m_pos, n));
        m_pos += n;
        return true;
    }
    bool atEnd() const { return m_pos == m_b.size(); }

  private:
    std::string_view m_b;
    std::size_t m_pos = 0;
};

char letterOf(const ReplayInput& in) {
    // The kind is tested before the event, because a background or foreground entry still holds a
    // default Back event and would otherwise be written as 'b'.
    if (in.kind == ReplayInput::Background)
        return 'g';
    if (in.kind == ReplayInput::Foreground)
        return 'f';
    const InputEvent& e = in.event;
    switch (e.kind) {
    case InputEvent::TouchEv:
        return e.phase == TouchPhase::Began   ? 'd'
               : e.phase == TouchPhase::Moved ? 'm'
               : e.phase == TouchPhase::Ended ? 'u'
                                              : 'c';
    case InputEvent::Accel:
        // Lower case sends the tilt through the float predictors; upper case keeps all three
        // doubles whole when any axis would lose bits as a float.
        return isFloat(e.ax) && isFloat(e.ay) && isFloat(e.az) ? 'a' : 'A';
    case InputEvent::Back:
        return 'b';
    case InputEvent::KeyEv:
        return e.down ? 'k' : 'K';
    case InputEvent::Stick:
        return 's';
    case InputEvent::Pointer:
        return 'p';
    }
    return 'p';
}

std::uint64_t doubleBits(double v) {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

} // namespace

// Heads and readings are gathered apart and joined at the end, so similar bytes lie together.
// Events must come in frame order: frames 60, 60, 75 are written as 60, 0, 15, and a step
// backwards would wrap to a gap that readHeads refuses.
std::string pack(const std::vector<ReplayInput>& input, const std::vector<ReplayDigest>& digests) {
    // The counts lead the block too, where its checksum covers them.
    std::string heads, readings;
    putVarint(heads, input.size());
    putVarint(heads, digests.size());
    Predictors pr;
    std::uint32_t lastFrame = 0;
    for (const ReplayInput& in : input) {
        putVarint(heads, in.frame - lastFrame);
        lastFrame = in.frame;
        const char letter = letterOf(in);
        heads += letter;
        const InputEvent& e = in.event;
        // Each call also teaches the predictor, so these calls must match those in readReadings in
        // number, channel and order.
        auto reading = [&](int channel, float v, float x = 0) {
            putVarint(readings, pr.encode(channel, v, x));
        };
        switch (letter) {
        case 'd':
        case 'm':
        case 'u':
        case 'c':
            putVarint(heads, zigzag(e.id));
            reading(touchChannel(e.id, false), e.p.x);
            reading(touchChannel(e.id, true), e.p.y);
            break;
        case 'a':
            reading(AccelX, float(e.ax));
            reading(AccelY, float(e.ay), float(e.ax));
            reading(AccelZ, float(e.az));
            break;
        case 'A':
            // Fine tilts go into the heads and bypass the predictors, so the tilt channels keep
            // their history from the last 'a' reading.
            putLittle(heads, doubleBits(e.ax), 8);
            putLittle(heads, doubleBits(e.ay), 8);
            putLittle(heads, doubleBits(e.az), 8);
            break;
        case 's':
            reading(StickX, float(e.ax));
            reading(StickY, float(e.ay), float(e.ax));
            break;
        case 'k':
        case 'K': {
            const std::string name = keyName(e.key);
            // The length has one byte, so a key name can be at most 255 characters long.
            heads += char(std::uint8_t(name.size()));
            heads += name;
            break;
        }
        default:
            break;
        }
    }
    std::string out = heads + readings;
    std::uint32_t lastDigest = 0;
    // Each digest takes 14 fixed bytes after its frame gap; a gap of 60 frames makes it 15 in all.
    // Only the low 48 bits of the scene digest are kept.
    for (const ReplayDigest& d : digests) {
        putVarint(out, d.frame - lastDigest);
        lastDigest = d.frame;
        putLittle(out, d.rand, 4);
        putLittle(out, d.globals, 4);
        putLittle(out, d.scene, 6);
    }
    return out;
}

namespace {

// One event's kind and what its letter carries besides readings; `whole` false when the block ends
// inside it. False with `why` for what it carries that makes no event.
bool readKind(Reader& r, std::uint8_t letter, ReplayInput& in, const std::string& which, bool& whole,
              std::string& why) {
    // A short read only clears `whole` and lets the function return true, so that readHeads can
    // report it in one place; the checks below therefore apply only while `whole` holds.
    InputEvent& e = in.event;
    switch (letter) {
    case 'g':
    case 'f':
        in.kind = letter == 'g' ? ReplayInput::Background : ReplayInput::Foreground;
        break;
    case 'd':
    case 'm':
    case 'u':
    case 'c': {
        std::uint64_t id = 0;
        whole = r.varint(id);
        const long long finger = unzigzag(id);
        // Checked before the cast to int, which would otherwise quietly turn a large number into
        // another finger.
        if (whole && (finger < std::numeric_limits<int>::min() || finger > std::numeric_limits<int>::max())) {
            why = which + "a finger number out of range";
            return false;
        }
        e.kind = InputEvent::TouchEv;
        e.phase = letter == 'd'   ? TouchPhase::Began
                  : letter == 'm' ? TouchPhase::Moved
                  : letter == 'u' ? TouchPhase::Ended
                                  : TouchPhase::Cancelled;
        e.id = int(finger);
        break;
    }
    case 'a':
        e.kind = InputEvent::Accel;
        break;
    case 'A': {
        e.kind = InputEvent::Accel;
        double* axes[3] = {&e.ax, &e.ay, &e.az};
        for (double* axis : axes) {
            std::uint64_t bits = 0;
            whole = whole && r.little(8, bits);
            std::memcpy(axis, &bits, sizeof bits);
        }
        // A NaN or infinity fails the <= tests. Three values that all fit floats are refused too,
        // as pack writes those under 'a'.
        if (whole && (!(std::fabs(e.ax) <= std::numeric_limits<double>::max()) ||
                      !(std::fabs(e.ay) <= std::numeric_limits<double>::max()) ||
                      !(std::fabs(e.az) <= std::numeric_limits<double>::max()) ||
                      (isFloat(e.ax) && isFloat(e.ay) && isFloat(e.az)))) {
            why = which + "a fine tilt reading takes three finite numbers, not all of them floats";
            return false;
        }
        break;
    }
    case 's':
        e.kind = InputEvent::Stick;
        break;
    case 'k':
    case 'K': {
        std::uint8_t n = 0;
        std::string name;
        whole = r.byte(n) && r.text(n, name);
        e.kind = InputEvent::KeyEv;
        e.down = letter == 'k';
        e.key = keyFromFullName(name);
        if (whole && e.key == Key::None) {
            why = which + "unknown key \"" + name + "\"";
            return false;
        }
        break;
    }
    case 'b':
        e.kind = InputEvent::Back;
        break;
    case 'p':
        e.kind = InputEvent::Pointer;
        break;
    default:
        why = which + "unknown kind " + std::to_string(int(letter));
        return false;
    }
    return true;
}

// Each event's frame and kind (with its finger, fine tilt or key), the readings left for later.
bool readHeads(Reader& r, std::size_t events, std::vector<ReplayInput>& got, std::vector<char>& letters,
               std::string& why) {
    std::uint32_t frame = 0;
    for (std::size_t i = 0; i < events; ++i) {
        const std::string which = "input event " + std::to_string(i + 1) + ": ";
        std::uint64_t since = 0;
        std::uint8_t letter = 0;
        if (!r.varint(since) || !r.byte(letter)) {
            why = which + "the block ends inside it";
            return false;
        }
        // Compared with the room left, so the running frame number cannot wrap.
        if (since > std::numeric_limits<std::uint32_t>::max() - frame) {
            why = which + "its frame is out of range";
            return false;
        }
        frame += std::uint32_t(since);
        ReplayInput in;
        in.frame = frame;
        bool whole = true;
        if (!readKind(r, letter, in, which, whole, why))
            return false;
        if (!whole) {
            why = which + "the block ends inside it";
            return false;
        }
        got.push_back(in);
        // The letters are kept beside the events because the event alone does not tell 'a' from
        // 'A', and only 'a' has readings to come.
        letters.push_back(char(letter));
    }
    return true;
}

// The readings behind the heads, in the events' order, each against its channel's prediction.
bool readReadings(Reader& r, std::vector<ReplayInput>& got, const std::vector<char>& letters,
                  std::string& why) {
    Predictors pr;
    for (std::size_t i = 0; i < got.size(); ++i) {
        InputEvent& e = got[i].event;
        bool ok = true;
        auto reading = [&](int channel, float& v, float x = 0) {
            std::uint64_t code = 0;
            // After the first failure the remaining readings of the event are skipped, and the
            // test after the switch reports it.
            ok = ok && r.varint(code) && pr.decode(channel, code, x, v);
        };
        switch (letters[i]) {
        case 'd':
        case 'm':
        case 'u':
        case 'c':
            reading(touchChannel(e.id, false), e.p.x);
            reading(touchChannel(e.id, true), e.p.y);
            break;
        case 'a': {
            float x = 0, y = 0, z = 0;
            reading(AccelX, x);
            // x already holds this event's decoded first axis, the same value that encode was
            // given.
            reading(AccelY, y, x);
            reading(AccelZ, z);
            e.ax = x, e.ay = y, e.az = z;
            break;
        }
        case 's': {
            float x = 0, y = 0;
            reading(StickX, x);
            reading(StickY, y, x);
            e.ax = x, e.ay = y;
            break;
        }
        default:
            break;
        }
        if (!ok) {
            why = "input event " + std::to_string(i + 1) + ": its readings are cut off or out of range";
            return false;
        }
    }
    return true;
}

bool readDigests(Reader& r, std::size_t digests, std::vector<ReplayDigest>& ds, std::string& why) {
    std::uint32_t at = 0;
    for (std::size_t i = 0; i < digests; ++i) {
        ReplayDigest d;
        std::uint64_t since = 0, rand = 0, globals = 0;
        if (!r.varint(since) || !r.little(4, rand) || !r.little(4, globals) || !r.little(6, d.scene)) {
            why = "digest " + std::to_string(i + 1) + ": the block ends inside it";
            return false;
        }
        // The first digest may sit at frame 0, but each later one must be at least a frame on.
        if ((i > 0 && since == 0) || since > std::numeric_limits<std::uint32_t>::max() - at) {
            why = "digest " + std::to_string(i + 1) + ": digests go forward in frames";
            return false;
        }
        at += std::uint32_t(since);
        d.frame = at;
        d.rand = std::uint32_t(rand);
        d.globals = std::uint32_t(globals);
        ds.push_back(d);
    }
    return true;
}

} // namespace

bool unpack(std::string_view bytes, std::size_t events, std::size_t digests, std::vector<ReplayInput>& input,
            std::vector<ReplayDigest>& digestsOut, std::string& why) {
    // The counts in the block must agree with those the caller passes in, before anything else is
    // read.
    Reader r(bytes);
    std::uint64_t ownEvents = 0, ownDigests = 0;
    if (!r.varint(ownEvents) || !r.varint(ownDigests) || ownEvents != events || ownDigests != digests) {
        why = "it holds another count of events or digests than its line says";
        return false;
    }
    std::vector<ReplayInput> got;
    std::vector<char> letters;
    if (!readHeads(r, events, got, letters, why) || !readReadings(r, got, letters, why))
        return false;
    std::vector<ReplayDigest> ds;
    if (!readDigests(r, digests, ds, why))
        return false;
    if (!r.atEnd()) {
        why = "the block holds more than its events and digests";
        return false;
    }
    // Both outputs are replaced only here, after every check has passed.
    input = std::move(got);
    digestsOut = std::move(ds);
    return true;
}

} // namespace df::replay_packing
