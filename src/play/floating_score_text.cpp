/*
 * Builds a score text of kind 0 and returns it autoreleased, so a caller keeps it by retaining it
 * or giving it a parent; null text becomes empty.
 */
#include "src/play/floating_score_text.hpp"

SpecialEffects* SpecialEffects::createSpecialEffects(const char* text) {
    auto* item = new SpecialEffects();
    if (!item->initWithText(text ? text : "", nullptr)) {
        item->release();
        return nullptr;
    }
    item->SpecialEffectsInit();
    item->autorelease();
    return item;
}

void SpecialEffects::SpecialEffectsInit() {
    textKind = 0;
}

void SpecialEffects::SpecialEffectsUpdate(float) {}

void SpecialEffects::describeFields(df::FieldSink& out) const {
    out.field("textKind", textKind);
    out.field("text", string());
}
