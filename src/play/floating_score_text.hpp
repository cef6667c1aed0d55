#pragma once
// A floating score text: a text item with a kind (1 swallowed fish, 2 extra life, 3 bonus score).
#include "engine/core/menu.hpp"

class SpecialEffects : public df::TextMenuItem {
  public:
    int textKind = 0;
    static SpecialEffects* createSpecialEffects(const char* text);
    void SpecialEffectsInit();
    void SpecialEffectsUpdate(float dt);
    const char* className() const override { return "SpecialEffects"; }
    void describeFields(df::FieldSink& out) const override;
};
