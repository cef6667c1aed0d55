// The 2x pack (assets@2x): the same names as the 1x pack at twice the pixels, drawn by the engine
// at half their pixel size so every size stays in design units, and visibly sharper on a large
// window than the 1x pack stretched to it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/pack_choice.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/sprite.hpp"
#include "tests/support/test_support.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The manifest's lines without each file's size and digest (which differ between the packs).
std::vector<std::string> manifestLines(const std::string& pack) {
    std::ifstream in(pack + "/MANIFEST.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("file ", 0) == 0)
            line = line.substr(0, line.find(' ', 5));
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> packFiles(const std::string& pack, const std::string& suffix = "") {
    std::vector<std::string> out;
    for (const std::string& line : manifestLines(pack))
        if (line.rfind("file ", 0) == 0) {
            std::string f = line.substr(5);
            if (f.size() >= suffix.size() && f.compare(f.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(f);
        }
    return out;
}

std::vector<int> numbers(const std::string& s) {
    std::vector<int> out;
    std::string cur;
    for (char c : s + ",") {
        if ((c >= '0' && c <= '9') || c == '-')
            cur += c;
        else if (!cur.empty()) {
            out.push_back(std::stoi(cur));
            cur.clear();
        }
    }
    return out;
}

struct FrameSize {
    int srcW = 0, srcH = 0; // untrimmed
    int w = 0, h = 0;       // trimmed
};

struct AtlasInfo {
    bool ok = false;
    std::string texture;
    int sizeW = 0, sizeH = 0;
    std::map<std::string, FrameSize> frames;
};

AtlasInfo readAtlas(const std::string& path) {
    AtlasInfo a;
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str()))
        return a;
    pugi::xml_node top = doc.child("plist").child("dict");
    auto entries = [](pugi::xml_node dict) {
        std::map<std::string, pugi::xml_node> m;
        for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
            m[k.child_value()] = k.next_sibling();
        return m;
    };
    auto t = entries(top);
    if (!t.count("frames") || !t.count("metadata"))
        return a;
    auto meta = entries(t["metadata"]);
    a.texture = meta["textureFileName"].child_value();
    std::vector<int> size = numbers(meta["size"].child_value());
    if (size.size() == 2) {
        a.sizeW = size[0];
        a.sizeH = size[1];
    }
    for (auto& [name, node] : entries(t["frames"])) {
        auto f = entries(node);
        std::vector<int> src = numbers(f.count("sourceSize") ? f["sourceSize"].child_value()
                                                             : f["spriteSourceSize"].child_value());
        std::vector<int> rect =
            numbers(f.count("frame") ? f["frame"].child_value() : f["textureRect"].child_value());
        if (src.size() != 2 || rect.size() != 4)
            return a;
        a.frames[name] = {src[0], src[1], rect[2], rect[3]};
    }
    a.ok = true;
    return a;
}

struct Picture {
    int w = 0, h = 0;
    std::vector<float> luma; // 0..255, rows top to bottom
    float at(int x, int y) const { return luma[size_t(y) * size_t(w) + size_t(x)]; }
};

bool loadPicture(const std::string& path, Picture& out) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s)
        return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba)
        return false;
    out.w = rgba->w;
    out.h = rgba->h;
    out.luma.resize(size_t(out.w) * size_t(out.h));
    for (int y = 0; y < out.h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < out.w; ++x) {
            const uint8_t* p = row + x * 4;
            out.luma[size_t(y) * size_t(out.w) + size_t(x)] = 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
        }
    }
    SDL_FreeSurface(rgba);
    return true;
}

// Runs the driver on the 2x pack (1600 x 960 shots).
dftest::SimResult sim2x(const std::string& script) {
    return dftest::runSim(script, {"--pack", "2x", "--assets", dftest::assets2xDir()});
}

} // namespace

