/*
 * Builds the dump as one nlohmann::json object. makeDump finds the shown scene and its first
 * child, adds the engine's own state (pause, store, notices, sounds, focus), then the whole node
 * tree, then shortcuts to the play layer and the main menu's fish. Nodes name their own fields
 * through describeFields, which JsonSink collects. Float values pass through shortFloat so that
 * the text stays short and comparable between builds. What is absent comes out as null or an empty
 * value, so the top-level keys stay the same from dump to dump.
 */
#include "tools/script/dump.hpp"
#include "engine/core/label.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/object_array.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/sprite.hpp"
#include "engine/core/transition.hpp"
#include "engine/headless/headless_backend.hpp"
#include "src/menus/main_menu.hpp"
#include "src/state/state_fields.hpp"
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#if __has_include("src/menus/menu_fish.hpp")
#include "src/menus/menu_fish.hpp"
#endif
#include "src/fish/fish_sprite.hpp"
#include "src/play/game_layer.hpp"

using nlohmann::json;

namespace sim {

// Widening 0.1f straight to double would print as 0.10000000149011612. Going through the text
// "0.1" gives the double nearest to 0.1, which the JSON writer prints as 0.1.
double shortFloat(float f) {
    char buf[64];
#if __cpp_lib_to_chars >= 201611L
    // One byte of the buffer is held back because to_chars writes no terminator, and strtod needs
    // one.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, f);
    if (ec != std::errc())
        return double(f);
    *end = '\0';
    return std::strtod(buf, nullptr);
#else
    // Without floating-point to_chars (the browser build's library): the fewest correctly
    // rounded digits that read back as the same float.
    for (int digits = 1; digits <= 9; ++digits) {
        // Tries one digit first and adds more until the float survives the round trip: 0.1f stops
        // at "0.1", 0.25f at "0.25" after "0.2" fails.
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(f));
        if (std::strtof(buf, nullptr) == f)
            return std::strtod(buf, nullptr);
    }
    // Nine digits are enough for any finite float, so only a NaN gets here: it never compares
    // equal to itself. The JSON writer prints it as null.
    return double(f);
#endif
}

namespace {

json point(df::Point p) {
    return {{"x", shortFloat(p.x)}, {"y", shortFloat(p.y)}};
}
json size(df::Size s) {
    return {{"w", shortFloat(s.width)}, {"h", shortFloat(s.height)}};
}
json rect(df::Rect r) {
    return {{"x", shortFloat(r.origin.x)},
            {"y", shortFloat(r.origin.y)},
            {"w", shortFloat(r.size.width)},
            {"h", shortFloat(r.size.height)}};
}
json color(df::Color3B c) {
    return {{"r", c.r}, {"g", c.g}, {"b", c.b}};
}

// Receives a node's fields by name and writes them into the caller's object. It holds a reference,
// so that object must outlive the sink, and a name given twice keeps the last value. The using
// line keeps the base class's other overloads visible, which the overrides below would otherwise
// hide.
class JsonSink : public df::FieldSink {
  public:
    explicit JsonSink(json& out) : m_out(out) {}
    using df::FieldSink::field;
    void field(const char* name, int value) override { m_out[name] = value; }
    void field(const char* name, float value) override { m_out[name] = shortFloat(value); }
    // A double goes in as it is; only floats need shortening.
    void field(const char* name, double value) override { m_out[name] = value; }
    void field(const char* name, bool value) override { m_out[name] = value; }
    void field(const char* name, df::Point value) override { m_out[name] = point(value); }
    void field(const char* name, df::Size value) override { m_out[name] = size(value); }
    void field(const char* name, const std::string& value) override { m_out[name] = value; }
    void field(const char* name, const int* values, int count) override {
        json list = json::array();
        for (int i = 0; i < count; ++i)
            list.push_back(values[i]);
        m_out[name] = std::move(list);
    }
    void field(const char* name, const float* values, int count) override {
        json list = json::array();
        for (int i = 0; i < count; ++i)
            list.push_back(shortFloat(values[i]));
        m_out[name] = std::move(list);
    }

