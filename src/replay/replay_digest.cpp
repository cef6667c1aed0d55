// The digest a replay keeps once a second: where playback departs from the recording, the first
// digest after it differs, and which part differs says where to look.
#include "engine/core/field_sink.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/replay/replay_session.hpp"
#include "src/state/state_fields.hpp"
#include <cstdint>
#include <cstring>

namespace replay {

namespace {

// FNV-1a over bytes in a fixed order; floats by their bits, so the digest is the same on every
// platform that computes the same state.
class Hash {
  public:
    // Each byte is mixed into the running value before the multiplication, so the order of the
    // calls matters as much as the data.
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i)
            m_h = (m_h ^ b[i]) * 0x100000001b3ull;
    }
    // Low byte first by shifting, whatever the machine's byte order: 0x01020304 goes in as 04, 03,
    // 02, 01.
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes_one(std::uint8_t(v >> (8 * i)));
    }
    void i32(int v) { u32(std::uint32_t(v)); }
    // memcpy, not std::bit_cast: the browser build's library has no bit_cast.
    void f32(float v) {
        std::uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        u32(b);
    }
    // Split into halves by value, low half first, for the same independence from byte order.
    void f64(double v) {
        std::uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        u32(std::uint32_t(b));
        u32(std::uint32_t(b >> 32));
    }
    // The closing zero is hashed too, so "ab" then "c" differs from "a" then "bc".
    void text(const char* s) { bytes(s, std::strlen(s) + 1); }
    std::uint64_t value() const { return m_h; }

  private:
    void bytes_one(std::uint8_t b) { m_h = (m_h ^ b) * 0x100000001b3ull; }
    std::uint64_t m_h = 0xcbf29ce484222325ull;
};

// Lets a node's describeFields() feed the hash. The name goes in before the value, so equal values
// under different names still differ, and renaming or reordering a described field changes the
// digest. It only refers to the Hash, which has to outlive it.
class HashSink : public df::FieldSink {
  public:
    explicit HashSink(Hash& h) : m_h(h) {}
    void field(const char* name, int value) override { m_h.text(name), m_h.i32(value); }
    void field(const char* name, float value) override { m_h.text(name), m_h.f32(value); }
    void field(const char* name, double value) override { m_h.text(name), m_h.f64(value); }
    void field(const char* name, bool value) override { m_h.text(name), m_h.i32(value ? 1 : 0); }
    void field(const char* name, df::Point value) override {
        m_h.text(name), m_h.f32(value.x), m_h.f32(value.y);
    }
    void field(const char* name, df::Size value) override {
        m_h.text(name), m_h.f32(value.width), m_h.f32(value.height);
    }
    void field(const char* name, const std::string& value) override {
        m_h.text(name), m_h.text(value.c_str());
    }
    void field(const char* name, const int* values, int count) override {
        m_h.text(name);
        for (int i = 0; i < count; ++i)
            m_h.i32(values[i]);
    }
    void field(const char* name, const float* values, int count) override {
        m_h.text(name);
        for (int i = 0; i < count; ++i)
            m_h.f32(values[i]);
    }

  private:
    Hash& m_h;
};

// Walks the tree depth first, a node before its children. The order of these lines is part of the
// digest: moving, adding or dropping one makes new digests disagree with those in kept replays.
void hashNode(const df::Node* n, Hash& h) {
    h.text(n->className());
    h.i32(n->tag());
    h.i32(n->zOrder());
    h.f32(n->x());
    h.f32(n->y());
    h.f32(n->scaleX());
    h.f32(n->scaleY());
    h.f32(n->rotation());
    h.i32(n->isVisible() ? 1 : 0);
    h.i32(n->opacity());
    const df::Color3B c = n->color();
    // Packs the colour into one number: (255, 128, 0) becomes 0xff8000.
    h.i32(c.r << 16 | c.g << 8 | c.b);
    h.text(n->pictureName().c_str());
    h.i32(n->numberOfRunningActions());
    HashSink sink(h);
    n->describeFields(sink);
    // The child count marks where a node's subtree ends, so the same nodes nested differently do
    // not give the same sequence.
    h.i32(int(n->children().size()));
    for (const df::Node* child : n->children())
        hashNode(child, h);
}

} // namespace

df::ReplayDigest digestNow(const GameState& state, std::uint32_t frame) {
    df::ReplayDigest d;
    d.frame = frame;
    d.rand = std::uint32_t(randState());
    Hash g;
    for (const StateField& v : stateFields())
        for (int i = 0; i < v.count; ++i)
            g.i32(v.get(state, i));
    // Folds the upper half into the lower, so all 64 bits have a say in the 32 that are kept.
    d.globals = std::uint32_t(g.value() ^ (g.value() >> 32));
    Hash s;
    df::SceneManager& e = df::engine();
    // The pause flag goes in first, so the scene part has a defined value even when no scene is
    // running.
    s.i32(e.isPaused() ? 1 : 0);
    if (const df::Scene* scene = e.runningScene())
        hashNode(scene, s);
    // Keeps the low 48 bits.
    d.scene = s.value() & 0xffffffffffffull;
    return d;
}

} // namespace replay