TEST(Pack2x, HoldsEveryNameOfThe1xPack) {
    const std::vector<std::string> one = manifestLines(dftest::assetsDir());
    const std::vector<std::string> two = manifestLines(dftest::assets2xDir());
    ASSERT_GT(one.size(), 600u);
    const std::set<std::string> twoSet(two.begin(), two.end());
    for (const std::string& line : one)
        EXPECT_TRUE(twoSet.count(line)) << "not in the 2x pack: " << line;
    EXPECT_EQ(one.size(), two.size()) << "the 2x pack holds names the 1x pack does not";
    for (const std::string& f : packFiles(dftest::assets2xDir()))
        EXPECT_TRUE(fs::is_regular_file(dftest::assets2xDir() + "/" + f)) << "listed but not written: " << f;
}

// Pictures have exactly twice the pixels; atlas frames twice the untrimmed size within a pixel
// (and the trimmed size within a pixel of twice the 1x one on each side), in textures whose
// size the plist states truly.
TEST(Pack2x, PicturesAndFramesAreTwiceTheSize) {
    const std::string one = dftest::assetsDir(), two = dftest::assets2xDir();
    std::set<std::string> atlasTextures;
    int frames = 0;
    for (const std::string& plist : packFiles(one, ".plist")) {
        SCOPED_TRACE(plist);
        AtlasInfo a = readAtlas(one + "/" + plist), b = readAtlas(two + "/" + plist);
        ASSERT_TRUE(a.ok && b.ok);
        const std::string folder = fs::path(plist).parent_path().string();
        const std::string texture = (folder.empty() ? "" : folder + "/") + b.texture;
        atlasTextures.insert(texture);
        if (texture.size() > 4 && texture.substr(texture.size() - 4) == ".png") {
            Picture t;
            ASSERT_TRUE(loadPicture(two + "/" + texture, t)) << texture;
            EXPECT_EQ(t.w, b.sizeW);
            EXPECT_EQ(t.h, b.sizeH);
        }
        ASSERT_EQ(a.frames.size(), b.frames.size());
        for (auto& [name, f1] : a.frames) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(b.frames.count(name));
            const FrameSize& f2 = b.frames.at(name);
            EXPECT_LE(std::abs(f2.srcW - 2 * f1.srcW), 1) << f2.srcW << " vs 1x " << f1.srcW;
            EXPECT_LE(std::abs(f2.srcH - 2 * f1.srcH), 1) << f2.srcH << " vs 1x " << f1.srcH;
            EXPECT_LE(std::abs(f2.w - 2 * f1.w), 4) << f2.w << " vs 1x " << f1.w;
            EXPECT_LE(std::abs(f2.h - 2 * f1.h), 4) << f2.h << " vs 1x " << f1.h;
            ++frames;
        }
    }
    EXPECT_GT(frames, 300);
    int pictures = 0;
    for (const std::string& f : packFiles(one)) {
        const bool picture =
            f.size() > 4 && (f.substr(f.size() - 4) == ".png" || f.substr(f.size() - 4) == ".jpg");
        if (!picture || atlasTextures.count(f))
            continue;
        SCOPED_TRACE(f);
        Picture p1, p2;
        ASSERT_TRUE(loadPicture(one + "/" + f, p1));
        ASSERT_TRUE(loadPicture(two + "/" + f, p2));
        EXPECT_EQ(p2.w, 2 * p1.w);
        EXPECT_EQ(p2.h, 2 * p1.h);
        ++pictures;
    }
    EXPECT_GT(pictures, 50);
}

namespace {

class Pack2xEngine : public dftest::DrawingFixture {
  protected:
    std::string assetRoot() override { return dftest::assets2xDir(); }
    int surfaceWidth() const override { return 1600; }
    int surfaceHeight() const override { return 960; }
    float contentScale() const override { return 2; }
};

} // namespace

