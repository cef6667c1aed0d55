#pragma once
// Passes drawing through to the window's renderer, or drops a whole frame of it: when the loop
// catches up several logic frames at once, only the last is drawn and presented, so a stall is
// not followed by a run of blocking presents.
#include "engine/core/renderer.hpp"

class FrameGate : public df::Renderer {
  public:
    explicit FrameGate(df::Renderer& target) : m_target(target) {}
    void setDrawing(bool on) { m_drawing = on; }
    // Off: a drawn frame is kept back from the screen (so it can be read back).
    void setPresenting(bool on) { m_presenting = on; }

    int outputWidth() const override { return m_target.outputWidth(); }
    int outputHeight() const override { return m_target.outputHeight(); }
    std::unique_ptr<df::RenderTexture> createTexture(const df::Image& image) override {
        return m_target.createTexture(image);
    }
    void beginFrame(df::Color4B clear) override {
        if (m_drawing)
            m_target.beginFrame(clear);
    }
    void drawGeometry(df::RenderTexture* texture, const df::Vertex* vertices, int vertexCount,
                      const int* indices, int indexCount) override {
        if (m_drawing)
            m_target.drawGeometry(texture, vertices, vertexCount, indices, indexCount);
    }
    void drawCopy(df::RenderTexture* texture, df::Rect src, df::Rect dst, df::Color4B modulate, bool flipX,
                  bool flipY, double angleDegrees) override {
        if (m_drawing)
            m_target.drawCopy(texture, src, dst, modulate, flipX, flipY, angleDegrees);
    }
    void fillRect(df::Rect dst, df::Color4B color) override {
        if (m_drawing)
            m_target.fillRect(dst, color);
    }
    void endFrame() override {
        if (m_drawing && m_presenting)
            m_target.endFrame();
    }
    void setClip(const df::Rect* windowRect) override {
        if (m_drawing)
            m_target.setClip(windowRect);
    }
    bool prefersGeometryBatches() const override { return m_target.prefersGeometryBatches(); }

  private:
    df::Renderer& m_target;
    bool m_drawing = true;
    bool m_presenting = true;
};
