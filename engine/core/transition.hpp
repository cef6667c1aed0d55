#pragma once
#include "engine/core/layer.hpp"

namespace df {

// Replaces the running scene with rows that slide apart: the outgoing scene's even rows leave
// to the left and odd rows to the right while the incoming scene shows through, over `seconds`.
// Both scenes are drawn; neither takes input while it runs.
class SplitRowsTransition : public Scene {
  public:
    static constexpr int kRows = 3;
    static SplitRowsTransition* create(float seconds, Scene* incoming, Scene* outgoing);
    const char* className() const override { return "SplitRowsTransition"; }
    Scene* incoming() const { return m_in; }
    Scene* outgoing() const { return m_out; }
    // 0..1
    float progress() const;
    bool isFinished() const { return m_elapsed >= m_frames; }
    // One frame; called by the scene manager.
    void advance();
    void visit(DrawContext& ctx, const Affine& parentTransform) override;
    bool initWith(float seconds, Scene* incoming, Scene* outgoing);

  private:
    Ref<Scene> m_in, m_out;
    int m_frames = 1, m_elapsed = 0;
};

} // namespace df