// Through the engine, every frame and picture of the 2x pack has the size of its 1x twin in
// design units, so the game's layout does not move.
TEST_F(Pack2xEngine, FramesAndPicturesKeepTheir1xSizesInDesignUnits) {
    int frames = 0;
    for (const std::string& plist : packFiles(dftest::assetsDir(), ".plist")) {
        SCOPED_TRACE(plist);
        AtlasInfo a = readAtlas(dftest::assetsDir() + "/" + plist);
        ASSERT_TRUE(a.ok);
        ASSERT_TRUE(sm().frameCache().addFramesFromFile(plist));
        for (auto& [name, f] : a.frames) {
            SCOPED_TRACE(name);
            df::Sprite* s = df::Sprite::createWithFrameName(name);
            ASSERT_NE(s, nullptr);
            EXPECT_NEAR(s->contentSize().width, float(f.srcW), 0.5f);
            EXPECT_NEAR(s->contentSize().height, float(f.srcH), 0.5f);
            EXPECT_NEAR(s->textureRect().size.width, float(f.w), 2.0f);
            EXPECT_NEAR(s->textureRect().size.height, float(f.h), 2.0f);
            ++frames;
        }
    }
    EXPECT_GT(frames, 300);
    for (const char* file : {"bg.jpg", "bg1.jpg", "mainmenu/about.png", "gamemenu/uiPause0.png"}) {
        SCOPED_TRACE(file);
        Picture p1;
        ASSERT_TRUE(loadPicture(dftest::assetsDir() + "/" + file, p1));
        df::Sprite* s = df::Sprite::create(file);
        EXPECT_EQ(s->contentSize(), df::Size(float(p1.w), float(p1.h)));
        ASSERT_NE(s->texture(), nullptr);
        EXPECT_EQ(s->texture()->pixelWidth(), 2 * p1.w);
    }
    EXPECT_TRUE(missing().empty()) << *missing().begin();
}

// Every screen by name in both campaigns, play through the loading screen with its pause menu,
// and the level-end dialogs: nothing the game asks for is missing from the 2x pack. Each screen
// is drawn (a shot), so every picture it shows is decoded too.
TEST(Pack2x, EveryScreenFindsEveryPicture) {
    const std::string dir = dftest::makeTempDir();
    for (const char* campaign : {"0", "1"}) {
        SCOPED_TRACE(std::string("ShengHua ") + campaign);
        // A returning player: no tutorial holds the pause button.
        std::string script = std::string("set ShengHua ") + campaign +
                             "\nset BG_INDEX 3\nset level_count 12\nset level1_count 12\n";
        int shots = 0;
        auto shot = [&] {
            return "shot " + dir + "/s" + campaign + "-" + std::to_string(shots++) + ".png\n";
        };
        for (const char* cls : {"MainMenu", "XuanCaoZuoLayer", "XuanFishLayer", "XuanBGLayer",
                                "XuanGuanLayer", "Help1Layer", "AboutLayer"})
            script += std::string("run ") + cls + "\nframes 40\n" + shot() + "dump\n";
        script += "set level 12\nset Loading_type 1\nrun LoadingLayer\nframes 170\n" + shot() + "dump\n";
        script += "press gamemenu/uiPause0.png\nframes 30\n" + shot() + "dump\n";
        dftest::SimResult r = sim2x(script);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::vector<json> d = r.dumps();
        ASSERT_EQ(d.size(), 9u);
        EXPECT_EQ(d[7]["scene"], "GameLayer");
        EXPECT_FALSE(d[8]["dialogs"].empty()) << "the pause menu did not open";
        for (const json& j : d) {
            SCOPED_TRACE(j["scene"].dump());
            EXPECT_EQ(j["missing"], json::array()) << j["missing"].dump();
        }
        Picture p;
        ASSERT_TRUE(loadPicture(dir + "/s" + std::string(campaign) + "-0.png", p));
        EXPECT_EQ(p.w, 1600);
        EXPECT_EQ(p.h, 960);
    }
}

