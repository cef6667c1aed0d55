#pragma once
// The control-scheme dialog stacked over the frozen main menu.
#include "engine/core/layer.hpp"
#include "src/menus/outside_names.hpp"

class SchemeSelectLayer : public df::Layer {
  public:
    // nullptr when the layer cannot be set up. Autoreleased.
    static SchemeSelectLayer* create();
    // A new scene holding only the dialog (for the scene registry; the game stacks it instead).
    static df::Scene* scene();
    bool init() override;

    // The close button and the back key: back to the main menu under the dialog.
    void onClose(df::Object* sender);
    void onBackKey() override { onClose(nullptr); }

    const char* className() const override { return outside_name::kSchemeSelect; }
    void describeFields(df::FieldSink&) const override {}

  private:
    void choose(int scheme);
};
