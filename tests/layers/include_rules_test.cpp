// The layering of the tree, held against every include in it. The build's include roots already
// stop most forbidden includes; this also catches the ones a root cannot see: a path that climbs
// out of its folder ("../../src/..."), SDL reached through a system path (<SDL2/SDL.h>), and which
// of the SDL backend's headers the headless backend uses.
#include "tests/support/test_support.hpp"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
    const char* folder;              // relative to the source tree, with a trailing slash
    std::vector<const char*> mayUse; // folders (or single headers) it may include from
    bool maySeeSdl;                  // may include SDL's own headers
};

// Programs (launcher, tools, tests, benchmarks, the JNI shim) stand above every layer and may use
// any of them; of those only the launcher and the code that exercises the SDL backend use SDL.
const std::vector<Layer> kLayers = {
    {"engine/core/", {"engine/core/"}, false},
    {"engine/sdl/", {"engine/core/", "engine/sdl/"}, true},
    // Software drawing for shots, and decoding sounds as the launcher does, are all the headless
    // backend takes from SDL.
    {"engine/headless/",
     {"engine/core/", "engine/headless/", "engine/sdl/sdl_renderer.hpp", "engine/sdl/sdl_media_loader.hpp",
      "engine/sdl/sdl_audio.hpp"},
     false},
    // The game's layers, bottom up: the state; the widgets, the sound and the fish on it; the
    // narrow interfaces the screens are given (the host, the screen opener) and the replays on
    // those; play and the menus, each apart from the other, which open each other's screens only
    // through the opener; the application root, the one folder that knows every screen. The state
    // knows no screen, no sound and no widget.
    {"src/state/", {"engine/core/", "src/state/"}, false},
    {"src/widgets/", {"engine/core/", "src/state/", "src/widgets/"}, false},
    {"src/audio/", {"engine/core/", "src/state/", "src/audio/"}, false},
    {"src/fish/", {"engine/core/", "src/state/", "src/fish/"}, false},
    {"src/host/", {"engine/core/", "src/state/", "src/host/"}, false},
    {"src/replay/", {"engine/core/", "src/state/", "src/host/", "src/replay/"}, false},
    {"src/play/",
     {"engine/core/", "src/state/", "src/host/", "src/replay/", "src/audio/", "src/widgets/", "src/fish/",
      "src/play/"},
     false},
    {"src/menus/",
     {"engine/core/", "src/state/", "src/host/", "src/replay/", "src/audio/", "src/widgets/", "src/fish/",
      "src/menus/"},
     false},
    {"src/app/", {"engine/core/", "src/"}, false},
    {"platform/", {"engine/", "src/", "platform/"}, true},
    // The test page's hook is built into the page and runs its scripts on the page's own game.
    {"tools/page_hook/", {"engine/", "src/", "tools/", "platform/web/page_app.hpp"}, false},
    {"tools/", {"engine/", "src/", "tools/"}, false},
    // The driver's dump is checked field by field in a test program of its own.
    {"tests/", {"engine/", "src/", "tests/", "tools/script/dump.hpp"}, true},
    {"bench/", {"engine/", "src/", "bench/"}, true},
    {"fuzz/", {"engine/", "src/", "tools/", "fuzz/"}, false},
    {"java/native/", {"engine/", "src/", "java/native/"}, false},
};

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

const Layer* layerOf(const std::string& relPath) {
    for (const Layer& layer : kLayers)
        if (startsWith(relPath, layer.folder))
            return &layer;
    return nullptr;
}

struct Include {
    std::string name;
    bool quoted;
    int line;
};

std::vector<Include> includesOf(const fs::path& file) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    std::ifstream in(file);
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        std::smatch m;
        if (std::regex_search(text, m, kInclude))
            found.push_back({m[2], m[1] == "\"", line});
    }
    return found;
}

bool isSdlHeader(const std::string& name) {
    return startsWith(name, "SDL") || startsWith(name, "SDL2/");
}

