#pragma once
// Passes drawing through to another renderer, or drops whole frames of it. The desktop loop
// draws only the last of several catch-up frames (so a stall is not followed by a run of
// blocking presents); the headless backend can skip drawing until a shot asks for a frame.
// Textures are always created in the target.
#include "engine/core/renderer.hpp"

namespace df {

class GatedRenderer : public Renderer {
  public:
    explicit GatedRenderer(Renderer& target) : m_target(target) {}
    // The renderer drawn through (its stats count what reached it).
    Renderer& target() const { return m_target; }
    void setDrawing(bool on) { m_drawing = on; }
    bool isDrawing() const { return m_drawing; }
    // Off: a drawn frame is kept back from the screen (so it can be read back).
    void setPresenting(bool on) { m_presenting = on; }

    int outputWidth() const override { return m_target.outputWidth(); }
    int outputHeight() const override { return m_target.outputHeight(); }
    std::unique_ptr<RenderTexture> createTexture(const Image& image) override {
        return m_target.createTexture(image);
    }
    bool canFillTextures() override { return m_target.canFillTextures(); }
    std::unique_ptr<TextureFill> fillTexture(int width, int height) override {
        return m_target.fillTexture(width, height);
    }
    void beginFrame(Color4B clear) override {
        if (m_drawing)
            m_target.beginFrame(clear);
    }
    void drawGeometry(RenderTexture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount) override {
        if (m_drawing)
            m_target.drawGeometry(texture, vertices, vertexCount, indices, indexCount);
    }
    void drawCopy(RenderTexture* texture, Rect src, Rect dst, Color4B modulate, bool flipX, bool flipY,
                  double angleDegrees) override {
        if (m_drawing)
            m_target.drawCopy(texture, src, dst, modulate, flipX, flipY, angleDegrees);
    }
    void fillRect(Rect dst, Color4B color) override {
        if (m_drawing)
            m_target.fillRect(dst, color);
    }
    void endFrame() override {
        if (m_drawing && m_presenting)
            m_target.endFrame();
    }
    void setClip(const Rect* windowRect) override {
        if (m_drawing)
            m_target.setClip(windowRect);
    }
    bool prefersGeometryBatches() const override { return m_target.prefersGeometryBatches(); }

  private:
    Renderer& m_target;
    bool m_drawing = true;
    bool m_presenting = true;
};

} // namespace df
