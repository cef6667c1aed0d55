#pragma once
#include "engine/core/node.hpp"
#include "engine/core/sprite_frame.hpp"
#include "engine/core/texture.hpp"
#include <string>
#include <vector>

namespace df {

// A textured rectangle. Anchor (0.5, 0.5) by default; content size = the picture's (untrimmed) size.
class Sprite : public Node {
  public:
    // The whole picture. A missing file gives an empty sprite (size 0, draws nothing), recorded as missing.
    static Sprite* create(const std::string& file);
    // A rectangle (texture pixels, origin top left) of the picture.
    static Sprite* create(const std::string& file, Rect rect);
    static Sprite* createWithTexture(Texture* texture, Rect rect);
    // nullptr when frame is null.
    static Sprite* createWithFrame(SpriteFrame* frame);
    // A frame of the shared frame cache; a missing frame gives an empty sprite, recorded as missing.
    static Sprite* createWithFrameName(const std::string& name);

    const char* className() const override { return "Sprite"; }
    std::string pictureName() const override;

    Texture* texture() const { return m_texture; }
    void setTexture(Texture* t);
    // Shows a rectangle of the current texture, unrotated and untrimmed; content size becomes its size.
    void setTextureRect(Rect rect);
    Rect textureRect() const { return m_rect; }
    // True when the shown rectangle is stored turned 90 degrees clockwise in the texture.
    bool isTextureRectRotated() const { return m_rotated; }
    void setDisplayFrame(SpriteFrame* frame);
    SpriteFrame* displayFrame() const { return m_frame; }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return m_frame == frame; }
    bool isFlipX() const { return m_flipX; }
    void setFlipX(bool f) { m_flipX = f; }
    bool isFlipY() const { return m_flipY; }
    void setFlipY(bool f) { m_flipY = f; }

    void draw(DrawContext& ctx, const Affine& worldTransform) override;
    // The four corners of the drawn quad in window pixels with texture coordinates and colour
    // (order: top-left, bottom-left, top-right, bottom-right of the picture as shown). False when
    // there is nothing to draw.
    bool quad(const DrawContext& ctx, const Affine& worldTransform, Vertex out[4]) const;

    bool init() override {
        setAnchorPoint({0.5f, 0.5f});
        return true;
    }

  protected:
    Ref<Texture> m_texture;
    Ref<SpriteFrame> m_frame;
    std::string m_picture; // file or frame name for the dump
    Rect m_rect;           // in texture pixels
    bool m_rotated = false;
    Point m_frameOffset; // trimmed picture's offset inside the content box
    bool m_flipX = false, m_flipY = false;
};

// Draws all sprites below it (which must use its texture) in one geometry call.
class SpriteBatch : public Node {
  public:
    // A missing file gives a batch that draws nothing (recorded as missing).
    static SpriteBatch* create(const std::string& file, int capacity = 29);
    const char* className() const override { return "SpriteBatch"; }
    std::string pictureName() const override;
    Texture* texture() const { return m_texture; }
    void visit(DrawContext& ctx, const Affine& parentTransform) override;
    bool init() override { return true; }

  private:
    Ref<Texture> m_texture;
    std::string m_file;
    std::vector<Vertex> m_vertices;
    std::vector<int> m_indices;
};

} // namespace df
