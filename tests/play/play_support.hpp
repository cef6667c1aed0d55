#pragma once
// Helpers for the play tests: a play layer set up as the level selection would leave the globals.
#include "src/app/globals.hpp"
#include "src/play/game_layer.hpp"
#include "src/widgets/c_font_number.hpp"
#include "tests/support/test_support.hpp"
#include <string>
#include <vector>

namespace playtest {

struct LevelSetup {
    flag_t campaign = 0;
    int lvl = 12;
    int fish = 1;
    int scheme = 1;
    int unlocked = 12; // above 1, so the first-play tutorial stays out of the way
};

inline void applySetup(const LevelSetup& s) {
    ShengHua = s.campaign;
    if (s.campaign) {
        level1 = s.lvl;
        level1_count = s.unlocked;
    } else {
        level = s.lvl;
        level_count = s.unlocked;
    }
    fish_type = s.fish;
    CAOZUO_TYPE = s.scheme;
}

// The digits a number display shows, most significant first ("" when none is visible).
inline std::string shownDigits(const CFontNumber* n) {
    std::string out;
    for (int p = 9; p >= 0; --p) {
        const df::Sprite* s = n->digitSprites[p];
        if (s && s->isVisible() && n->digitWidth > 0)
            out += char('0' + int(s->textureRect().origin.x) / n->digitWidth);
    }
    return out;
}

// Direct children of `parent` of the given class, in draw order.
inline std::vector<df::Node*> childrenOfClass(const df::Node* parent, const char* cls) {
    std::vector<df::Node*> out;
    for (df::Node* c : parent->children())
        if (std::string(c->className()) == cls)
            out.push_back(c);
    return out;
}

class PlayFixture : public dftest::EngineFixture {
  protected:
    GameLayer* startPlay(const LevelSetup& s) {
        applySetup(s);
        GameLayer* layer = GameLayer::create();
        if (layer)
            runLayer(layer);
        return layer;
    }
    // The drop-in takes 31 ticks of 2 frames.
    void finishDropIn() { frames(62); }
};

} // namespace playtest
