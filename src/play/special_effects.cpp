// Placeholder bodies until this concern is built; the owner replaces this file.
#include "src/play/special_effects.hpp"
SpecialEffects* SpecialEffects::createSpecialEffects(const char*) { return nullptr; }
void SpecialEffects::SpecialEffectsInit() {}
void SpecialEffects::SpecialEffectsUpdate(float) {}
void SpecialEffects::describeFields(df::FieldSink&) const {}