  private:
    json& m_out;
};

// Starts from an empty object, so a node that describes nothing gives {} and not null. The node
// itself must not be null.
json fieldsOf(const df::Node* node) {
    json out = json::object();
    JsonSink sink(out);
    node->describeFields(sink);
    return out;
}

// Null means the node is neither a text item nor a label, which keeps it apart from one whose text
// is empty.
json textOf(const df::Node* node) {
    if (auto* item = dynamic_cast<const df::TextMenuItem*>(node))
        return item->string();
    if (auto* label = dynamic_cast<const df::Label*>(node))
        return label->string();
    return nullptr;
}

// Only menus and menu items can be enabled or disabled; null for other nodes, so that false always
// means a disabled one.
json enabledOf(const df::Node* node) {
    if (auto* menu = dynamic_cast<const df::Menu*>(node))
        return menu->isEnabled();
    if (auto* item = dynamic_cast<const df::MenuItem*>(node))
        return item->isEnabled();
    return nullptr;
}

// A node's position is in its parent's space, so the parent does the conversion. Without a parent
// the position is taken as it stands.
df::Point screenAnchor(const df::Node* node) {
    df::Node* parent = node->parent();
    return parent ? parent->convertToWorldSpace(node->position()) : node->position();
}

// Interval and elapsed time are counted in frames, not seconds.
json timersOf(const df::Node* node) {
    json list = json::array();
    for (const df::TimerInfo& t : df::engine().scheduler().timersFor(node))
        list.push_back({{"name", t.name}, {"interval", t.intervalFrames}, {"elapsed", t.elapsedFrames}});
    return list;
}

// Searches depth first, the root included, and returns the first match. The name must match
// exactly, so a subclass reporting another name is not found. A null root gives null, which lets
// makeDump pass a scene that may not exist.
const df::Node* findByClass(const df::Node* root, const char* cls) {
    if (!root)
        return nullptr;
    if (std::string(root->className()) == cls)
        return root;
    for (const df::Node* child : root->children())
        if (const df::Node* found = findByClass(child, cls))
            return found;
    return nullptr;
}

// An element of one of the game's object arrays: its own fields plus where it is.
json elementJson(const df::Node* node) {
    // The node's own fields go in first, so the common keys below win if it describes a field of
    // the same name, such as "x".
    json j = fieldsOf(node);
    j["class"] = node->className();
    j["id"] = node->objectId();
    j["x"] = shortFloat(node->x());
    j["y"] = shortFloat(node->y());
    j["scale"] = shortFloat(node->scale());
    j["visible"] = node->isVisible();
    return j;
}

// A missing array gives an empty list. Objects that are not nodes are skipped, so a position in
// the list need not be the index in the array.
json arrayJson(const df::ObjectArray* array) {
    json list = json::array();
    if (!array)
        return list;
    for (int i = 0; i < array->count(); ++i)
        if (auto* node = dynamic_cast<const df::Node*>(array->at(i)))
            list.push_back(elementJson(node));
    return list;
}

// Picks a fixed set of keys instead of calling fieldsOf, so a field newly described by the sprite
// does not show up here by itself.
json enemyJson(const FishSprite* f) {
    return {{"id", f->objectId()},
            {"kind", f->kind},
            {"sizeClass", f->sizeClass},
            {"state", f->state},
            {"stateTicks", f->stateTicks},
            {"direction", f->direction},
            {"speed", shortFloat(f->speed)},
            {"untouchable", f->untouchable},
            {"guardTicks", f->guardTicks},
            {"color", color(f->color())},
            {"x", shortFloat(f->x())},
            {"y", shortFloat(f->y())},
            {"scale", shortFloat(f->scale())},
            {"facingRight", f->facingRight}};
}

json playerJson(const FishSprite* f) {
    json j = fieldsOf(f);
    j["id"] = f->objectId();
    j["x"] = shortFloat(f->x());
    j["y"] = shortFloat(f->y());
    j["scale"] = shortFloat(f->scale());
    j["opacity"] = f->opacity();
    j["color"] = color(f->color());
    const df::SpriteFrame* frame = f->displayFrame();
    // The displayed frame's name comes first, then the sprite's picture name when there is no
    // frame or it has no name. If both are empty the dump says null.
    std::string name = frame && !frame->name().empty() ? frame->name() : f->pictureName();
    j["frame"] = name.empty() ? json(nullptr) : json(name);
    return j;
}

// The cast is unchecked: the caller must pass a node found under the class name "GameLayer", or
// null.
void addPlayShortcuts(json& d, const df::Node* found) {
    // Reached through its class name, so the dump never depends on which play concerns are built yet.
    const auto* layer = static_cast<const GameLayer*>(found);
    if (!layer) {
        // Without a play layer the keys are null; with a layer whose list is missing they are
        // empty lists, so a reader can tell the two apart.
        for (const char* key : {"play", "player", "enemies", "bubbles", "mines", "scoreTexts"})
            d[key] = nullptr;
        return;
    }
    d["play"] = fieldsOf(layer);
    d["player"] = layer->player ? playerJson(layer->player.get()) : json(nullptr);
    json enemies = json::array();
    if (const df::ObjectArray* list = layer->enemyList.get())
        for (int i = 0; i < list->count(); ++i) {
            // The class name is checked before the unchecked cast to FishSprite. Other nodes in
            // the list get the general element form, and objects that are not nodes are left out.
            auto* sprite = dynamic_cast<const df::Sprite*>(list->at(i));
            if (sprite && std::string(sprite->className()) == "FishSprite")
                enemies.push_back(enemyJson(static_cast<const FishSprite*>(sprite)));
            else if (auto* node = dynamic_cast<const df::Node*>(list->at(i)))
                enemies.push_back(elementJson(node));
        }
    d["enemies"] = std::move(enemies);
    d["bubbles"] = arrayJson(layer->bubbleList.get());
    d["mines"] = arrayJson(layer->mineList.get());
    d["scoreTexts"] = arrayJson(layer->scoreTextList.get());
}

// A raw pointer or counted handle, as a raw pointer.
template <class P> auto rawPointer(const P& p) {
    // Chosen at compile time, so p.get() is never compiled for a raw pointer.
    if constexpr (requires { p.get(); })
        return p.get();
    else
        return p;
}

// The main menu's fish, whatever container the menu keeps them in; null until it has them.
template <class M> json menuFishOf(const M* menu) {
    // The checks depend on M, so a menu type without a menuFish member still compiles and gives
    // null.
    if constexpr (requires(const M& m) { m.menuFish; }) {
        // A container reached by pointer with count() and at() is read as an object array;
        // anything else must work in a range-based for loop, where null entries are skipped.
        if constexpr (requires(const M& m) {
                          m.menuFish->count();
                          m.menuFish->at(0);
                      }) {
            return arrayJson(rawPointer(menu->menuFish));
        } else {
            json list = json::array();
            for (const auto& fish : menu->menuFish)
                if (const df::Node* node = rawPointer(fish))
                    list.push_back(elementJson(node));
            return list;
        }
    } else {
        (void)menu;
        return nullptr;
    }
}

// Driven by the stateFields table, so a field added there appears in the dump with no change here.
// An IntArray is read element by element, any other kind as one value.
json globalsJson(const GameState& state) {
    json g = json::object();
    for (const StateField& v : stateFields()) {
        if (v.kind != StateField::IntArray) {
            g[v.name] = v.get(state);
            continue;
        }
        json list = json::array();
        for (int i = 0; i < v.count; ++i)
            list.push_back(v.get(state, i));
        g[v.name] = std::move(list);
    }
    return g;
}

json storeJson(const std::map<std::string, int>& values) {
    json o = json::object();
    for (const auto& [k, v] : values)
        o[k] = v;
    return o;
}

} // namespace

