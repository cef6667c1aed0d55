#pragma once
// The fish kinds of the sea, one row each, and the five fish the player can be: everything play,
// the main menu and the asset generator know of a kind by its number. Standard headers only, so
// the generator reads the same table.
#include <string>

enum enemy_zhonglei {
    enemy_brineShrimp = 0,
    enemy_surgeonFish = 1,
    enemy_lion = 2,
    enemy_angler = 3,
    enemy_pufferFish = 4,
    enemy_barracuda = 5,
    enemy_angelFish = 6,
    enemy_JohnDory = 7,
    enemy_marlin = 8,
    enemy_orca = 9,
    enemy_parrot = 10,
    enemy_shark = 11,
    enemy_tuna = 12,
};

struct FishKind {
    // Frames "<art><n>.png" (1..7 swim, 8..12 bite), "<art>_sh<n>.png" in the second campaign.
    const char* art;
    // The atlas of those frames: fish/fish<atlas>.plist and .png, fish/shfish<atlas>.* for _sh.
    int atlas;
    bool bites;         // shows the bite frames when it swallows at size class 2 or 3
    bool bitesWhenHuge; // and at size class 4
};

constexpr int kFishKindCount = 13;
// In enemy_zhonglei order.
inline constexpr FishKind kFishKinds[kFishKindCount] = {
    {"brineShrimp", 4, false, false}, {"surgeonFish", 12, true, false}, {"lion", 6, true, false},
    {"angler", 2, true, false},       {"pufferFish", 10, true, false},  {"barracuda", 3, true, true},
    {"angelFish", 1, true, false},    {"JohnDory", 5, true, false},     {"marlin", 7, true, true},
    {"orca", 8, true, true},          {"parrot", 9, true, false},       {"shark", 11, true, true},
    {"tuna", 13, true, false},
};

// The row of a kind; nullptr outside the table.
constexpr const FishKind* fishKind(int kind) {
    return kind >= 0 && kind < kFishKindCount ? &kFishKinds[kind] : nullptr;
}

// Whether an eater of this kind and size class shows its bite frames as it swallows.
constexpr bool fishBitesAt(int kind, int sizeClass) {
    const FishKind* k = fishKind(kind);
    return k && k->bites && (sizeClass == 2 || sizeClass == 3 || (sizeClass == 4 && k->bitesWhenHuge));
}

// The scale a fish of this kind and size class (1..4) grows to as it appears; the shrimp stays
// at 1.
constexpr float fishTargetScale(int kind, int sizeClass) {
    constexpr float kBySizeClass[4] = {0.35f, 0.7f, 1.05f, 2.0f};
    if (kind == enemy_brineShrimp || sizeClass < 1 || sizeClass > 4)
        return 1.0f;
    return kBySizeClass[sizeClass - 1];
}

// The frame-name stem of a kind's art in the running campaign.
inline std::string fishArt(const FishKind& kind, bool secondCampaign) {
    return std::string(kind.art) + (secondCampaign ? "_sh" : "");
}

// "fish/fish<atlas><ext>", or "fish/shfish<atlas><ext>" for the second campaign's art.
inline std::string fishAtlasFile(int atlas, bool secondCampaign, const char* ext) {
    return (secondCampaign ? "fish/shfish" : "fish/fish") + std::to_string(atlas) + ext;
}

// The player's fish by fish_type, 1..5: the kind whose art, atlas and batch it uses.
constexpr int kPlayerFishCount = 5;
inline constexpr int kPlayerFishKinds[kPlayerFishCount] = {enemy_angelFish, enemy_lion, enemy_angler,
                                                           enemy_JohnDory, enemy_orca};

// The row of the player's fish for fish_type; nullptr when fish_type names none.
constexpr const FishKind* playerFishKind(int fishType) {
    return fishType >= 1 && fishType <= kPlayerFishCount ? &kFishKinds[kPlayerFishKinds[fishType - 1]]
                                                         : nullptr;
}