namespace {

// Mean squared Laplacian of the luminance over a rectangle (design units, origin top left, of a
// 1600 x 960 picture): how much of the picture's energy is in its finest detail.
double fineEnergy(const Picture& p, int x0, int y0, int x1, int y1) {
    double sum = 0;
    long n = 0;
    for (int y = std::max(1, 2 * y0); y < std::min(p.h - 1, 2 * y1); ++y)
        for (int x = std::max(1, 2 * x0); x < std::min(p.w - 1, 2 * x1); ++x) {
            const double l =
                4 * p.at(x, y) - p.at(x - 1, y) - p.at(x + 1, y) - p.at(x, y - 1) - p.at(x, y + 1);
            sum += l * l;
            ++n;
        }
    return n ? sum / double(n) : 0;
}

// Mean width in pixels of the steep edges along the rows of a rectangle: each run of pixels over
// which the luminance keeps climbing (or falling) by at least 60 in all is one edge.
double edgeWidth(const Picture& p, int x0, int y0, int x1, int y1) {
    double total = 0;
    long edges = 0;
    for (int y = 2 * y0; y < std::min(p.h, 2 * y1); ++y) {
        int x = 2 * x0;
        const int end = std::min(p.w - 1, 2 * x1);
        while (x < end) {
            const float d = p.at(x + 1, y) - p.at(x, y);
            if (std::fabs(d) < 4) {
                ++x;
                continue;
            }
            const int start = x;
            const float sign = d > 0 ? 1.f : -1.f;
            while (x < end && sign * (p.at(x + 1, y) - p.at(x, y)) >= 4)
                ++x;
            if (std::fabs(p.at(x, y) - p.at(start, y)) >= 60) {
                total += x - start;
                ++edges;
            }
        }
    }
    return edges ? total / double(edges) : 0;
}

// The 800 x 480 picture stretched to twice its size with linear filtering, as the launcher's
// renderer stretches the 1x pack on a large window.
Picture upscaleLinear(const Picture& p) {
    Picture out;
    out.w = 2 * p.w;
    out.h = 2 * p.h;
    out.luma.resize(size_t(out.w) * size_t(out.h));
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            const float sx = std::clamp((x + 0.5f) / 2 - 0.5f, 0.f, float(p.w - 1));
            const float sy = std::clamp((y + 0.5f) / 2 - 0.5f, 0.f, float(p.h - 1));
            const int x0 = int(sx), y0 = int(sy);
            const int x1 = std::min(x0 + 1, p.w - 1), y1 = std::min(y0 + 1, p.h - 1);
            const float fx = sx - float(x0), fy = sy - float(y0);
            const float top = p.at(x0, y0) * (1 - fx) + p.at(x1, y0) * fx;
            const float bottom = p.at(x0, y1) * (1 - fx) + p.at(x1, y1) * fx;
            out.luma[size_t(y) * size_t(out.w) + size_t(x)] = top * (1 - fy) + bottom * fy;
        }
    return out;
}

struct Region {
    const char* what;
    int x0, y0, x1, y1; // design units, origin top left
};

} // namespace