// A transition can be held by the engine or be the running scene itself, so both places are asked.
// The cast gives null when no scene is running.
df::SplitRowsTransition* runningTransition() {
    df::SceneManager& e = df::engine();
    if (df::SplitRowsTransition* t = e.transition())
        return t;
    return dynamic_cast<df::SplitRowsTransition*>(e.runningScene());
}

df::Scene* shownScene() {
    if (df::SplitRowsTransition* t = runningTransition())
        return t->incoming();
    return df::engine().runningScene();
}

// Relies on the order of the children: whichever stands at the front names the screen in the dump.
df::Node* baseLayer() {
    df::Scene* scene = shownScene();
    if (!scene || scene->children().empty())
        return nullptr;
    return scene->children().front();
}

// Calls itself for each child, in the order of children(). The node must not be null. Keys that
// make sense only for sprites, "rect" and "flipX", are null for other nodes.
json nodeTree(const df::Node* n) {
    json j;
    j["class"] = n->className();
    j["id"] = n->objectId();
    j["tag"] = n->tag();
    j["z"] = n->zOrder();
    std::string picture = n->pictureName();
    j["picture"] = picture.empty() ? json(nullptr) : json(picture);
    auto* sprite = dynamic_cast<const df::Sprite*>(n);
    j["rect"] = sprite ? rect(sprite->textureRect()) : json(nullptr);
    j["anchor"] = point(n->anchorPoint());
    j["size"] = size(n->contentSize());
    j["text"] = textOf(n);
    j["x"] = shortFloat(n->x());
    j["y"] = shortFloat(n->y());
    // "x" and "y" are relative to the parent; "wx" and "wy" are the same spot in world space.
    df::Point w = screenAnchor(n);
    j["wx"] = shortFloat(w.x);
    j["wy"] = shortFloat(w.y);
    j["scale"] = shortFloat(n->scale());
    j["scaleX"] = shortFloat(n->scaleX());
    j["scaleY"] = shortFloat(n->scaleY());
    j["rotation"] = shortFloat(n->rotation());
    j["flipX"] = sprite ? json(sprite->isFlipX()) : json(nullptr);
    j["visible"] = n->isVisible();
    j["opacity"] = n->opacity();
    j["color"] = color(n->color());
    j["enabled"] = enabledOf(n);
    j["timers"] = timersOf(n);
    j["actions"] = n->numberOfRunningActions();
    j["fields"] = fieldsOf(n);
    json children = json::array();
    for (const df::Node* child : n->children())
        children.push_back(nodeTree(child));
    j["children"] = std::move(children);
    return j;
}

