#include "engine/core/sprite.hpp"
#include "engine/core/scene_manager.hpp"
#include <cmath>

namespace df {

namespace {
constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

Sprite* emptySprite() {
    Sprite* s = createNode<Sprite>();
    s->setContentSize(Size());
    return s;
}
} // namespace

// --- Sprite factories ---

Sprite* Sprite::create(const std::string& file) {
    Sprite* s = createNode<Sprite>();
    s->m_picture = file;
    if (Texture* t = SceneManager::instance().textures().load(file)) {
        s->m_texture = t;
        s->setTextureRect(Rect(0, 0, t->width(), t->height()));
    }
    return s;
}

Sprite* Sprite::create(const std::string& file, Rect rect) {
    Sprite* s = createNode<Sprite>();
    s->m_picture = file;
    if (Texture* t = SceneManager::instance().textures().load(file)) {
        s->m_texture = t;
        s->setTextureRect(rect);
    }
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture, Rect rect) {
    Sprite* s = createNode<Sprite>();
    if (texture) {
        s->m_texture = texture;
        s->m_picture = texture->name();
        s->setTextureRect(rect);
    }
    return s;
}

Sprite* Sprite::createWithFrame(SpriteFrame* frame) {
    if (!frame)
        return nullptr;
    Sprite* s = createNode<Sprite>();
    s->setDisplayFrame(frame);
    return s;
}

Sprite* Sprite::createWithFrameName(const std::string& name) {
    SpriteFrame* f = SceneManager::instance().frameCache().frame(name);
    if (!f) {
        Sprite* s = emptySprite();
        s->m_picture = name;
        return s;
    }
    return createWithFrame(f);
}

std::string Sprite::pictureName() const {
    return m_picture;
}

void Sprite::setTexture(Texture* t) {
    m_texture = t;
}

void Sprite::setTextureRect(Rect rect) {
    m_frame.reset();
    m_rect = rect;
    m_rotated = false;
    m_frameOffset = Point();
    setContentSize(rect.size);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    m_frame = frame;
    m_texture = frame->texture();
    m_rect = frame->rect();
    m_rotated = frame->rotated();
    m_frameOffset = frame->offset();
    if (!frame->name().empty())
        m_picture = frame->name();
    setContentSize(frame->originalSize());
}

// --- Geometry ---

bool Sprite::quad(const DrawContext& ctx, const Affine& world, Vertex out[4]) const {
    if (!m_texture || m_rect.size.width <= 0 || m_rect.size.height <= 0)
        return false;
    const float tw = m_texture->width(), th = m_texture->height();
    if (tw <= 0 || th <= 0)
        return false;

    // The trimmed picture sits at its offset inside the untrimmed content box; mirroring mirrors
    // the offset as well, so the whole untrimmed picture flips about its centre.
    const float w = m_rect.size.width, h = m_rect.size.height;
    const float ox = m_flipX ? -m_frameOffset.x : m_frameOffset.x;
    const float oy = m_flipY ? -m_frameOffset.y : m_frameOffset.y;
    const float x0 = m_contentSize.width / 2 + ox - w / 2;
    const float y0 = m_contentSize.height / 2 + oy - h / 2;
    const float x1 = x0 + w, y1 = y0 + h;
    const Point local[4] = {{x0, y1}, {x0, y0}, {x1, y1}, {x1, y0}}; // TL, BL, TR, BR

    // Texture coordinates of the picture's corners (texture y down).
    float u[4], v[4];
    const float rx = m_rect.origin.x, ry = m_rect.origin.y;
    if (m_rotated) {
        // Stored turned 90 degrees clockwise: h pixels wide, w pixels tall.
        u[0] = (rx + h) / tw;
        v[0] = ry / th; // TL
        u[1] = rx / tw;
        v[1] = ry / th; // BL
        u[2] = (rx + h) / tw;
        v[2] = (ry + w) / th; // TR
        u[3] = rx / tw;
        v[3] = (ry + w) / th; // BR
    } else {
        u[0] = rx / tw;
        v[0] = ry / th;
        u[1] = rx / tw;
        v[1] = (ry + h) / th;
        u[2] = (rx + w) / tw;
        v[2] = ry / th;
        u[3] = (rx + w) / tw;
        v[3] = (ry + h) / th;
    }
    if (m_flipX) {
        std::swap(u[0], u[2]);
        std::swap(v[0], v[2]);
        std::swap(u[1], u[3]);
        std::swap(v[1], v[3]);
    }
    if (m_flipY) {
        std::swap(u[0], u[1]);
        std::swap(v[0], v[1]);
        std::swap(u[2], u[3]);
        std::swap(v[2], v[3]);
    }
    const Color3B c = color();
    const std::uint8_t a = opacity();
    for (int i = 0; i < 4; ++i) {
        const Point p = ctx.toWindow(world.apply(local[i]));
        out[i].x = p.x;
        out[i].y = p.y;
        out[i].r = c.r;
        out[i].g = c.g;
        out[i].b = c.b;
        out[i].a = a;
        out[i].u = u[i];
        out[i].v = v[i];
    }
    return true;
}

namespace {
void drawByCopy(Renderer* r, Texture* tex, const Sprite& s, const Vertex q[4], bool rotatedInTexture);
} // namespace

void Sprite::draw(DrawContext& ctx, const Affine& world) {
    if (!ctx.renderer || !m_texture || !m_texture->handle())
        return;
    Vertex v[4];
    if (!quad(ctx, world, v))
        return;
    // A backend that blits faster than it fills triangles (SDL's software renderer) also samples
    // each triangle on a grid of its own, which shows as a step along the diagonal of a magnified
    // picture; a blit has neither problem.
    if (!ctx.renderer->prefersGeometryBatches()) {
        drawByCopy(ctx.renderer, m_texture, *this, v, isTextureRectRotated());
        return;
    }
    ctx.renderer->drawGeometry(m_texture->handle(), v, 4, kQuadIndices, 6);
}

// --- SpriteBatch ---

SpriteBatch* SpriteBatch::create(const std::string& file, int capacity) {
    SpriteBatch* b = createNode<SpriteBatch>();
    b->m_file = file;
    b->m_texture = SceneManager::instance().textures().load(file);
    if (capacity > 0) {
        b->m_vertices.reserve(std::size_t(capacity) * 4);
        b->m_indices.reserve(std::size_t(capacity) * 6);
    }
    return b;
}

std::string SpriteBatch::pictureName() const {
    return m_file;
}

namespace {

// One sprite by copy: the quad's centre, size and turn, for backends that draw batches quad by quad.
void drawByCopy(Renderer* r, Texture* tex, const Sprite& s, const Vertex q[4], bool rotatedInTexture) {
    const float cx = (q[0].x + q[3].x) / 2, cy = (q[0].y + q[3].y) / 2;
    const float wx = q[2].x - q[0].x, wy = q[2].y - q[0].y; // top edge, left to right
    const float hx = q[1].x - q[0].x, hy = q[1].y - q[0].y; // left edge, top to bottom
    // A mirrored transform (negative scale) shows up as a left-handed quad: draw it flipped, turned
    // by the direction its unmirrored top edge would have.
    const bool mirrored = (wx * hy - wy * hx) < 0;
    float w, h;
    double angle = 0;
    if (wy == 0 && hx == 0 && hy > 0) {
        // Upright, as nearly every sprite is: the same sizes and angle without the trigonometry.
        w = std::fabs(wx);
        h = hy;
    } else {
        w = std::hypot(wx, wy);
        h = std::hypot(hx, hy);
        angle = (mirrored ? std::atan2(-wy, -wx) : std::atan2(wy, wx)) * 180.0 / 3.14159265358979323846;
    }
    bool flipX = s.isFlipX() != mirrored;
    bool flipY = s.isFlipY();
    // The sprite's rect is in design units; the backend copies texture pixels.
    const float k = tex->scale();
    const Rect rect = s.textureRect();
    Rect src =
        k == 1 ? rect : Rect(rect.origin.x * k, rect.origin.y * k, rect.size.width * k, rect.size.height * k);
    if (rotatedInTexture) {
        src.size = Size(src.size.height, src.size.width);
        std::swap(w, h);
        angle -= 90.0;
        std::swap(flipX, flipY);
    }
    const Color3B c = s.color();
    r->drawCopy(tex->handle(), src, Rect(cx - w / 2, cy - h / 2, w, h), Color4B{c.r, c.g, c.b, s.opacity()},
                flipX, flipY, angle);
}

} // namespace

void SpriteBatch::visit(DrawContext& ctx, const Affine& parentTransform) {
    if (!m_visible)
        return;
    const Affine world = parentTransform * nodeToParentTransform();
    Renderer* r = ctx.renderer;
    if (!r)
        return;
    const bool geometry = r->prefersGeometryBatches();
    // Asked for on the first sprite drawn: an empty batch leaves a lazily loaded picture undecoded.
    RenderTexture* handle = nullptr;
    bool asked = false;
    auto texture = [&] {
        if (!asked && m_texture)
            handle = m_texture->handle();
        asked = true;
        return handle;
    };
    m_vertices.clear();
    m_indices.clear();

    auto flush = [&] {
        if (!m_indices.empty() && handle) {
            r->drawGeometry(handle, m_vertices.data(), int(m_vertices.size()), m_indices.data(),
                            int(m_indices.size()));
        }
        m_vertices.clear();
        m_indices.clear();
    };

    auto emit = [&](Node* n, const Affine& t) {
        auto* s = dynamic_cast<Sprite*>(n);
        if (!s || !m_texture || s->texture() != m_texture.get()) {
            // Not one of ours: keep the draw order by flushing first.
            flush();
            n->draw(ctx, t);
            return;
        }
        Vertex q[4];
        if (!texture() || !s->quad(ctx, t, q))
            return;
        if (!geometry) {
            drawByCopy(r, m_texture, *s, q, s->isTextureRectRotated());
            return;
        }
        const int base = int(m_vertices.size());
        m_vertices.insert(m_vertices.end(), q, q + 4);
        for (int i : kQuadIndices)
            m_indices.push_back(base + i);
    };

    // Walks the descendants in draw order (negative z below the parent).
    auto walk = [&](auto&& self, Node* n, const Affine& parentT) -> void {
        if (!n->isVisible())
            return;
        const Affine t = parentT * n->nodeToParentTransform();
        const auto& kids = n->children();
        std::size_t i = 0;
        for (; i < kids.size() && kids[i]->zOrder() < 0; ++i)
            self(self, kids[i], t);
        emit(n, t);
        for (; i < kids.size(); ++i)
            self(self, kids[i], t);
    };

    const auto& kids = children();
    for (Node* child : kids)
        walk(walk, child, world);
    flush();
}

} // namespace df