// The tree-relative path a quoted include reaches (beside the file first, then from the root), or
// empty when it names no file of the tree (a generated or system header).
std::string resolve(const fs::path& root, const fs::path& file, const std::string& name) {
    for (const fs::path& base : {file.parent_path(), root}) {
        fs::path candidate = (base / name).lexically_normal();
        if (fs::exists(candidate))
            return candidate.lexically_relative(root).generic_string();
    }
    return {};
}

// Every include in the tree that breaks its layer's rule, one line each.
std::vector<std::string> violations(const fs::path& root) {
    std::vector<std::string> found;
    for (const Layer& layer : kLayers) {
        if (!fs::exists(root / layer.folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / layer.folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".h" && ext != ".c"))
                continue;
            const std::string rel = entry.path().lexically_relative(root).generic_string();
            const Layer* own = layerOf(rel);
            if (own != &layer) // a folder of its own, walked on its own
                continue;
            for (const Include& inc : includesOf(entry.path())) {
                const std::string where = rel + ":" + std::to_string(inc.line) + ": ";
                if (isSdlHeader(inc.name) && !own->maySeeSdl) {
                    found.push_back(where + "SDL header <" + inc.name + "> outside the SDL backend");
                    continue;
                }
                if (!inc.quoted)
                    continue;
                const std::string target = resolve(root, entry.path(), inc.name);
                if (target.empty())
                    continue;
                bool allowed = false;
                for (const char* use : own->mayUse)
                    allowed = allowed || startsWith(target, use);
                if (!allowed)
                    found.push_back(where + "\"" + inc.name + "\" reaches " + target + ", above " +
                                    own->folder);
            }
        }
    }
    return found;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

TEST(IncludeRules, TheTreeKeepsItsLayers) {
    const fs::path root = dftest::sourceDir();
    ASSERT_TRUE(fs::exists(root / "engine/core/node.hpp")) << root;
    const std::vector<std::string> found = violations(root);
    EXPECT_TRUE(found.empty()) << joined(found);
}

