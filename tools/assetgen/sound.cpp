// Synthesised music and effects, encoded to MP3 with LAME.
#include "tools/assetgen/jobs.hpp"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ag {

namespace {

using Buffer = std::vector<float>;

// MIDI note 69 is A4 at 440 Hz, and every 12 steps double or halve the frequency: note 57 gives
// 440 * 2^-1 = 220 Hz.
double noteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A linear congruential generator that relies on uint32_t wrapping modulo 2^32. The same seed
// repeats the same samples, so a sound built from it does not change between runs.
class Noise {
  public:
    explicit Noise(uint32_t seed) : m_state(seed) {}
    double next() {
        m_state = m_state * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones in this kind of generator. The remaining 24
        // bits divided by 2^23, less 1, run from -1 to just below 1.
        return double(m_state >> 8) / double(1 << 23) - 1.0;
    }

  private:
    uint32_t m_state;
};

// Settings must all be made before lame_init_params. LAME holds samples back between calls, so the
// flush has to come before lame_close or the end of the sound would be lost.
std::vector<uint8_t> encodeMp3(const Buffer& samples, int rate, int kbps) {
    lame_global_flags* gf = lame_init();
    lame_set_num_channels(gf, 1);
    lame_set_in_samplerate(gf, rate);
    lame_set_out_samplerate(gf, rate);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, kbps);
    lame_set_quality(gf, 5);
    // With this tag and the ID3 tags off, the output is audio frames only. An info tag would start
    // as a placeholder frame that needs filling in after encoding.
    lame_set_bWriteVbrTag(gf, 0);
    lame_set_write_id3tag_automatic(gf, 0);
    if (lame_init_params(gf) < 0) {
        std::fprintf(stderr, "assetgen: lame_init_params failed\n");
        std::abort();
    }
    std::vector<short> pcm(samples.size());
    // Clamping comes first because a larger value would not fit in a short. Full scale maps to
    // 32000, under the limit of 32767, so a peak of 0.85 becomes 27200.
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = short(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32000.0f));
    std::vector<uint8_t> out;
    const int chunk = 8192;
    // LAME's documented worst case is 1.25 bytes per sample plus 7200, here 17440 bytes for a full
    // chunk. The flush reuses this buffer.
    std::vector<unsigned char> buf(size_t(1.25 * chunk + 7200));
    for (size_t pos = 0; pos < pcm.size(); pos += chunk) {
        int n = int(std::min<size_t>(chunk, pcm.size() - pos));
        // One channel needs no right-hand buffer, hence nullptr. The result is a byte count, which
        // may be 0 while a frame is still filling, or a negative error code.
        int w = lame_encode_buffer(gf, pcm.data() + pos, nullptr, n, buf.data(), int(buf.size()));
        if (w < 0)
            std::abort();
        out.insert(out.end(), buf.begin(), buf.begin() + w);
    }
    int w = lame_encode_flush(gf, buf.data(), int(buf.size()));
    if (w > 0)
        out.insert(out.end(), buf.begin(), buf.begin() + w);
    lame_close(gf);
    return out;
}

void normalise(Buffer& b, double peak) {
    // The tiny floor avoids dividing by zero: a silent buffer stays silent. Otherwise the loudest
    // sample lands on peak, so 0.5 with a peak of 0.85 scales everything by 1.7.
    double m = 1e-9;
    for (float s : b)
        m = std::max(m, double(std::fabs(s)));
    for (float& s : b)
        s = float(s * peak / m);
}

// --- Music ---

