#pragma once
// The help and about pages: one picture each and a back button to a new main menu.
#include "engine/core/layer.hpp"

class Help1Layer : public df::Layer {
  public:
    static Help1Layer* create();
    static df::Scene* scene();
    bool init() override;
    // Back to a freshly built main menu. Uses nothing of a layer, so the about page shares it.
    static void OnBack(df::Object* sender);
    void onBackKey() override { OnBack(nullptr); }
    const char* className() const override { return "Help1Layer"; }
    void describeFields(df::FieldSink&) const override {}
};

class AboutLayer : public df::Layer {
  public:
    static AboutLayer* create();
    static df::Scene* scene();
    bool init() override;
    void onBackKey() override { Help1Layer::OnBack(nullptr); }
    const char* className() const override { return "AboutLayer"; }
    void describeFields(df::FieldSink&) const override {}
};