// The checker itself, on a small tree with one include of each kind, so a rule that stopped
// matching would show here rather than pass quietly.
TEST(IncludeRules, EachKindOfForbiddenIncludeIsFound) {
    const fs::path root = dftest::makeTempDir();
    auto write = [&](const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    };
    write("engine/core/node.hpp", "#pragma once\n");
    write("engine/sdl/sdl_renderer.hpp", "#pragma once\n");
    write("engine/sdl/sdl_input.hpp", "#pragma once\n");
    write("engine/headless/headless_backend.hpp", "#pragma once\n");
    write("src/app/globals.hpp", "#pragma once\n#include \"engine/core/node.hpp\"\n");
    write("src/state/game_state.hpp", "#pragma once\n#include \"engine/core/node.hpp\"\n");
    write("src/host/screen_opener.hpp", "#pragma once\n#include \"src/state/game_state.hpp\"\n");
    write("src/replay/replay_session.hpp", "#pragma once\n#include \"src/host/screen_opener.hpp\"\n");
    write("src/play/game_layer.hpp", "#pragma once\n#include \"src/host/screen_opener.hpp\"\n#include "
                                     "\"src/replay/replay_session.hpp\"\n");
    write("src/menus/main_menu.hpp", "#pragma once\n#include \"src/host/screen_opener.hpp\"\n#include "
                                     "\"src/replay/replay_session.hpp\"\n");
    write("src/audio/game_sound.hpp", "#pragma once\n#include \"src/state/game_state.hpp\"\n");
    write("src/app/scene_registry.cpp",
          "#include \"src/play/game_layer.hpp\"\n#include \"src/menus/main_menu.hpp\"\n");
    write("engine/sdl/sdl_renderer.cpp", "#include \"engine/sdl/sdl_renderer.hpp\"\n#include <SDL.h>\n");
    write("engine/headless/headless_backend.cpp",
          "#include \"engine/headless/headless_backend.hpp\"\n#include \"engine/sdl/sdl_renderer.hpp\"\n");
    write("platform/desktop/main.cpp", "#include <SDL.h>\n#include \"src/app/globals.hpp\"\n");
    EXPECT_TRUE(violations(root).empty()) << joined(violations(root));

    struct Case {
        const char* file;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"engine/core/a.cpp", "#include \"src/app/globals.hpp\"\n", "reaches src/app/globals.hpp"},
        {"engine/core/b.cpp", "  #  include \"../../src/app/globals.hpp\"\n", "reaches src/app/globals.hpp"},
        {"engine/core/c.cpp", "#include \"engine/sdl/sdl_renderer.hpp\"\n",
         "reaches engine/sdl/sdl_renderer.hpp"},
        {"engine/core/d.cpp", "#include <SDL2/SDL.h>\n", "SDL header <SDL2/SDL.h>"},
        {"engine/headless/e.cpp", "#include \"engine/sdl/sdl_input.hpp\"\n",
         "reaches engine/sdl/sdl_input.hpp"},
        {"engine/sdl/f.cpp", "#include \"engine/headless/headless_backend.hpp\"\n",
         "reaches engine/headless"},
        {"src/play/g.cpp", "#include <SDL.h>\n", "SDL header <SDL.h>"},
        {"src/play/h.cpp", "#include \"engine/headless/headless_backend.hpp\"\n", "reaches engine/headless"},
        {"tools/sim/i.cpp", "#include <SDL_image.h>\n", "SDL header <SDL_image.h>"},
        {"src/menus/j.cpp", "#include \"src/play/game_layer.hpp\"\n", "reaches src/play/game_layer.hpp"},
        {"src/play/k.cpp", "#include \"../menus/main_menu.hpp\"\n", "reaches src/menus/main_menu.hpp"},
        {"src/state/l.cpp", "#include \"src/menus/main_menu.hpp\"\n", "reaches src/menus/main_menu.hpp"},
        {"src/state/m.cpp", "#include \"src/app/globals.hpp\"\n", "reaches src/app/globals.hpp"},
        {"src/widgets/n.cpp", "#include \"src/play/game_layer.hpp\"\n", "reaches src/play/game_layer.hpp"},
        {"src/audio/o.cpp", "#include \"src/menus/main_menu.hpp\"\n", "reaches src/menus/main_menu.hpp"},
        {"src/fish/p.cpp", "#include \"src/app/globals.hpp\"\n", "reaches src/app/globals.hpp"},
        {"src/widgets/q.cpp", "#include \"src/audio/game_sound.hpp\"\n", "reaches src/audio/game_sound.hpp"},
        {"engine/core/r.cpp", "#include \"src/state/game_state.hpp\"\n", "reaches src/state/game_state.hpp"},
        {"src/play/s.cpp", "#include \"src/app/globals.hpp\"\n", "reaches src/app/globals.hpp"},
        {"src/menus/t.cpp", "#include \"src/app/globals.hpp\"\n", "reaches src/app/globals.hpp"},
        {"src/menus/u.cpp", "#include \"../app/globals.hpp\"\n", "reaches src/app/globals.hpp"},
        {"src/replay/v.cpp", "#include \"src/play/game_layer.hpp\"\n", "reaches src/play/game_layer.hpp"},
        {"src/replay/w.cpp", "#include \"src/app/globals.hpp\"\n", "reaches src/app/globals.hpp"},
        {"src/host/x.cpp", "#include \"src/replay/replay_session.hpp\"\n",
         "reaches src/replay/replay_session.hpp"},
        {"src/host/y.cpp", "#include \"src/menus/main_menu.hpp\"\n", "reaches src/menus/main_menu.hpp"},
        {"src/widgets/z.cpp", "#include \"src/host/screen_opener.hpp\"\n",
         "reaches src/host/screen_opener.hpp"},
        {"src/state/za.cpp", "#include \"src/host/screen_opener.hpp\"\n",
         "reaches src/host/screen_opener.hpp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write(c.file, c.text);
        const std::vector<std::string> found = violations(root);
        ASSERT_EQ(found.size(), 1u) << joined(found);
        EXPECT_NE(found[0].find(std::string(c.file) + ":1: "), std::string::npos) << found[0];
        EXPECT_NE(found[0].find(c.expected), std::string::npos) << found[0];
        fs::remove(root / c.file);
    }
}

} // namespace