// Adds a decaying mallet note; the envelope reaches exactly zero at start + length.
void mallet(Buffer& b, int rate, double start, double length, double hz, double amp, double decay) {
    // Notes are added to what the buffer already holds and are cut off at its end. The start must
    // not be negative, as only the upper bound is checked.
    int s0 = int(start * rate), n = int(length * rate);
    for (int i = 0; i < n && s0 + i < int(b.size()); ++i) {
        double t = double(i) / rate;
        // A 4 ms rise avoids a click at the onset; after decay seconds the exponential has fallen
        // to about 37%.
        double env = std::min(1.0, t / 0.004) * std::exp(-t / decay);
        double tail = double(n - i) / (0.03 * rate);
        env *= std::min(1.0, tail);
        // The partial at four times the pitch fades with its own 50 ms constant, so it colours
        // only the strike and leaves a rounder tone ringing.
        double v = std::sin(2 * M_PI * hz * t) +
                   0.25 * std::sin(2 * M_PI * hz * 4.0 * t) * std::exp(-t / 0.05) +
                   0.12 * std::sin(2 * M_PI * hz * 2.0 * t);
        b[size_t(s0 + i)] += float(amp * env * v);
    }
}

// The notes list must not be empty, since the sum is divided by its size. That division keeps the
// level independent of how many notes the chord has.
void padChord(Buffer& b, int rate, double start, double length, const std::vector<int>& notes, double amp) {
    int s0 = int(start * rate), n = int(length * rate);
    for (int i = 0; i < n && s0 + i < int(b.size()); ++i) {
        double t = double(i) / rate;
        double env = std::min(1.0, t / 0.35) * std::min(1.0, (length - t) / 0.45);
        // Smoothstep rounds the corners of the linear fades: 0.25 becomes 0.0625 * 2.5 = 0.156,
        // while 0, 0.5 and 1 stay put.
        env = env * env * (3 - 2 * env);
        double v = 0;
        for (int note : notes) {
            double hz = noteHz(note);
            // The second sine is 0.3% sharp and beats slowly against the first, about 0.66 times a
            // second at 220 Hz, which thickens the pad.
            v += std::sin(2 * M_PI * hz * t) + 0.5 * std::sin(2 * M_PI * hz * 1.003 * t + 1.0) +
                 0.15 * std::sin(2 * M_PI * hz * 2.0 * t);
        }
        // Uses time from the start of the piece, not of the chord, so the swell runs on smoothly
        // from bar to bar.
        double wobble = 1.0 + 0.15 * std::sin(2 * M_PI * 0.5 * (start + t));
        b[size_t(s0 + i)] += float(amp * env * wobble * v / double(notes.size()));
    }
}

