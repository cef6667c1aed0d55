/*
 * Moves a bubble sprite upward by a fixed step per scheduled tick, from start() until kill(), with
 * the pace taken from the game state's current level.
 */
#include "src/play/bubble.hpp"
#include "engine/core/scene_manager.hpp"
#include "src/play/level_speed_band.hpp"
#include "src/state/game_state.hpp"

Bubble* Bubble::create(const std::string& file, float w, float h) {
    auto* bubble = df::createNode<Bubble>();
    if (!bubble)
        return nullptr;
    bubble->m_picture = file;
    // A missing picture leaves an empty bubble (the texture cache records the name).
    if (df::Texture* texture = df::engine().textures().load(file)) {
        bubble->setTexture(texture);
        bubble->setTextureRect(df::Rect(0, 0, w, h));
    }
    return bubble;
}

Bubble::~Bubble() = default;

void Bubble::start(const GameState& state) {
    // Only the pointer is kept, so the state must outlive the rise; a level change shows at the
    // next tick.
    m_state = &state;
    bubbleKind = 0;
    taken = false;
    DF_SCHEDULE(update, 1 / 30.f);
}

float Bubble::riseStep(int normalLevel) {
    // Speed band 2 gives 3 units a tick, about 90 a second.
    return float(1 + levelSpeedBand(normalLevel));
}

void Bubble::update(float) {
    // Both campaigns follow the normal campaign's level here.
    if (m_state)
        setPosition(x(), y() + riseStep(m_state->normalLevel));
}

void Bubble::kill() {
    DF_UNSCHEDULE(update);
}

void Bubble::describeFields(df::FieldSink& out) const {
    out.field("bubbleKind", bubbleKind);
    out.field("taken", taken);
}
