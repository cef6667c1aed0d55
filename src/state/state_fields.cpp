/*
 * Reaches state fields by their outside names: a lookup walks one table to an entry, and the
 * entry's locate function turns a state into the address of the field, which get and set then
 * treat as the type its kind tells. Kind, count and member must therefore agree in each row, since
 * the void pointer carries no type. The index is used as given, so callers keep it from 0 to below
 * count.
 */
#include "src/state/state_fields.hpp"

namespace {

// Each member pointer makes a function of its own, so fields of different types share the one
// signature an entry can hold.
template <auto Member> void* locate(GameState& s) {
    return &(s.*Member);
}

} // namespace

const std::vector<StateField>& stateFields() {
    using S = GameState;
    // Built on the first call and kept from then on, so the entry pointers that findStateField
    // returns stay valid.
    static const std::vector<StateField> fields = {
        {"ShengHua", StateField::Flag, 1, &locate<&S::shengHuaCampaign>},
        {"CAOZUO_TYPE", StateField::Int, 1, &locate<&S::controlScheme>},
        {"fish_type", StateField::Int, 1, &locate<&S::playerFish>},
        {"BG_INDEX", StateField::Int, 1, &locate<&S::seaArea>},
        {"level", StateField::Int, 1, &locate<&S::normalLevel>},
        {"level1", StateField::Int, 1, &locate<&S::shengHuaLevel>},
        {"level_count", StateField::Int, 1, &locate<&S::normalUnlocked>},
        {"level1_count", StateField::Int, 1, &locate<&S::shengHuaUnlocked>},
        {"fishType_size", StateField::Int, 1, &locate<&S::normalSizeStage>},
        {"shfishType_size", StateField::Int, 1, &locate<&S::shengHuaSizeStage>},
        {"fishLife", StateField::Int, 1, &locate<&S::lives>},
        {"skill1_count", StateField::Int, 1, &locate<&S::speedSkillUses>},
        {"skill2_count", StateField::Int, 1, &locate<&S::growthSkillUses>},
        {"skill3_count", StateField::Int, 1, &locate<&S::invincibilitySkillUses>},
        {"skill_type", StateField::Int, 1, &locate<&S::refillSkill>},
        {"g_gamejinbinumj", StateField::Int, 1, &locate<&S::coins>},
        {"g_fisegamg", StateField::Int, 1, &locate<&S::firstStartMark>},
        {"fish_jifen", StateField::Int, 1, &locate<&S::score>},
        {"jifen_array", StateField::IntArray, 10, &locate<&S::scoreSlots>},
        {"paihang_i", StateField::Int, 1, &locate<&S::lastScoreSlot>},
        {"Loading_type", StateField::Int, 1, &locate<&S::loadingDestination>},
        {"music_on_off", StateField::Flag, 1, &locate<&S::musicOn>},
        {"sound_on_off", StateField::Flag, 1, &locate<&S::soundOn>},
    };
    return fields;
}

const StateField* findStateField(const std::string& name) {
    for (const StateField& f : stateFields())
        if (name == f.name)
            return &f;
    return nullptr;
}

int StateField::get(const GameState& state, int i) const {
    // The cast only lets get share locate with set; nothing is written through the pointer here.
    void* at = locate(const_cast<GameState&>(state));
    // For an array the address is also that of its first element, so i steps through the ints.
    return kind == Flag ? int(static_cast<const flag_t*>(at)[i]) : static_cast<const int*>(at)[i];
}

void StateField::set(GameState& state, int i, int v) const {
    void* at = locate(state);
    // Comparing before the cast keeps 256 as 1; cast straight to one byte it would become 0.
    if (kind == Flag)
        static_cast<flag_t*>(at)[i] = flag_t(v != 0);
    else
        static_cast<int*>(at)[i] = v;
}