Buffer menuMusic(int rate) {
    const double beat = 0.6; // 100 beats a minute
    const int bars = 16;
    const double barLen = 4 * beat;
    // 16 bars of 2.4 s make 38.4 s, or 1693440 samples at 44100 Hz. Adding 0.5 rounds to the
    // nearest sample.
    Buffer b(size_t(bars * barLen * rate + 0.5), 0.0f);
    // A minor, closing on E so the loop falls back into Am.
    struct Chord {
        int root;
        std::vector<int> tones;
    };
    const Chord A{57, {57, 60, 64}}, F{53, {53, 57, 60}}, C{48, {55, 60, 64}}, G{55, {55, 59, 62}},
        Dm{50, {57, 62, 65}}, E{52, {56, 59, 64}}, Em{52, {55, 59, 64}};
    // One chord per bar, so this list needs at least as many entries as there are bars.
    const std::vector<Chord> prog = {A, F, C, G, A, F, Dm, E, F, G, Em, A, Dm, G, C, E};
    // Melody rhythm per bar: eighth-note slots that sound, and which chord tone (index, octave up).
    const std::vector<std::vector<int>> rhythm = {
        {0, 2, 3, 5, 6}, {0, 3, 4, 6}, {0, 1, 2, 4, 6, 7}, {0, 3, 6},
        {0, 2, 3, 5, 6}, {0, 2, 4, 5}, {0, 1, 2, 4, 6},    {0, 2, 4},
    };
    const int pent[] = {0, 2, 4, 7, 9}; // passing notes of A minor pentatonic around A4
    Noise noise(7);
    // Counts sounded melody notes across the whole piece, so a rhythm that returns after eight
    // bars picks different notes.
    int step = 0;
    for (int bar = 0; bar < bars; ++bar) {
        double t0 = bar * barLen;
        const Chord& ch = prog[size_t(bar)];
        padChord(b, rate, t0, barLen, ch.tones, 0.10);
        // Bass on beats 1 and 3 and on the last eighth, each ending before the next.
        mallet(b, rate, t0, beat * 1.9, noteHz(ch.root - 12), 0.32, 0.45);
        mallet(b, rate, t0 + 2 * beat, beat * 1.4, noteHz(ch.root - 12), 0.28, 0.4);
        if (bar != bars - 1)
            mallet(b, rate, t0 + 3.5 * beat, beat * 0.45, noteHz(ch.root - 5), 0.2, 0.2);
        const auto& slots = rhythm[size_t(bar % 8)];
        for (size_t k = 0; k < slots.size(); ++k) {
            double st = t0 + slots[k] * beat / 2;
            if (bar == bars - 1 && slots[k] >= 4)
                continue; // the loop's last beats stay clear so the seam is silent
            int note;
            // Every third note is a passing note; the others are chord tones an octave up. In bar
            // 0, step 0 takes tone 0, 57 + 12 = 69, and step 1 takes tone 1, 60 + 12 = 72.
            if ((step % 3) == 2)
                note = 69 + pent[size_t((step * 7 + bar) % 5)];
            else
                note = ch.tones[size_t((step + bar) % 3)] + 12;
            // A note lasts up to 0.57 s, longer than a 0.3 s slot, so neighbours ring into each
            // other. In the last bar it must also end 50 ms before the loop point.
            double len = std::min(beat * 0.95, (bar == bars - 1 ? bars * barLen - 0.05 - st : 10.0));
            mallet(b, rate, st, len, noteHz(note), 0.22, 0.28);
            ++step;
        }
        // Soft shaker on the off-beats.
        for (int e = 0; e < 8; ++e) {
            if (bar == bars - 1 && e >= 6)
                break;
            int s0 = int((t0 + e * beat / 2) * rate);
            int n = int(0.06 * rate);
            double prev = 0;
            double amp = (e % 2) ? 0.05 : 0.025;
            for (int i = 0; i < n; ++i) {
                double x = noise.next();
                // Subtracting the previous sample is a simple high-pass filter: it removes the
                // rumble and leaves a hiss.
                double hp = x - prev;
                prev = x;
                double env = std::sin(M_PI * double(i) / n);
                // No bounds check is needed: the last burst starts at 37.5 s and lasts 0.06 s,
                // well inside the 38.4 s buffer.
                b[size_t(s0 + i)] += float(amp * env * hp);
            }
        }
        // A rising bubble every other bar.
        if (bar % 2 == 1 && bar != bars - 1) {
            int s0 = int((t0 + 1.5 * beat) * rate);
            int n = int(0.18 * rate);
            double ph = 0;
            for (int i = 0; i < n; ++i) {
                double t = double(i) / n;
                // The pitch climbs from 500 to 1400 Hz. Summing phase step by step keeps the wave
                // continuous while the frequency changes.
                ph += 2 * M_PI * (500 + 900 * t * t) / rate;
                b[size_t(s0 + i)] += float(0.06 * std::sin(M_PI * t) * std::sin(ph));
            }
        }
    }
    // tanh rounds off peaks where notes pile up. It runs before normalise, which then sets the
    // final peak exactly.
    for (float& s : b)
        s = float(std::tanh(s * 1.2));
    normalise(b, 0.85);
    // Both ends are silent by construction; pin the very first and last samples to zero.
    b.front() = 0;
    b.back() = 0;
    return b;
}

// --- Effects ---

struct Voice {
    // Both must be above zero, because the glide raises f1 / f0 to a power. Voices are filled in
    // by position, so reordering these fields would silently change the effects.
    double f0, f1;     // start and end frequency (exponential glide)
    double start, len; // seconds
    double amp;
    // Level of the second harmonic relative to the fundamental; the third gets half of it.
    double harmonics = 0.3;
    // Depth is a fraction of the pitch: 0.05 swings it 5% up and down.
    double vibratoHz = 0, vibratoDepth = 0;
};

