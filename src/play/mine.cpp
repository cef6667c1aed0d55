/*
 * Creates a mine from a sprite frame and moves it with a small state machine on a fixed tick.
 * start() must supply the state and world height first; until then update() does nothing.
 */
#include "src/play/mine.hpp"
#include "src/play/level_speed_band.hpp"
#include "src/state/game_state.hpp"

Mine* Mine::create(df::SpriteFrame* frame) {
    if (!frame)
        return nullptr;
    auto* mine = df::createNode<Mine>();
    if (!mine)
        return nullptr;
    mine->setDisplayFrame(frame);
    if (!frame->name().empty())
        mine->m_picture = frame->name();
    return mine;
}

Mine::~Mine() = default;

void Mine::start(float height, const GameState& state) {
    m_state = &state;
    phase = phase_sinking;
    worldHeight = height;
    DF_SCHEDULE(update, 1 / 30.f);
}

// Levels 1 to 9 sink 2 units a tick; level 38 and above sink 8.
float Mine::sinkStep(int normalLevel) {
    return float(2 + levelSpeedBand(normalLevel));
}

// In a world 960 high the middle is 480: the mine sinks to 230 or below, rises until it passes
// 240, falls until it drops under 220, then rises again.
void Mine::update(float) {
    if (!m_state)
        return;
    const float h = worldHeight / 2;
    float y = this->y();
    // The phases run in order, so a phase change takes effect within the same tick.
    if (phase == phase_sinking) {
        if (y > h - 250) {
            y -= sinkStep(m_state->normalLevel);
            setPosition(x(), y);
        }
        if (y <= h - 250)
            phase = phase_rising;
    }
    if (phase == phase_rising) {
        y += 1;
        setPosition(x(), y);
        if (y > h - 240)
            phase = phase_falling;
    }
    if (phase == phase_falling) {
        y -= 1;
        setPosition(x(), y);
        if (y < h - 260)
            phase = phase_rising;
    }
}

void Mine::describeFields(df::FieldSink& out) const {
    out.field("phase", phase);
}
