/*
 * Loads texture atlases written as XML property lists and serves their pictures by name to
 * sprites. An atlas passes through three forms: the text of the file, a tree of PlistValue, and
 * one SpriteFrame per usable entry, stored under its name and its aliases. The frame table and the
 * set of loaded atlases change only once the document has been accepted and its texture loaded, so
 * a refused atlas leaves both as they were. After that point a damaged frame is dropped alone.
 */
#include "engine/core/sprite_frame_cache.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/utf8_path.hpp"
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <vector>

namespace df {

namespace {

// --- A small property-list value model ---

struct PlistValue {
    // Decides which one of the fields below holds the value; the others keep their defaults.
    enum Kind { None, String, Number, Bool, Dict, Array } kind = None;
    std::string str;
    double num = 0;
    bool flag = false;
    std::map<std::string, PlistValue> dict;
    std::vector<PlistValue> array;

    // Gives nullptr on anything but a dictionary, so callers need not check the kind first. The
    // pointer leads into this value's own map and is valid only while the tree lives.
    const PlistValue* get(const std::string& key) const {
        if (kind != Dict)
            return nullptr;
        auto it = dict.find(key);
        return it == dict.end() ? nullptr : &it->second;
    }
};

// Bounds the recursion of parseValue, so a deeply nested file cannot exhaust the stack. The root
// is depth 0; a value 33 levels down is refused.
constexpr int kMaxDepth = 32;

// Converts one element and, by recursion, what it contains. On false, `out` may already have its
// kind set, so callers must discard it.
bool parseValue(const pugi::xml_node& n, PlistValue& out, int depth) {
    if (depth > kMaxDepth)
        return false;
    const std::string name = n.name();
    if (name == "string" || name == "date" || name == "data") {
        out.kind = PlistValue::String;
        out.str = n.child_value();
        return true;
    }
    if (name == "integer" || name == "real") {
        out.kind = PlistValue::Number;
        const char* text = n.child_value();
        char* end = nullptr;
        out.num = std::strtod(text, &end);
        // No digits, an overflow, inf and nan are refused, but text after the number is ignored:
        // "12px" reads as 12.
        return end != text && std::isfinite(out.num);
    }
    if (name == "true" || name == "false") {
        out.kind = PlistValue::Bool;
        out.flag = name == "true";
        return true;
    }
    if (name == "dict") {
        out.kind = PlistValue::Dict;
        std::string key;
        // Kept apart from `key` because an empty key is still a key.
        bool haveKey = false;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element)
                continue;
            if (std::string(c.name()) == "key") {
                key = c.child_value();
                haveKey = true;
                continue;
            }
            // A value without a key means the pairing is lost, so the whole dictionary is refused.
            if (!haveKey)
                return false;
            // With a repeated key the last value that parses wins.
            PlistValue v;
            // A damaged entry is dropped on its own; its neighbours stay.
            if (parseValue(c, v, depth + 1))
                out.dict[key] = std::move(v);
            // Cleared even after a damaged value; otherwise the next value would be filed under
            // this key.
            haveKey = false;
        }
        return true;
    }
    if (name == "array") {
        out.kind = PlistValue::Array;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element)
                continue;
            PlistValue v;
            // A damaged element is left out, so those after it move down one index.
            if (parseValue(c, v, depth + 1))
                out.array.push_back(std::move(v));
        }
        return true;
    }
    return false;
}

// Reads every number of a "{{x,y},{w,h}}" or "{x,y}" string; exactly `count` finite ones.
bool parseNumbers(const std::string& s, int count, float* out) {
    // Braces, commas and blanks all count as mere separators, so nesting is not checked: "1 2 3 4"
    // reads the same as "{{1,2},{3,4}}".
    int found = 0;
    const char* p = s.c_str();
    while (*p) {
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
            ++p;
            continue;
        }
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        // Whole numbers up to this limit convert to float exactly.
        if (end == p || !std::isfinite(v) || std::fabs(v) > 1e7)
            return false;
        // Tested before the write, so a fifth number in a rectangle never runs past the caller's
        // array.
        if (found >= count)
            return false;
        out[found++] = float(v);
        p = end;
    }
    return found == count;
}