// Mixes one gliding tone into the buffer, dropping whatever runs past the end.
void addVoice(Buffer& b, int rate, const Voice& v) {
    int s0 = int(v.start * rate), n = int(v.len * rate);
    double ph = 0;
    for (int i = 0; i < n && s0 + i < int(b.size()); ++i) {
        double t = double(i) / n;
        // Equal times give equal ratios, as the ear hears pitch: 420 to 140 Hz passes about 242 Hz
        // halfway, not 280.
        double hz = v.f0 * std::pow(v.f1 / v.f0, t);
        hz *= 1 + v.vibratoDepth * std::sin(2 * M_PI * v.vibratoHz * i / rate);
        ph += 2 * M_PI * hz / rate;
        double env = std::min(1.0, i / (0.005 * rate)) * std::pow(1 - t, 1.5);
        double s = std::sin(ph) + v.harmonics * std::sin(2 * ph) + v.harmonics * 0.5 * std::sin(3 * ph);
        b[size_t(s0 + i)] += float(v.amp * env * s);
    }
}

// Noise through a one-pole low-pass whose cutoff glides by ratio, so both cutoffs must be above
// zero: 3000 to 120 Hz passes 600 Hz halfway.
void addNoise(Buffer& b, int rate, double start, double len, double amp, double cutoff0, double cutoff1,
              uint32_t seed) {
    Noise noise(seed);
    int s0 = int(start * rate), n = int(len * rate);
    double y = 0;
    for (int i = 0; i < n && s0 + i < int(b.size()); ++i) {
        double t = double(i) / n;
        double fc = cutoff0 * std::pow(cutoff1 / cutoff0, t);
        // Share of the gap to the new sample closed at each step. At 22050 Hz a 3000 Hz cutoff
        // gives about 0.57 and 600 Hz about 0.16, so lower cutoffs sound duller and quieter.
        double a = 1 - std::exp(-2 * M_PI * fc / rate);
        y += a * (noise.next() - y);
        double env = std::min(1.0, i / (0.004 * rate)) * std::pow(1 - t, 2.0);
        b[size_t(s0 + i)] += float(amp * env * y);
    }
}