// The state must be set, since it is read without a check; the audio and the quit codes may be
// null. nlohmann::json sorts an object's keys, so the order of the assignments below does not show
// in the text.
json makeDump(const DumpSources& src) {
    df::SceneManager& e = df::engine();
    json d;
    df::Scene* scene = shownScene();
    const df::Node* base = baseLayer();
    d["scene"] = base ? json(base->className()) : json(nullptr);
    json dialogs = json::array();
    if (scene)
        for (const df::Node* child : scene->children())
            if (child != base && dynamic_cast<const df::Layer*>(child))
                dialogs.push_back(child->className());
    d["dialogs"] = std::move(dialogs);
    if (df::SplitRowsTransition* t = runningTransition()) {
        // Names a scene by its first child, as "scene" does, so "to" matches "scene" during a
        // transition.
        auto sceneName = [](df::Scene* s) -> json {
            if (!s || s->children().empty())
                return nullptr;
            return s->children().front()->className();
        };
        d["transition"] = {{"kind", "splitRows"},
                           {"progress", shortFloat(t->progress())},
                           {"from", sceneName(t->outgoing())},
                           {"to", sceneName(t->incoming())}};
    } else {
        d["transition"] = nullptr;
    }
    d["paused"] = e.isPaused();
    d["animating"] = e.isAnimating();
    d["frame"] = e.frameCount();
    d["globals"] = globalsJson(*src.state);
    d["store"] = storeJson(e.settings().values());
    d["storeError"] =
        e.settings().error().empty() ? nlohmann::json(nullptr) : nlohmann::json(e.settings().error());
    d["notice"] = e.notice().lines();
    d["caption"] = e.caption().text().empty() ? json(nullptr) : json(e.caption().text());
    // "store" shows the values held in memory and this one what is read back from the file, so a
    // value not yet written can show as a difference. Without a path nothing is read.
    d["storeFile"] = e.settings().path().empty() ? json::object() : storeJson(e.settings().readBack());
    // These defaults keep the shape the same for a host that records no sound, such as the test
    // page, which passes null.
    json audio = {{"music", nullptr}, {"musicPaused", false}, {"effects", json::array()}};
    if (src.audio) {
        audio["music"] = src.audio->music.empty() ? json(nullptr) : json(src.audio->music);
        audio["musicPaused"] = src.audio->musicPaused;
        // Taking the effects makes a dump consume them: a second dump straight after lists none.
        audio["effects"] = src.audio->takeEffects();
    }
    d["audio"] = std::move(audio);
    d["missing"] = e.missingAssets();
    d["focus"] = e.focus().node() ? json(e.focus().pictureName()) : json(nullptr);
    d["tree"] = scene ? nodeTree(scene) : json(nullptr);

    addPlayShortcuts(d, findByClass(scene, "GameLayer"));
    const df::Node* menu = findByClass(scene, "MainMenu");
    // The class name found by the search is what makes the unchecked cast to MainMenu valid.
    d["menuFish"] = menu ? menuFishOf(static_cast<const MainMenu*>(menu)) : json(nullptr);

    json quit = json::array();
    if (src.quitCodes)
        for (int code : *src.quitCodes)
            quit.push_back(code);
    d["quit"] = std::move(quit);
    d["exited"] = e.hasEnded();
    return d;
}

} // namespace sim