// The same frame of the main menu and of play, shot at 1600 x 960 with the 2x pack and at 800 x 480
// with the 1x pack, stretched to 1600 x 960 with linear filtering (as the launcher's renderer does):
// the text of the 2x shot has more fine detail and narrower edges. The figures go to the log.
TEST(Pack2x, TextIsSharperThanThe1xPackStretched) {
    const std::string dir = dftest::makeTempDir();
    struct Case {
        const char* name;
        const char* file;
        std::string script;
        std::vector<Region> regions;
    };
    const std::vector<Case> cases = {
        {"main menu",
         "menu",
         "run MainMenu\nframes 90\n",
         {{"title", 180, 130, 630, 200},
          {"campaign buttons", 160, 275, 640, 340},
          {"small buttons", 160, 370, 640, 420}}},
        {"play",
         "play",
         "set level_count 12\nset level 12\nset Loading_type 1\nrun LoadingLayer\nframes 170\n",
         {{"HUD texts", 70, 15, 650, 60}, {"skill counts", 740, 130, 800, 370}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string one = dir + "/" + c.file + "-1x.png", two = dir + "/" + c.file + "-2x.png";
        dftest::SimResult r1 = dftest::runSim(c.script + "shot " + one + "\n");
        ASSERT_EQ(r1.exitCode, 0) << r1.err;
        dftest::SimResult r2 = sim2x(c.script + "shot " + two + "\n");
        ASSERT_EQ(r2.exitCode, 0) << r2.err;
        Picture small, p2;
        ASSERT_TRUE(loadPicture(one, small));
        ASSERT_TRUE(loadPicture(two, p2));
        ASSERT_EQ(small.w, 800);
        const Picture p1 = upscaleLinear(small);
        ASSERT_EQ(p2.w, 1600);
        for (const Region& g : c.regions) {
            SCOPED_TRACE(g.what);
            const double e1 = fineEnergy(p1, g.x0, g.y0, g.x1, g.y1),
                         e2 = fineEnergy(p2, g.x0, g.y0, g.x1, g.y1);
            const double w1 = edgeWidth(p1, g.x0, g.y0, g.x1, g.y1),
                         w2 = edgeWidth(p2, g.x0, g.y0, g.x1, g.y1);
            std::printf("sharpness %s / %s: fine energy 1x stretched %.1f, 2x %.1f (ratio %.2f); edge width "
                        "1x stretched %.2f px, 2x %.2f px\n",
                        c.name, g.what, e1, e2, e1 > 0 ? e2 / e1 : 0.0, w1, w2);
            EXPECT_GT(e2, 3 * e1);
            EXPECT_LT(w2, 0.75 * w1);
        }
    }
}

// The launcher's choice: the 2x pack from 1.5 times the design size in both directions (a
// high-DPI window's drawable included), the 1x pack below it or when no 2x pack lies beside.
TEST(LauncherPack, ChoosesThe2xPackFromOneAndAHalfTimesTheDesignSize) {
    const std::string dir = dftest::makeTempDir();
    fs::create_directories(dir + "/assets");
    fs::create_directories(dir + "/assets@2x");
    std::ofstream(dir + "/assets@2x/MANIFEST.txt") << "file bg.jpg\n";
    fs::create_directories(dir + "/lonely");
    fs::create_directories(dir + "/cut@2x"); // a 2x pack cut short: no manifest
    fs::create_directories(dir + "/cut");
    struct Case {
        std::string pack;
        df::PackRequest request;
        int w, h;
        bool wants; // what a page that fetches its pack first would fetch
        std::string root;
        float scale;
    };
    const std::string a = dir + "/assets";
    const std::vector<Case> cases = {
        {a, df::PackRequest::Auto, 800, 480, false, a, 1},
        {a, df::PackRequest::Auto, 1199, 960, false, a, 1}, // just short of 1.5 x 800
        {a, df::PackRequest::Auto, 1200, 720, true, a + "@2x", 2},
        {a, df::PackRequest::Auto, 1600, 960, true, a + "@2x", 2}, // a high-DPI 800 x 480 window
        {a, df::PackRequest::Auto, 1920, 1080, true, a + "@2x", 2},
        {a, df::PackRequest::Auto, 2400, 600, false, a, 1}, // wide but short
        {a, df::PackRequest::Auto, 1024, 768, false, a, 1},
        {a, df::PackRequest::OneX, 3840, 2160, false, a, 1},
        {a, df::PackRequest::TwoX, 800, 480, true, a + "@2x", 2},
        {a + "/", df::PackRequest::Auto, 1600, 960, true, a + "@2x", 2},
        {dir + "/lonely", df::PackRequest::Auto, 1600, 960, true, dir + "/lonely", 1},
        {dir + "/lonely", df::PackRequest::TwoX, 1600, 960, true, dir + "/lonely", 1},
        {dir + "/cut", df::PackRequest::Auto, 1600, 960, true, dir + "/cut", 1},
        {a, df::PackRequest::Auto, 0, 0, false, a, 1}, // size unknown
        // Upright screens count by their larger side, as they would held sideways.
        {a, df::PackRequest::Auto, 720, 1200, true, a + "@2x", 2},
        {a, df::PackRequest::Auto, 1080, 2340, true, a + "@2x", 2}, // a phone at 3x in portrait
        {a, df::PackRequest::Auto, 393 * 2, 851 * 2, true, a + "@2x", 2},
        {a, df::PackRequest::Auto, 375 * 2, 667 * 2, true, a + "@2x", 2},
        {a, df::PackRequest::Auto, 480, 800, false, a, 1},
        {a, df::PackRequest::Auto, 719, 1200, false, a, 1}, // the short side just short of 1.5 x 480
        {a, df::PackRequest::Auto, 600, 2400, false, a, 1}, // tall but narrow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pack + " " + std::to_string(c.w) + "x" + std::to_string(c.h) + " request " +
                     std::to_string(int(c.request)));
        EXPECT_EQ(df::wants2xPack(c.request, c.w, c.h, 800, 480), c.wants);
        df::PackChoice got = df::choosePack(c.pack, c.request, c.w, c.h, 800, 480);
        EXPECT_EQ(got.root, c.root);
        EXPECT_EQ(got.contentScale, c.scale);
    }
}

// The launcher draws with the 2x pack when asked, and says so when there is none beside its pack.
TEST(LauncherPack, RunsWithThe2xPackAndSaysWhenThereIsNone) {
    const std::string dir = dftest::makeTempDir();
    fs::create_directory_symlink(dftest::assetsDir(), dir + "/alone");
    struct Case {
        std::string assets;
        bool saysNone;
    };
    for (const Case& c : {Case{dftest::assetsDir(), false}, Case{dir + "/alone", true}}) {
        SCOPED_TRACE(c.assets);
        const std::string shot = dir + "/shot.png";
        fs::remove(shot);
        auto r = dftest::runProgram(
            dftest::launcherPath(),
            {"--store", dir + "/store.txt", "--assets", c.assets, "--pack", "2x", "--frames", "30", "--shot",
             shot},
            {}, {"-DISPLAY", "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err.find("no 2x pack") != std::string::npos, c.saysNone) << r.err;
        EXPECT_EQ(r.err.find("missing or unreadable"), std::string::npos) << r.err;
        Picture p;
        EXPECT_TRUE(loadPicture(shot, p));
    }
}

// In a real window the launcher chooses the pack from the drawable size it gets: fullscreen on an
// X screen of 1600 x 960 it draws what it draws when asked for the 2x pack, on one of 1000 x 600
// (less than 1.5 times the design size) what it draws with the 1x pack. On either renderer: the
// window is made at the screen's size from the start, so OpenGL's does not first meet a window
// remade at the design size.
TEST(LauncherPack, AWindowOfAtLeastOneAndAHalfTimesTheDesignSizeDrawsWithThe2xPack) {
    const char* xvfbRun = "/usr/bin/xvfb-run";
    if (access(xvfbRun, X_OK) != 0)
        GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
    const std::string dir = dftest::makeTempDir();
    auto shot = [&](const std::string& screen, const char* pack, const char* renderer) {
        const std::string path = dir + "/" + screen + "-" + pack + "-" + renderer + ".png";
        std::vector<std::string> args = {"-a",
                                         "-s",
                                         "-screen 0 " + screen + "x24",
                                         dftest::launcherPath(),
                                         "--fullscreen",
                                         "--renderer",
                                         renderer,
                                         "--seed",
                                         "3",
                                         "--frames",
                                         "30",
                                         "--store",
                                         dir + "/" + screen + pack + ".txt",
                                         "--shot",
                                         path};
        if (std::string(pack) != "auto")
            args.insert(args.end(), {"--pack", pack});
        auto r =
            dftest::runProgram(xvfbRun, args, {}, {"-DISPLAY", "-WAYLAND_DISPLAY", "SDL_AUDIODRIVER=dummy"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err.find("would not open"), std::string::npos) << r.err;
        Picture p;
        EXPECT_TRUE(loadPicture(path, p)) << path;
        return p;
    };
    struct Case {
        const char* screen;
        int w, h;
        bool twoX;
        const char* renderer;
    };
    for (const Case& c :
         {Case{"1600x960", 1600, 960, true, "software"}, Case{"1000x600", 1000, 600, false, "software"},
          Case{"1600x960", 1600, 960, true, "opengl"}, Case{"1000x600", 1000, 600, false, "opengl"}}) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.renderer);
        const Picture chosen = shot(c.screen, "auto", c.renderer), oneX = shot(c.screen, "1x", c.renderer),
                      twoX = shot(c.screen, "2x", c.renderer);
        ASSERT_EQ(chosen.w, c.w);
        ASSERT_EQ(chosen.h, c.h);
        EXPECT_EQ(chosen.luma == twoX.luma, c.twoX);
        EXPECT_EQ(chosen.luma == oneX.luma, !c.twoX);
        EXPECT_NE(oneX.luma, twoX.luma) << "the two packs draw alike: the comparison shows nothing";
    }
}
