#pragma once
// Draws nothing and counts what it was asked to draw; textures are empty handles.
#include "engine/core/renderer.hpp"

namespace df {

class NullRenderer : public Renderer {
  public:
    NullRenderer(int width = 800, int height = 480) : m_width(width), m_height(height) {}
    int outputWidth() const override { return m_width; }
    int outputHeight() const override { return m_height; }
    // A handle with no pixels behind it (nullptr for an empty image), so sizes and frames still work.
    std::unique_ptr<RenderTexture> createTexture(const Image& image) override;
    void beginFrame(Color4B clear) override;
    void drawGeometry(RenderTexture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount) override;
    void drawCopy(RenderTexture* texture, Rect src, Rect dst, Color4B modulate, bool flipX, bool flipY,
                  double angleDegrees) override;
    void fillRect(Rect dst, Color4B color) override;
    void endFrame() override {}
    long framesBegun() const { return m_frames; }
    void setOutputSize(int width, int height) {
        m_width = width;
        m_height = height;
    }

  private:
    int m_width, m_height;
    long m_frames = 0;
};

} // namespace df
