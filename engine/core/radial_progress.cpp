/*
 * Draws a sprite's picture as a pie by cutting its quad into a fan of triangles around the centre.
 * Drawing asks the sprite for its transformed corners, tints them, and then either sends the whole
 * quad or builds the fan from points on the quad's edge. The sprite supplies the texture, colour
 * and opacity at each draw, while content size and anchor are copied once at initialisation.
 */
#include "engine/core/radial_progress.hpp"
#include "engine/core/scene_manager.hpp"
#include <algorithm>
#include <cmath>

namespace df {

RadialProgress* RadialProgress::create(Sprite* sprite) {
    auto* r = new RadialProgress();
    if (!r->initWithSprite(sprite)) {
        // The object has not been autoreleased at this point, so its creation reference is dropped
        // by hand.
        r->release();
        return nullptr;
    }
    r->autorelease();
    return r;
}

bool RadialProgress::initWithSprite(Sprite* sprite) {
    if (!sprite)
        return false;
    m_sprite = sprite;
    setContentSize(sprite->contentSize());
    setAnchorPoint(sprite->anchorPoint());
    return true;
}

std::string RadialProgress::pictureName() const {
    return m_sprite ? m_sprite->pictureName() : std::string();
}

void RadialProgress::setPercentage(float p) {
    // NaN would pass through std::clamp unchanged, and infinity would become a full pie, so both
    // are turned into 0.
    if (!std::isfinite(p))
        p = 0;
    m_percentage = std::clamp(p, 0.0f, 100.0f);
}

void RadialProgress::draw(DrawContext& ctx, const Affine& world) {
    if (!ctx.renderer || !m_sprite || m_percentage <= 0)
        return;
    Texture* tex = m_sprite->texture();
    if (!tex || !tex->handle())
        return;
    Vertex q[4]; // TL, BL, TR, BR
    if (!m_sprite->quad(ctx, world, q))
        return;
    for (Vertex& v : q) {
        v.r = m_sprite->color().r;
        v.g = m_sprite->color().g;
        v.b = m_sprite->color().b;
        // The two opacities multiply: 128 on the sprite and 128 here give 128 * 128 / 255 = 64.
        v.a = std::uint8_t(unsigned(m_sprite->opacity()) * opacity() / 255);
    }
    static const int kQuad[6] = {0, 1, 2, 2, 1, 3};
    if (m_percentage >= 100) {
        ctx.renderer->drawGeometry(tex->handle(), q, 4, kQuad, 6);
        return;
    }
    // A point of the quad by (s, t) in 0..1, s left to right, t top to bottom; the quad is a
    // parallelogram, so position and texture coordinates are affine in (s, t).
    auto at = [&](float s, float t) {
        // Starting from a corner carries the tint over; position and texture coordinates are then
        // replaced.
        Vertex v = q[0];
        v.x = q[0].x + s * (q[2].x - q[0].x) + t * (q[1].x - q[0].x);
        v.y = q[0].y + s * (q[2].y - q[0].y) + t * (q[1].y - q[0].y);
        v.u = q[0].u + s * (q[2].u - q[0].u) + t * (q[1].u - q[0].u);
        v.v = q[0].v + s * (q[2].v - q[0].v) + t * (q[1].v - q[0].v);
        return v;
    };
    // The boundary point in direction `angle` (radians, clockwise from 12 o'clock).
    auto edge = [&](float angle) {
        float dx = std::sin(angle), dy = -std::cos(angle);
        if (m_reverse)
            dx = -dx;
        // Scales the direction until its longer component is 0.5, which lands on the border of the
        // unit square. At 45 degrees both components are about 0.707, k is about 0.707, and the
        // point is the corner (1, 0).
        const float k = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        return at(0.5f + dx * k, 0.5f + dy * k);
    };
    const float kTwoPi = 6.28318530717958647692f;
    const float sweep = kTwoPi * m_percentage / 100.0f;
    std::vector<Vertex> verts;
    verts.push_back(at(0.5f, 0.5f));
    verts.push_back(edge(0));
    // The corners lie at 45, 135, 225 and 315 degrees.
    for (int i = 0; i < 4; ++i) {
        const float corner = kTwoPi * (0.125f + 0.25f * float(i));
        if (corner >= sweep)
            break;
        // Corners inside the sweep need vertices of their own, or the fan would cut straight
        // across them. At 30 percent the sweep is 108 degrees: centre, top, the 45 degree corner
        // and the end point make four vertices and two triangles.
        verts.push_back(edge(corner));
    }
    verts.push_back(edge(sweep));
    std::vector<int> indices;
    for (int i = 1; i + 1 < int(verts.size()); ++i) {
        indices.push_back(0);
        indices.push_back(i);
        indices.push_back(i + 1);
    }
    ctx.renderer->drawGeometry(tex->handle(), verts.data(), int(verts.size()), indices.data(),
                               int(indices.size()));
}

} // namespace df
