/*
 * Defines the process-wide game variables and the ways to reach them: directly, by name through a
 * table of untyped pointers, or through SavedInt pairs that copy between a variable and the
 * settings store. The campaign accessors choose by ShengHua at each call. Saving takes two steps,
 * a put into the store and then a flush, so several values can share one flush.
 */
#include "src/app/globals.hpp"
#include "engine/core/scene_manager.hpp"
#include <utility>

flag_t ShengHua = 0;
int CAOZUO_TYPE = 0;
int fish_type = 0;
int BG_INDEX = 0;
int level = 1;
int level1 = 1;
int level_count = 1;
int level1_count = 1;
int fishType_size = 1;
int shfishType_size = 1;
int fishLife = 3;
int skill1_count = 3;
int skill2_count = 3;
int skill3_count = 3;
int skill_type = 0;
int g_gamejinbinumj = 60;
int g_fisegamg = 0;
int fish_jifen = 0;
int jifen_array[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
int paihang_i = -1;
int Loading_type = 1;
flag_t music_on_off = 1;
flag_t sound_on_off = 1;

bool isFirstRun() {
    return level_count == 1 && level1_count == 1;
}

// The opposite of isFirstRun() as long as both counts are at least 1; with counts 0 and 1 both
// functions return false.
bool hasProgress() {
    return level_count > 1 || level1_count > 1;
}

// Returns a reference, so assigning to the result changes that campaign's own variable. A
// reference kept while ShengHua changes still points to the earlier campaign.
int& currentLevel() {
    return ShengHua ? level1 : level;
}
int& currentLevelCount() {
    return ShengHua ? level1_count : level_count;
}
int& currentFishSize() {
    return ShengHua ? shfishType_size : fishType_size;
}

// The kind tells readers how to cast ptr: a Flag is one byte, and writing it as an int would
// overwrite its neighbours.
const std::vector<GlobalVar>& allGlobals() {
    static std::vector<GlobalVar> vars = {
        {"ShengHua", GlobalVar::Flag, &ShengHua, 1},
        {"CAOZUO_TYPE", GlobalVar::Int, &CAOZUO_TYPE, 1},
        {"fish_type", GlobalVar::Int, &fish_type, 1},
        {"BG_INDEX", GlobalVar::Int, &BG_INDEX, 1},
        {"level", GlobalVar::Int, &level, 1},
        {"level1", GlobalVar::Int, &level1, 1},
        {"level_count", GlobalVar::Int, &level_count, 1},
        {"level1_count", GlobalVar::Int, &level1_count, 1},
        {"fishType_size", GlobalVar::Int, &fishType_size, 1},
        {"shfishType_size", GlobalVar::Int, &shfishType_size, 1},
        {"fishLife", GlobalVar::Int, &fishLife, 1},
        {"skill1_count", GlobalVar::Int, &skill1_count, 1},
        {"skill2_count", GlobalVar::Int, &skill2_count, 1},
        {"skill3_count", GlobalVar::Int, &skill3_count, 1},
        {"skill_type", GlobalVar::Int, &skill_type, 1},
        {"g_gamejinbinumj", GlobalVar::Int, &g_gamejinbinumj, 1},
        {"g_fisegamg", GlobalVar::Int, &g_fisegamg, 1},
        {"fish_jifen", GlobalVar::Int, &fish_jifen, 1},
        {"jifen_array", GlobalVar::IntArray, jifen_array, 10},
        {"paihang_i", GlobalVar::Int, &paihang_i, 1},
        {"Loading_type", GlobalVar::Int, &Loading_type, 1},
        {"music_on_off", GlobalVar::Flag, &music_on_off, 1},
        {"sound_on_off", GlobalVar::Flag, &sound_on_off, 1},
    };
    return vars;
}

GlobalVar* findGlobal(const std::string& name) {
    // The cast is valid because the static vector itself is not const; only the accessor's return
    // type is.
    for (auto& v : const_cast<std::vector<GlobalVar>&>(allGlobals()))
        if (name == v.name)
            return &v;
    return nullptr;
}

// Changes memory only: the store keeps its values, so a later load() brings the saved ones back.
// The numbers repeat the initial values above, and the two lists must change together.
void resetGlobals() {
    ShengHua = 0;
    CAOZUO_TYPE = 0;
    fish_type = 0;
    BG_INDEX = 0;
    level = 1;
    level1 = 1;
    level_count = 1;
    level1_count = 1;
    fishType_size = 1;
    shfishType_size = 1;
    fishLife = 3;
    skill1_count = 3;
    skill2_count = 3;
    skill3_count = 3;
    skill_type = 0;
    g_gamejinbinumj = 60;
    g_fisegamg = 0;
    fish_jifen = 0;
    for (int& s : jifen_array)
        s = 0;
    paihang_i = -1;
    Loading_type = 1;
    music_on_off = 1;
    sound_on_off = 1;
}

// --- Saved globals ---

void SavedInt::load() const {
    *value = df::engine().settings().getInt(key, *value);
}

void SavedInt::put() const {
    df::engine().settings().setInt(key, *value);
}

void SavedInt::save() const {
    put();
    df::engine().settings().flush();
}

std::string saved::scoreSlotKey(int slot) {
    return "jifen" + std::to_string(slot);
}

namespace {
// Loading and saving both walk this list, so a switch added here is read and written alike.
constexpr std::pair<const char*, flag_t*> kSoundSwitches[] = {{"music_on_off", &music_on_off},
                                                              {"sound_on_off", &sound_on_off}};
} // namespace

void loadSoundSwitches() {
    df::SettingsStore& store = df::engine().settings();
    for (auto [key, flag] : kSoundSwitches) {
        // The current flag is the default, so a missing key leaves the switch as it was.
        const int v = store.getInt(key, *flag);
        // Checked before narrowing to one byte: a stored 256 would otherwise become 0 and turn the
        // switch off.
        if (v == 0 || v == 1)
            *flag = flag_t(v);
    }
}

void saveSoundSwitches() {
    df::SettingsStore& store = df::engine().settings();
    for (auto [key, flag] : kSoundSwitches)
        store.setInt(key, *flag);
    store.flush();
}

// Each part points to its global and is read here, so change the globals before calling.
void saveTogether(std::initializer_list<SavedInt> parts) {
    for (const SavedInt& part : parts)
        part.put();
    df::engine().settings().flush();
}