// Like the two readers below, leaves its output untouched on failure, parsing into a local array
// first.
bool readRect(const PlistValue* v, Rect& r) {
    float n[4];
    if (!v || v->kind != PlistValue::String || !parseNumbers(v->str, 4, n))
        return false;
    r = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool readPoint(const PlistValue* v, Point& p) {
    float n[2];
    if (!v || v->kind != PlistValue::String || !parseNumbers(v->str, 2, n))
        return false;
    p = Point(n[0], n[1]);
    return true;
}

bool readSize(const PlistValue* v, Size& s) {
    float n[2];
    if (!v || v->kind != PlistValue::String || !parseNumbers(v->str, 2, n))
        return false;
    s = Size(n[0], n[1]);
    return true;
}

// Text is not interpreted: a string "true" gives the fallback, while any nonzero number counts as
// true.
bool readBool(const PlistValue* v, bool fallback) {
    if (!v)
        return fallback;
    if (v->kind == PlistValue::Bool)
        return v->flag;
    if (v->kind == PlistValue::Number)
        return v->num != 0;
    return fallback;
}

// Keeps the trailing slash so a file name can be appended directly: "ui/menu.plist" gives "ui/",
// "menu.plist" gives "".
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

struct ParsedFrame {
    Rect rect;
    bool rotated = false;
    Point offset;
    Size original;
    std::vector<std::string> aliases;
};

// Only the rectangle is required: a missing offset becomes zero, a missing source size means
// untrimmed, a missing turn means upright. False when the rectangle is unreadable or does not fit
// the texture.
bool parseFrame(const PlistValue& d, int format, const Texture& tex, ParsedFrame& f) {
    if (d.kind != PlistValue::Dict)
        return false;
    if (format == 3) {
        if (!readRect(d.get("textureRect"), f.rect))
            return false;
        if (!readPoint(d.get("spriteOffset"), f.offset))
            f.offset = Point();
        f.rotated = readBool(d.get("textureRotated"), false);
        if (!readSize(d.get("spriteSourceSize"), f.original))
            f.original = f.rect.size;
        if (const PlistValue* a = d.get("aliases"); a && a->kind == PlistValue::Array) {
            for (const PlistValue& alias : a->array) {
                if (alias.kind == PlistValue::String && !alias.str.empty())
                    f.aliases.push_back(alias.str);
            }
        }
    } else {
        if (!readRect(d.get("frame"), f.rect))
            return false;
        if (!readPoint(d.get("offset"), f.offset))
            f.offset = Point();
        f.rotated = readBool(d.get("rotated"), false);
        if (!readSize(d.get("sourceSize"), f.original))
            f.original = f.rect.size;
    }
    // The plist counts pixels of its texture; frames are kept in design units.
    if (const float k = tex.scale(); k != 1) {
        // With a scale of 2, a 100 x 40 pixel picture becomes 50 x 20. This has to come before the
        // bounds check below, because the texture's width and height are in design units too.
        f.rect =
            Rect(f.rect.origin.x / k, f.rect.origin.y / k, f.rect.size.width / k, f.rect.size.height / k);
        f.offset = Point(f.offset.x / k, f.offset.y / k);
        f.original = Size(f.original.width / k, f.original.height / k);
    }
    const Rect& r = f.rect;
    if (r.origin.x < 0 || r.origin.y < 0 || r.size.width <= 0 || r.size.height <= 0)
        return false;
    // A trimmed picture cannot be larger than the untrimmed one it was cut from.
    if (f.original.width < r.size.width || f.original.height < r.size.height)
        return false;
    // Stored size in the texture: a rotated frame occupies height x width pixels.
    const float storedW = f.rotated ? r.size.height : r.size.width;
    // For example, a rotated 30 x 50 frame at x = 90 reaches 140 and is refused in a texture 128
    // wide, though 90 + 30 would fit. Touching the edge exactly is allowed.
    const float storedH = f.rotated ? r.size.width : r.size.height;
    if (r.origin.x + storedW > tex.width() || r.origin.y + storedH > tex.height())
        return false;
    return true;
}

} // namespace

