#include "src/app/scene_registry.hpp"
#include <algorithm>

// Screens land one by one. Their factories are referenced weakly, by their linker names, so a
// screen whose code is not in this build yet reads as null here instead of breaking the link.
// Every one is `static T* create()` / `static df::Scene* scene()`; T derives from df::Layer with
// df::Node as its first base, so the returned pointer is the node's.
#define DF_WEAK_SCREEN(Cls, len)                                                                             \
    static_assert(sizeof(#Cls) - 1 == len, "linker name length of " #Cls);                                   \
    extern void* weakCreate_##Cls() __asm__("_ZN" #len #Cls "6createEv") __attribute__((weak));              \
    extern df::Scene* weakScene_##Cls() __asm__("_ZN" #len #Cls "5sceneEv") __attribute__((weak));

DF_WEAK_SCREEN(MainMenu, 8)
DF_WEAK_SCREEN(GameLayer, 9)
DF_WEAK_SCREEN(LoadingLayer, 12)
DF_WEAK_SCREEN(XuanCaoZuoLayer, 15)
DF_WEAK_SCREEN(XuanFishLayer, 13)
DF_WEAK_SCREEN(XuanBGLayer, 11)
DF_WEAK_SCREEN(XuanGuanLayer, 13)
DF_WEAK_SCREEN(Help1Layer, 10)
DF_WEAK_SCREEN(AboutLayer, 10)
DF_WEAK_SCREEN(GameMenuLayer, 13)
DF_WEAK_SCREEN(OnGameMenuLayer, 15)
DF_WEAK_SCREEN(DaoJuBuGouLayer, 15)
DF_WEAK_SCREEN(SFFanZhuLayer, 13)
DF_WEAK_SCREEN(GameSFFuHuoLayer, 16)
DF_WEAK_SCREEN(GameFHCGLayer, 13)
DF_WEAK_SCREEN(GameGuoGuanLayer, 16)
DF_WEAK_SCREEN(GameTongGuanLayer, 17)
DF_WEAK_SCREEN(GameOverLayer, 13)

namespace {

struct Entry {
    std::string name;
    void* (*create)();
    df::Scene* (*scene)();
};

const std::vector<Entry>& entries() {
#define DF_ENTRY(Cls)                                                                                        \
    Entry {                                                                                                  \
#Cls, &weakCreate_##Cls, &weakScene_##Cls                                                            \
    }
    static const std::vector<Entry> list{
        DF_ENTRY(MainMenu),         DF_ENTRY(GameLayer),         DF_ENTRY(LoadingLayer),
        DF_ENTRY(XuanCaoZuoLayer),  DF_ENTRY(XuanFishLayer),     DF_ENTRY(XuanBGLayer),
        DF_ENTRY(XuanGuanLayer),    DF_ENTRY(Help1Layer),        DF_ENTRY(AboutLayer),
        DF_ENTRY(GameMenuLayer),    DF_ENTRY(OnGameMenuLayer),   DF_ENTRY(DaoJuBuGouLayer),
        DF_ENTRY(SFFanZhuLayer),    DF_ENTRY(GameSFFuHuoLayer),  DF_ENTRY(GameFHCGLayer),
        DF_ENTRY(GameGuoGuanLayer), DF_ENTRY(GameTongGuanLayer), DF_ENTRY(GameOverLayer),
    };
#undef DF_ENTRY
    return list;
}

const Entry* find(const std::string& name) {
    for (const Entry& e : entries())
        if (e.name == name)
            return &e;
    return nullptr;
}

} // namespace

df::Node* makeLayerForClass(const std::string& className) {
    const Entry* e = find(className);
    if (!e || !e->create)
        return nullptr;
    return static_cast<df::Node*>(e->create());
}

df::Scene* makeSceneForClass(const std::string& className) {
    const Entry* e = find(className);
    if (!e)
        return nullptr;
    if (e->scene)
        if (df::Scene* s = e->scene())
            return s;
    if (df::Node* layer = makeLayerForClass(className))
        return df::Scene::createWith(layer);
    return nullptr;
}

const std::vector<std::string>& sceneClassNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Entry& e : entries())
            out.push_back(e.name);
        return out;
    }();
    return names;
}

bool isKnownSceneClass(const std::string& className) {
    return find(className) != nullptr;
}

bool isSceneClassBuilt(const std::string& className) {
    const Entry* e = find(className);
    return e && (e->create || e->scene);
}
