/*
 * Moves a mine through three phases: it sinks at a speed set by the level, then rises and falls by
 * 1 unit a tick. createShuiLei builds the sprite from a frame, shuiLeiInit starts the ticks, and
 * update measures the depth from half the height of the play layer's world.
 */
#include "src/play/shui_lei_sprite.hpp"
#include "src/app/globals.hpp"
#include "src/fish/fish_sprite.hpp"
#include "src/play/game_layer.hpp"

shuiLeiSprite* shuiLeiSprite::createShuiLei(df::SpriteFrame* frame) {
    if (!frame)
        return nullptr;
    auto* mine = df::createNode<shuiLeiSprite>();
    if (!mine)
        return nullptr;
    mine->setDisplayFrame(frame);
    if (!frame->name().empty())
        mine->m_picture = frame->name();
    return mine;
}

shuiLeiSprite::~shuiLeiSprite() = default;

void shuiLeiSprite::shuiLeiInit() {
    phase = phase_sinking;
    DF_SCHEDULE(update, 1 / 30.f);
}

// Level 9 sinks 2 units a tick, level 10 sinks 3, and levels above 37 sink 8.
float shuiLeiSprite::sinkStep(int normalLevel) {
    if (normalLevel <= 9)
        return 2;
    if (normalLevel <= 17)
        return 3;
    if (normalLevel <= 25)
        return 4;
    if (normalLevel <= 29)
        return 5;
    if (normalLevel <= 33)
        return 6;
    if (normalLevel <= 37)
        return 7;
    return 8;
}

void shuiLeiSprite::update(float) {
    GameLayer* layer = GameLayer::shareGameLayer();
    if (!layer)
        return;
    // In a world 960 high h is 480: sinking ends at 230 or below, rising turns above 240 and
    // falling turns below 220. A mine at 232 that sinks by 8 reaches 224 and, in the same tick,
    // already rises to 225.
    const float h = layer->worldSize.height / 2;
    float y = this->y();
    // The phases run in order, so a phase change takes effect within the same tick.
    if (phase == phase_sinking) {
        if (y > h - 250) {
            y -= sinkStep(level);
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

bool shuiLeiSprite::EvadeRect(FishSprite* fish, df::Sprite* mine, float margin) {
    if (!fish || !mine)
        return false;
    return FishSprite::EvadeRect1(fish, mine, margin);
}

void shuiLeiSprite::describeFields(df::FieldSink& out) const {
    out.field("phase", phase);
}