// Long as one walk through an atlas from file to frames, each step refusing a damaged atlas with its
// own message to the player's list of missing files; the steps share the parsed document.
bool SpriteFrameCache::addFramesFromFile(const std::string& plistName) {
    // Only successes are remembered, so a failed atlas is read again at the next request.
    if (m_loadedFiles.count(plistName))
        return true;
    SceneManager& sm = SceneManager::instance();
    const std::string path = sm.assetPath(plistName);
    std::string text;
    {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(pathFromUtf8(path), ec)) {
            sm.recordMissing(plistName, "no such file");
            return false;
        }
        const auto size = std::filesystem::file_size(pathFromUtf8(path), ec);
        if (ec || size > kMaxAtlasBytes) {
            sm.recordMissing(plistName,
                             "damaged atlas: larger than " + std::to_string(kMaxAtlasBytes >> 20) + " MiB");
            return false;
        }
        if (std::string why = sm.packDamage(path); !why.empty()) {
            sm.recordMissing(plistName, "damaged atlas: " + why);
            return false;
        }
        std::ifstream in(pathFromUtf8(path), std::ios::binary);
        text.resize(std::size_t(size));
        in.read(text.data(), std::streamsize(text.size()));
        // Keeps just the bytes that arrived, should the read end short of the size asked for
        // earlier.
        text.resize(std::size_t(in.gcount()));
    }
    if (std::string why = sm.packDamage(path, text.data(), text.size()); !why.empty()) {
        sm.recordMissing(plistName, "damaged atlas: " + why);
        return false;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        sm.recordMissing(plistName, std::string("damaged atlas: ") + parsed.description());
        return false;
    }
    pugi::xml_node root = doc.child("plist").first_child();
    while (root && root.type() != pugi::node_element)
        root = root.next_sibling();
    // Owns the whole tree; `frames`, `meta` and the loop's values point into it, so it must
    // outlive them.
    PlistValue top;
    if (!root || !parseValue(root, top, 0) || top.kind != PlistValue::Dict) {
        sm.recordMissing(plistName, "damaged atlas: not a property list dictionary");
        return false;
    }
    const PlistValue* frames = top.get("frames");
    const PlistValue* meta = top.get("metadata");
    if (!frames || frames->kind != PlistValue::Dict) {
        sm.recordMissing(plistName, "damaged atlas: no frames");
        return false;
    }
    int format = 0;
    if (meta) {
        // Compared as a number first: converting an outside value such as 1e73 to int is undefined.
        if (const PlistValue* f = meta->get("format"); f && f->kind == PlistValue::Number)
            format = f->num == 2 ? 2 : f->num == 3 ? 3 : 0;
    }
    // Also catches absent metadata, which leaves the format at 0. Past this check `meta` is
    // therefore not null, and the texture lookup below relies on that.
    if (format != 2 && format != 3) {
        sm.recordMissing(plistName, "damaged atlas: its format is not 2 or 3");
        return false;
    }
    std::string textureFile;
    for (const char* key : {"textureFileName", "realTextureFileName"}) {
        if (const PlistValue* t = meta->get(key); t && t->kind == PlistValue::String && !t->str.empty()) {
            textureFile = t->str;
            break;
        }
    }
    if (textureFile.empty()) {
        // The packers' convention: the texture is named like the atlas.
        textureFile = plistName.substr(0, plistName.find_last_of('.')) + ".png";
    } else {
        // The name is relative to the atlas: "ui/menu.plist" naming "menu.png" loads
        // "ui/menu.png".
        textureFile = folderOf(plistName) + textureFile;
    }
    // Needed before any frame is parsed, since parseFrame takes the scale and bounds from it.
    Texture* tex = sm.textures().load(textureFile);
    if (!tex)
        return false; // recorded as missing by the texture cache

    for (const auto& [name, value] : frames->dict) {
        ParsedFrame f;
        if (!parseFrame(value, format, *tex, f))
            continue;
        // Aliases share this one object, which carries the main name.
        SpriteFrame* frame = SpriteFrame::create(tex, f.rect, f.rotated, f.offset, f.original, name);
        addFrame(name, frame);
        for (const std::string& alias : f.aliases)
            addFrame(alias, frame);
    }
    m_loadedFiles.insert(plistName);
    return true;
}

// The cache keeps its own reference; a caller that stores the frame needs a Ref of its own, as
// Sprite has.
SpriteFrame* SpriteFrameCache::frame(const std::string& name) {
    auto it = m_frames.find(name);
    if (it == m_frames.end()) {
        SceneManager::instance().recordMissing(name, "no such frame in the loaded atlases");
        return nullptr;
    }
    return it->second.get();
}

// Aliases are included, and the names come out sorted because the table is a std::map.
std::vector<std::string> SpriteFrameCache::frameNames() const {
    std::vector<std::string> names;
    names.reserve(m_frames.size());
    for (const auto& [name, frame] : m_frames)
        names.push_back(name);
    return names;
}

// Unlike frame(), records nothing when the name is absent, so it suits mere probing.
bool SpriteFrameCache::hasFrame(const std::string& name) const {
    return m_frames.count(name) != 0;
}

// A name already present is replaced, so the atlas loaded last wins.
void SpriteFrameCache::addFrame(const std::string& name, SpriteFrame* frame) {
    if (frame)
        m_frames[name] = frame;
}

// The swap empties the table before any frame is released, which happens when `old` goes out of
// scope. The loaded files must be forgotten too, or addFramesFromFile would report success without
// bringing the frames back.
void SpriteFrameCache::removeAll() {
    std::map<std::string, Ref<SpriteFrame>> old;
    old.swap(m_frames);
    m_loadedFiles.clear();
}

} // namespace df
