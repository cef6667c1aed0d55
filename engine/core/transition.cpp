/*
 * Draws two scenes at once for a fixed number of frames: the incoming one whole, then the outgoing
 * one once per row, clipped to that row and shifted sideways. Each advance() adds a frame until
 * the count is reached, and progress() turns that count into the shift.
 */
#include "engine/core/transition.hpp"
#include "engine/core/action.hpp"
#include "engine/core/renderer.hpp"
#include "engine/core/scene_manager.hpp"
#include <algorithm>

namespace df {

SplitRowsTransition* SplitRowsTransition::create(float seconds, Scene* incoming, Scene* outgoing) {
    auto* t = new SplitRowsTransition();
    if (!t->initWith(seconds, incoming, outgoing)) {
        t->release();
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool SplitRowsTransition::initWith(float seconds, Scene* incoming, Scene* outgoing) {
    if (!Scene::init() || !incoming)
        return false;
    m_in = incoming;
    m_out = outgoing;
    // At least one frame, so progress() never divides by zero.
    m_frames = std::max(1, secondsToFrames(seconds));
    m_elapsed = 0;
    return true;
}

float SplitRowsTransition::progress() const {
    return std::clamp(float(m_elapsed) / float(m_frames), 0.0f, 1.0f);
}

void SplitRowsTransition::advance() {
    if (m_elapsed < m_frames)
        ++m_elapsed;
}

void SplitRowsTransition::visit(DrawContext& ctx, const Affine& parentTransform) {
    if (m_in)
        m_in->visit(ctx, parentTransform);
    if (!m_out)
        return;
    const Size win = SceneManager::instance().winSize();
    const float rowHeight = win.height / float(kRows);
    const float shift = progress() * win.width;
    for (int row = 0; row < kRows; ++row) {
        // Row 0 is the top row; even rows leave to the left, odd rows to the right.
        const float top = float(row) * rowHeight;
        // With a height of 480 and three rows, row 1 covers design y 320 down to 160.
        Point a = ctx.toWindow({0, win.height - top});
        Point b = ctx.toWindow({win.width, win.height - top - rowHeight});
        Rect clip(a.x, a.y, b.x - a.x, b.y - a.y);
        Affine t = parentTransform;
        Affine move;
        // Only the scene moves, not the clip: halfway across a width of 800, row 0 is drawn at
        // -400 and row 1 at +400.
        move.tx = (row % 2 == 0) ? -shift : shift;
        t = move * t;
        if (ctx.renderer)
            ctx.renderer->setClip(&clip);
        m_out->visit(ctx, t);
    }
    // Without this, later drawing would stay cut to the last row.
    if (ctx.renderer)
        ctx.renderer->setClip(nullptr);
}

} // namespace df