// Each branch sizes its buffer to hold its voices, since later samples would be dropped. An
// unknown name aborts the run instead of writing a silent file.
Buffer effect(const std::string& name, int rate) {
    auto make = [&](double seconds) { return Buffer(size_t(seconds * rate), 0.0f); };
    Buffer b;
    if (name == "Quest_create") {
        b = make(0.12);
        addVoice(b, rate, {900, 1400, 0, 0.09, 0.6, 0.2});
        addNoise(b, rate, 0, 0.015, 0.3, 6000, 3000, 1);
    } else if (name == "playerEat") {
        b = make(0.28);
        addVoice(b, rate, {420, 140, 0, 0.14, 0.7, 0.5});
        // Starts at 0.12 s, before the falling tone ends at 0.14 s, so the two join without a gap.
        addVoice(b, rate, {260, 520, 0.12, 0.14, 0.5, 0.3});
        addNoise(b, rate, 0, 0.04, 0.25, 3000, 800, 2);
    } else if (name == "playerGrow") {
        b = make(0.75);
        const int notes[] = {60, 64, 67, 72, 76};
        for (int i = 0; i < 5; ++i)
            addVoice(b, rate, {noteHz(notes[i]), noteHz(notes[i]) * 1.01, i * 0.1, 0.35, 0.35, 0.4});
        addVoice(b, rate, {200, 800, 0, 0.6, 0.2, 0.1, 6, 0.02});
    } else if (name == "playerDie") {
        b = make(1.0);
        addVoice(b, rate, {700, 90, 0, 0.95, 0.6, 0.5, 9, 0.05});
        addNoise(b, rate, 0, 0.5, 0.2, 1500, 200, 3);
    } else if (name == "starPickup") {
        b = make(0.6);
        const int notes[] = {88, 91, 95, 100};
        for (int i = 0; i < 4; ++i)
            addVoice(b, rate, {noteHz(notes[i]), noteHz(notes[i]), i * 0.06, 0.4, 0.3, 0.15});
    } else if (name == "stunBubble") {
        b = make(0.8);
        addVoice(b, rate, {180, 320, 0, 0.75, 0.6, 0.6, 14, 0.12});
        for (int i = 0; i < 4; ++i)
            addVoice(b, rate, {400.0 + 150 * i, 1200.0 + 200 * i, 0.1 + 0.13 * i, 0.09, 0.25, 0.0});
    } else if (name == "speedStart") {
        b = make(0.65);
        addNoise(b, rate, 0, 0.6, 0.6, 400, 5000, 4);
        addVoice(b, rate, {300, 1200, 0, 0.5, 0.3, 0.2});
    } else if (name == "oysterPearl") {
        b = make(1.1);
        const int notes[] = {76, 80, 83, 88};
        for (int i = 0; i < 4; ++i) {
            // Each note is shortened by its own delay, so all four end together at 1.0 s.
            addVoice(b, rate,
                     {noteHz(notes[i]), noteHz(notes[i]), i * 0.05, 1.0 - i * 0.05, 0.25, 0.05, 5, 0.004});
            // 2.76 is not a whole multiple of the pitch, which gives a metallic, bell-like ring.
            addVoice(b, rate, {noteHz(notes[i]) * 2.76, noteHz(notes[i]) * 2.76, i * 0.05, 0.4, 0.08, 0});
        }
    } else if (name == "schoolBonus") {
        b = make(0.55);
        const int notes[] = {79, 76, 72};
        for (int i = 0; i < 3; ++i)
            addVoice(b, rate, {noteHz(notes[i]), noteHz(notes[i]) * 0.98, i * 0.14, 0.25, 0.45, 0.35});
    } else if (name == "levelup") {
        b = make(1.3);
        const int notes[] = {60, 64, 67, 72};
        for (int i = 0; i < 4; ++i) {
            double len = i == 3 ? 0.9 : 0.18;
            addVoice(b, rate,
                     {noteHz(notes[i]), noteHz(notes[i]), i * 0.13, len, 0.4, 0.7, 5, i == 3 ? 0.006 : 0});
            if (i == 3) {
                // Starts at 0.39 s, exactly when the fourth note does (3 * 0.13), so the run ends
                // on a held C major chord.
                addVoice(b, rate, {noteHz(64), noteHz(64), 0.39, 0.9, 0.25, 0.6});
                addVoice(b, rate, {noteHz(67), noteHz(67), 0.39, 0.9, 0.25, 0.6});
            }
        }
    } else if (name == "mineExplode") {
        b = make(1.1);
        addNoise(b, rate, 0, 1.05, 1.0, 3000, 120, 5);
        addVoice(b, rate, {110, 38, 0, 0.8, 0.9, 0.2});
    } else {
        std::fprintf(stderr, "assetgen: unknown effect %s\n", name.c_str());
        std::abort();
    }
    // The amplitudes above set the balance within an effect and how hard tanh squeezes it, not the
    // final loudness: normalise brings every effect to the same peak.
    for (float& s : b)
        s = float(std::tanh(s * 1.5));
    normalise(b, 0.8);
    return b;
}

} // namespace

void addSoundJobs(std::vector<Job>& jobs) {
    jobs.push_back([](Pack& pack) {
        const int rate = 44100;
        pack.addFile("sound/menuMusic.mp3", encodeMp3(menuMusic(rate), rate, 96));
    });
    // Each name must match a branch in effect() and also becomes the file name.
    for (const char* name :
         {"mineExplode", "Quest_create", "playerEat", "playerGrow", "playerDie", "starPickup", "stunBubble",
          "speedStart", "oysterPearl", "schoolBonus", "levelup"}) {
        std::string n = name;
        // The name is captured by value because the job may run after this loop has moved on.
        jobs.push_back([n](Pack& pack) {
            const int rate = 22050;
            pack.addFile("sound/" + n + ".mp3", encodeMp3(effect(n, rate), rate, 64));
        });
    }
}

} // namespace ag
