// The generated asset pack: complete, well-formed, the sizes the screens need, repeatable,
// and every atlas frame drawn by the engine shows the picture it was made from.
// Over 600 lines on purpose: every check here reads the pack through the same readers (manifest,
// plists, pvr.ccz, pictures, sounds) defined at its top; split, they would need a header of their own.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/layer.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/sprite.hpp"
#include "tests/support/test_support.hpp"

namespace fs = std::filesystem;

namespace {

std::string pack() {
    return dftest::assetsDir();
}

// A file that cannot be opened gives an empty vector instead of an error; the PVR and MP3 readers
// below turn that away as a bad file.
std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Blank lines are dropped, so the callers that split a line into words do not meet an empty one.
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

struct Manifest {
    std::set<std::string> files;
    std::map<std::string, std::set<std::string>> frames; // plist -> frame names
};

const Manifest& manifest() {
    // The manifest is parsed on the first call and kept for the whole run, so the tests share one
    // object and references into it stay valid.
    static Manifest m = [] {
        Manifest out;
        // A line is either "file <path>" or "frame <plist> <frame name>", split at white space, so
        // names must not contain spaces. A file line leaves b empty, and a line of another kind is
        // passed over.
        for (const std::string& line : readLines(pack() + "/MANIFEST.txt")) {
            std::istringstream in(line);
            std::string kind, a, b;
            in >> kind >> a >> b;
            if (kind == "file")
                out.files.insert(a);
            else if (kind == "frame")
                out.frames[a].insert(b);
        }
        return out;
    }();
    return m;
}

// '*' matches any run of characters.
bool globMatch(const std::string& pattern, const std::string& text) {
    // The first star is the wildcard; a second one would be matched as an ordinary character.
    size_t star = pattern.find('*');
    if (star == std::string::npos)
        return pattern == text;
    std::string pre = pattern.substr(0, star), post = pattern.substr(star + 1);
    // The length check keeps the two ends from overlapping: "ab*ba" must not match "aba", although
    // that text starts with "ab" and ends with "ba".
    return text.size() >= pre.size() + post.size() && text.compare(0, pre.size(), pre) == 0 &&
           text.compare(text.size() - post.size(), post.size(), post) == 0;
}

// --- Atlas property lists ---

struct FrameInfo {
    // x and y are the corner in the texture; w and h are the trimmed size before rotation, so a
    // rotated frame covers h across and w down.
    int x = 0, y = 0, w = 0, h = 0;
    bool rotated = false;
    // The offset runs from the centre of the untrimmed box to the centre of the trimmed picture,
    // with y up; srcW and srcH are the untrimmed size.
    int ox = 0, oy = 0, srcW = 0, srcH = 0;
    bool hasColorRect = false;
    // This is the top left corner of the trimmed picture inside the untrimmed box, with y down; it
    // is filled for format 2 alone.
    int cx = 0, cy = 0;
};

struct Atlas {
    // It turns true after the last frame has been read, so an atlas given up half way still says
    // false, whatever frames it already holds.
    bool ok = false;
    int format = 0;
    std::string texture;
    int sizeW = 0, sizeH = 0;
    std::map<std::string, FrameInfo> frames;
};

std::vector<int> numbers(const std::string& s) {
    std::vector<int> out;
    std::string cur;
    // The added comma ends a number that stands last in the text. "{{10,20},{30,40}}" gives 10,
    // 20, 30, 40. A decimal point ends a number as well, so "1.5" gives two values and the
    // callers' count checks fail.
    for (char c : s + ",") {
        if (c == '-' || (c >= '0' && c <= '9'))
            cur += c;
        else if (!cur.empty()) {
            out.push_back(std::atoi(cur.c_str()));
            cur.clear();
        }
    }
    return out;
}

std::map<std::string, pugi::xml_node> dictEntries(pugi::xml_node dict) {
    std::map<std::string, pugi::xml_node> out;
    // In a property list dict the keys and values are alternating siblings: the element after a
    // key is its value, and asking for the next "key" steps over it. A null node gives an empty
    // map.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
        out[key.text().get()] = key.next_sibling();
    return out;
}

Atlas readAtlas(const std::string& path) {
    Atlas a;
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str()))
        return a;
    auto top = dictEntries(doc.child("plist").child("dict"));
    if (!top.count("frames") || !top.count("metadata"))
        return a;
    auto meta = dictEntries(top["metadata"]);
    // The format number decides which key names the frames use below: 2 has one set, and anything
    // else is read with the names of format 3.
    a.format = meta["format"].text().as_int();
    a.texture = meta["textureFileName"].text().get();
    auto size = numbers(meta["size"].text().get());
    // A size that is not two numbers leaves 0 x 0, which then fails against the real texture size.
    if (size.size() == 2)
        a.sizeW = size[0], a.sizeH = size[1];
    for (auto& [name, node] : dictEntries(top["frames"])) {
        auto e = dictEntries(node);
        FrameInfo f;
        // A missing key makes operator[] insert a null node, whose text is empty, so no numbers
        // come out and the count check below rejects the atlas.
        auto rect = numbers(e[a.format == 2 ? "frame" : "textureRect"].text().get());
        auto off = numbers(e[a.format == 2 ? "offset" : "spriteOffset"].text().get());
        auto src = numbers(e[a.format == 2 ? "sourceSize" : "spriteSourceSize"].text().get());
        if (rect.size() != 4 || off.size() != 2 || src.size() != 2)
            return a;
        f.x = rect[0], f.y = rect[1], f.w = rect[2], f.h = rect[3];
        f.ox = off[0], f.oy = off[1], f.srcW = src[0], f.srcH = src[1];
        // Booleans in a property list are the elements <true/> and <false/>, so the answer is in
        // the element's name and not in its text.
        f.rotated = std::string(e[a.format == 2 ? "rotated" : "textureRotated"].name()) == "true";
        if (a.format == 2) {
            auto cr = numbers(e["sourceColorRect"].text().get());
            if (cr.size() != 4)
                return a;
            f.hasColorRect = true;
            f.cx = cr[0], f.cy = cr[1];
        }
        a.frames[name] = f;
    }
    a.ok = true;
    return a;
}

// --- Pictures ---

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba; // straight alpha, rows from the top
    // There are four bytes to a pixel: in a picture 10 wide, (3, 2) starts at (2 * 10 + 3) * 4 =
    // 92. Nothing checks the range, so callers must stay inside the picture.
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * w + x) * 4]; }
};

// The picture may be used after a true result alone: w and h are filled in before the last check,
// so a failure there leaves them changed beside the old pixels. The reason goes to why on failure
// and is left as it was on success.
bool decodePvrCcz(const std::vector<uint8_t>& file, Picture& out, std::string& why) {
    // The container header stores its numbers with the high byte first. The casts matter because a
    // byte would otherwise be shifted as a signed int.
    auto be32 = [&](size_t i) {
        return uint32_t(file[i]) << 24 | uint32_t(file[i + 1]) << 16 | uint32_t(file[i + 2]) << 8 |
               file[i + 3];
    };
    // The size is checked first, since everything read from the header lies in these 16 bytes.
    if (file.size() < 16 || std::string(file.begin(), file.begin() + 4) != "CCZ!") {
        why = "no CCZ! magic";
        return false;
    }
    if (file[4] != 0 || file[5] != 0 || file[6] != 0 || file[7] != 2 || be32(8) != 0) {
        why = "CCZ header is not zlib / version 2";
        return false;
    }
    // The length is both input and output: uncompress takes it as the room in the buffer and
    // writes back how much it filled, so a stream shorter than stated is caught by comparing it
    // again.
    uLongf len = be32(12);
    std::vector<uint8_t> pvr(len);
    if (uncompress(pvr.data(), &len, file.data() + 16, uLong(file.size() - 16)) != Z_OK ||
        len != pvr.size()) {
        why = "zlib stream does not inflate to the stated length";
        return false;
    }
    // Inside the container the PVR header has the low byte first, the opposite of the wrapper
    // around it.
    auto le32 = [&](size_t i) {
        return uint32_t(pvr[i]) | uint32_t(pvr[i + 1]) << 8 | uint32_t(pvr[i + 2]) << 16 |
               uint32_t(pvr[i + 3]) << 24;
    };
    // In file order the first constant is the bytes P, V, R, 3 and the second is r, g, b, a; the
    // third stands for 8 bits in each channel. The 52 byte minimum covers every header field read
    // here, the last at offset 48.
    if (pvr.size() < 52 || le32(0) != 0x03525650 || le32(8) != 0x61626772 || le32(12) != 0x08080808) {
        why = "not a PVR v3 RGBA8888 header";
        return false;
    }
    // Height comes before width in this header.
    out.h = int(le32(24));
    out.w = int(le32(28));
    // With one surface, one face, one mipmap and no metadata, the pixels start right at byte 52
    // and fill the rest: 64 x 32 needs exactly 52 + 64 * 32 * 4 = 8244 bytes.
    if (le32(32) != 1 || le32(36) != 1 || le32(40) != 1 || le32(44) != 1 || le32(48) != 0 ||
        pvr.size() != 52 + size_t(out.w) * out.h * 4) {
        why = "PVR depth/surfaces/faces/mipmaps/metadata or data length wrong";
        return false;
    }
    out.rgba.assign(pvr.begin() + 52, pvr.end());
    return true;
}

bool loadPicture(const std::string& path, Picture& out) {
    // The PVR container has its own decoder here; other pictures go through SDL_image.
    if (path.size() > 8 && path.substr(path.size() - 8) == ".pvr.ccz") {
        std::string why;
        return decodePvrCcz(readBytes(path), out, why);
    }
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s)
        return false;
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine, which is what Picture::at
    // expects. The first surface is freed before the result is tested, so a failed conversion does
    // not leak it.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c)
        return false;
    out.w = c->w;
    out.h = c->h;
    out.rgba.resize(size_t(out.w) * out.h * 4);
    // Rows are copied one at a time because SDL may pad them, making pitch larger than w * 4.
    for (int y = 0; y < out.h; ++y)
        std::copy_n(static_cast<uint8_t*>(c->pixels) + y * c->pitch, out.w * 4,
                    &out.rgba[size_t(y) * out.w * 4]);
    SDL_FreeSurface(c);
    return true;
}

// A fresh pack (with the untrimmed frame pictures kept aside), built once per test run.
struct FreshPack {
    std::string dir, sources;
    int exitCode = -1;
};

const FreshPack& freshPack() {
    // Two tests use the fresh pack, and the static keeps the generator from running a second time.
    static FreshPack p = [] {
        FreshPack f;
        std::string tmp = dftest::makeTempDir();
        f.dir = tmp + "/pack";
        f.sources = tmp + "/sources";
        // The generator is looked for beside the pack, under the folder that holds the pack's own
        // folder.
        std::string tool = fs::path(pack()).parent_path().string() + "/tools/assetgen/assetgen";
        // The quotes keep a path with spaces in one argument.
        std::string cmd = "'" + tool + "' --out '" + f.dir + "' --sources '" + f.sources + "' --jobs 2";
        // Zero means success. Nothing is checked here, so a test must assert on exitCode before it
        // reads the folders.
        f.exitCode = std::system(cmd.c_str());
        return f;
    }();
    return p;
}

} // namespace

TEST(AssetPack, HoldsEveryNameTheGameAsksFor) {
    const Manifest& m = manifest();
    ASSERT_FALSE(m.files.empty()) << "no manifest in " << pack();
    auto expected = readLines(std::string(DF_SOURCE_DIR) + "/tests/assets/expected_names.txt");
    // Without a lower bound, a list that was not found would be empty and the loop below would
    // pass having checked nothing.
    ASSERT_GT(expected.size(), 600u);
    for (const std::string& line : expected) {
        std::istringstream in(line);
        std::string kind, a, b;
        in >> kind >> a >> b;
        // For a frame, the first word is a plist pattern that may hold a star, and it is enough
        // that one matching atlas has the frame.
        bool found = false;
        if (kind == "file")
            found = m.files.count(a) > 0;
        else
            for (auto& [plist, names] : m.frames)
                found = found || (globMatch(a, plist) && names.count(b));
        EXPECT_TRUE(found) << "missing from the pack: " << line;
    }
    // This is the other direction: a name in the manifest must also be a real file on disk.
    for (const std::string& file : m.files)
        EXPECT_TRUE(fs::is_regular_file(pack() + "/" + file)) << "listed but not written: " << file;
}

TEST(AssetPack, AtlasesParseAndEveryFrameLiesInsideItsTexture) {
    const Manifest& m = manifest();
    int plists = 0;
    std::map<int, int> rotatedByFormat, trimmedByFormat;
    for (const std::string& file : m.files) {
        if (file.size() < 6 || file.substr(file.size() - 6) != ".plist")
            continue;
        ++plists;
        SCOPED_TRACE(file);
        Atlas a = readAtlas(pack() + "/" + file);
        ASSERT_TRUE(a.ok) << "does not parse as an atlas property list";
        EXPECT_TRUE(a.format == 2 || a.format == 3) << "format " << a.format;
        // The property list names its texture relative to its own folder: "chengjiu.pvr.ccz" in
        // tx/chengjiu.plist becomes "tx/chengjiu.pvr.ccz", the form the manifest uses.
        std::string texture = fs::path(file).parent_path().string() + "/" + a.texture;
        ASSERT_TRUE(m.files.count(texture)) << "texture " << texture << " is not in the pack";
        Picture tex;
        ASSERT_TRUE(loadPicture(pack() + "/" + texture, tex)) << "texture " << texture << " does not decode";
        EXPECT_EQ(a.sizeW, tex.w);
        EXPECT_EQ(a.sizeH, tex.h);
        EXPECT_LE(tex.w, 1024);
        EXPECT_LE(tex.h, 1024);
        std::set<std::string> names;
        for (auto& [name, f] : a.frames) {
            SCOPED_TRACE(name);
            names.insert(name);
            // A rotated frame lies on its side in the texture, so a 30 x 50 picture takes 50
            // across and 30 down there.
            int sw = f.rotated ? f.h : f.w, sh = f.rotated ? f.w : f.h;
            EXPECT_TRUE(f.x >= 0 && f.y >= 0 && f.w > 0 && f.h > 0 && f.x + sw <= tex.w && f.y + sh <= tex.h)
                << "rect {" << f.x << "," << f.y << "," << f.w << "," << f.h << "} rotated " << f.rotated
                << " outside " << tex.w << "x" << tex.h;
            EXPECT_TRUE(f.w <= f.srcW && f.h <= f.srcH);
            // The offset is the trimmed centre from the untrimmed centre, y up; it must keep the
            // trimmed picture inside the untrimmed box.
            EXPECT_LE(std::abs(2 * f.ox), f.srcW - f.w);
            // Both sides are doubled to avoid halves: a picture of 30 in a box of 40 leaves 10
            // spare, so the offset may be at most 5 either way.
            EXPECT_LE(std::abs(2 * f.oy), f.srcH - f.h);
            if (f.hasColorRect) {
                // The offset and the corner must describe the same place. With cx 4, w 30 and srcW
                // 40 the trimmed centre is at 19 and the box centre at 20, so 2 * ox = 8 + 30 - 40
                // = -2.
                EXPECT_EQ(2 * f.ox, 2 * f.cx + f.w - f.srcW);
                // The sign turns round because cy counts down from the top and oy counts up: with
                // cy 4, h 30 and srcH 40, 2 * oy = 40 - 8 - 30 = 2, one unit above the centre.
                EXPECT_EQ(2 * f.oy, f.srcH - 2 * f.cy - f.h);
            }
            rotatedByFormat[a.format] += f.rotated;
            trimmedByFormat[a.format] += (f.w != f.srcW || f.h != f.srcH);
        }
        // An atlas with no frame lines in the manifest is compared with an empty set, since at()
        // would throw for a missing key.
        EXPECT_EQ(names, m.frames.count(file) ? m.frames.at(file) : std::set<std::string>{})
            << "the manifest and the property list disagree on the frames";
    }
    EXPECT_GT(plists, 0);
    // Both formats, trimmed and rotated frames all occur in the real pack.
    for (int format : {2, 3}) {
        // Without these counts the rotation and trimming checks could pass simply because no such
        // frame was there.
        EXPECT_GT(rotatedByFormat[format], 0) << "no rotated frame in format " << format;
        EXPECT_GT(trimmedByFormat[format], 0) << "no trimmed frame in format " << format;
    }
}

TEST(AssetPack, PraiseTextureIsACompressedPvrWithEveryFrameVisible) {
    std::vector<uint8_t> file = readBytes(pack() + "/tx/chengjiu.pvr.ccz");
    Picture tex;
    std::string why;
    ASSERT_TRUE(decodePvrCcz(file, tex, why)) << why;
    Atlas a = readAtlas(pack() + "/tx/chengjiu.plist");
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.texture, "chengjiu.pvr.ccz");
    ASSERT_EQ(a.frames.size(), 6u);
    for (auto& [name, f] : a.frames) {
        SCOPED_TRACE(name);
        int sw = f.rotated ? f.h : f.w, sh = f.rotated ? f.w : f.h;
        int opaque = 0;
        // The walk is over the texture, so it uses the swapped sides. More than a tenth of the
        // pixels must be fully opaque: over 400 of a 100 x 40 region.
        for (int y = f.y; y < f.y + sh; ++y)
            for (int x = f.x; x < f.x + sw; ++x)
                opaque += tex.at(x, y)[3] == 255;
        EXPECT_GT(opaque, sw * sh / 10) << "frame region is mostly empty";
    }
    // Damaged containers are told apart from good ones.
    std::vector<uint8_t> bad = file;
    // A wrong first byte must be stopped by the magic check.
    bad[0] = 'X';
    EXPECT_FALSE(decodePvrCcz(bad, tex, why));
    bad = file;
    // Halving the file keeps its header whole but cuts the compressed stream, so this one has to
    // fail while inflating.
    bad.resize(bad.size() / 2);
    EXPECT_FALSE(decodePvrCcz(bad, tex, why));
}

TEST(AssetPack, PicturesHaveTheSizesTheScreensNeed) {
    struct Case {
        std::string file;
        // Where the lower and upper bounds are equal the size must match exactly; otherwise the
        // picture may be larger than needed, within the limit.
        int minW, minH, maxW, maxH;
    };
    const Case cases[] = {
        // Digit strips: ten equal cells 19 x 22 and 15 x 18.
        {"gamemenu/levenum.png", 190, 22, 190, 22},
        {"gamemenu/jifennum.png", 150, 18, 150, 18},
        // The growth bar shows 10.3 units per point up to just over 10.5 points, 28 high.
        {"gamemenu/barframe.png", 109, 28, 160, 40},
        // The loading strip shows up to 96 x 7.42 = 712.32 units, 75 high.
        {"mainmenu/loading2.png", 713, 75, 800, 100},
        // Power-up bubbles show their (0, 0, 40, 40) rectangle.
        {"tx/starbubble1.png", 40, 40, 40, 40},
        {"tx/shandianpao.png", 40, 40, 40, 40},
        {"tx/2bei.png", 40, 40, 40, 40},
        {"tx/shijian.png", 40, 40, 40, 40},
        {"tx/yunpao.png", 40, 40, 40, 40},
        {"tx/fishbubble1.png", 40, 40, 40, 40},
        // Skill timers cover their buttons.
        {"gamemenu/skills.png", 88, 88, 88, 88},
        {"gamemenu/sls_bright0.png", 88, 88, 88, 88},
        // Play worlds are larger than the screen, front-end pictures fill it.
        {"bg1.jpg", 1200, 720, 1200, 720},
        {"bg4-1.jpg", 1200, 720, 1200, 720},
        {"bg.jpg", 800, 480, 800, 480},
        {"fengmianbg.jpg", 800, 480, 800, 480},
        {"help-img2.jpg", 800, 480, 800, 480},
        {"guanyu.png", 800, 480, 800, 480},
        // Area cards carry their lock at the centre (108.5, 138); level frames are 234 wide and
        // symmetric, so the mirrored frames keep their pictures at 117.
        {"xuanguan/bg1.png", 217, 276, 217, 276},
        {"xuanguan/kuang.png", 234, 300, 234, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Picture p;
        ASSERT_TRUE(loadPicture(pack() + "/" + c.file, p));
        EXPECT_TRUE(p.w >= c.minW && p.h >= c.minH && p.w <= c.maxW && p.h <= c.maxH)
            << "got " << p.w << "x" << p.h;
    }
    // Each digit cell of a strip holds ink, so every digit 0..9 is drawn in its own cell.
    for (auto [file, cell] :
         {std::pair{"gamemenu/levenum.png", 19}, std::pair{"gamemenu/jifennum.png", 15}}) {
        Picture p;
        ASSERT_TRUE(loadPicture(pack() + "/" + file, p));
        for (int d = 0; d < 10; ++d) {
            int ink = 0;
            // The first and last column of the cell are left out, so ink from a neighbour is not
            // counted: digit 2 in cells of 19 covers columns 38 to 56 and is searched from 39 to
            // 55.
            for (int y = 0; y < p.h; ++y)
                for (int x = d * cell + 1; x < (d + 1) * cell - 1; ++x)
                    ink += p.at(x, y)[3] > 128;
            EXPECT_GT(ink, 12) << file << " digit " << d;
            // Nothing bleeds across the cell borders.
            for (int y = 0; y < p.h; ++y)
                EXPECT_LT(p.at(d * cell, y)[3], 200) << file << " cell " << d << " left edge, row " << y;
        }
    }
}

namespace {

// Total duration of an MPEG audio layer III stream, seconds; -1 when it is not one.
double mp3Seconds(const std::vector<uint8_t>& b) {
    // Kilobits per second by the four bit index in the frame header, the first row for MPEG1 and
    // the second for MPEG2 and 2.5. The zeros at both ends are never used, as those indexes are
    // refused below.
    static const int kBitrate[2][16] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
                                        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
    static const int kRate[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    size_t i = 0;
    // An ID3v2 tag in front is skipped. Its size has seven bits in each of four bytes and leaves
    // out the 10 byte tag header: 0, 0, 2, 1 means 2 * 128 + 1 = 257, so the sound starts at 267.
    if (b.size() > 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3')
        i = 10 + ((b[6] & 127) << 21 | (b[7] & 127) << 14 | (b[8] & 127) << 7 | (b[9] & 127));
    double seconds = 0;
    int frames = 0;
    while (i + 4 <= b.size()) {
        // A frame starts with eleven set bits. Where they are missing, the stream counts as
        // finished if a frame was read and at most 128 bytes are left, the length of an ID3v1 tag;
        // anywhere else it is not a good stream.
        if (b[i] != 0xFF || (b[i + 1] & 0xE0) != 0xE0)
            return frames > 0 && i + 128 >= b.size() ? seconds : -1; // allow a trailing tag
        int version = (b[i + 1] >> 3) & 3;                           // 3 MPEG1, 2 MPEG2, 0 MPEG2.5
        // The value 1 stands for layer III in this field.
        int layer = (b[i + 1] >> 1) & 3;
        int br = b[i + 2] >> 4, sr = (b[i + 2] >> 2) & 3, pad = (b[i + 2] >> 1) & 1;
        // These values have no usable entry in the tables, so without this line the rate lookup
        // could leave its row or the length come out wrong.
        if (version == 1 || layer != 1 || br == 0 || br == 15 || sr == 3)
            return -1;
        int vi = version == 3 ? 0 : version == 2 ? 1 : 2;
        int rate = kRate[vi][sr];
        int kbps = kBitrate[version == 3 ? 0 : 1][br];
        int samples = version == 3 ? 1152 : 576;
        // The length in bytes leads to the next header. At 128 kbit/s and 44100 Hz it is 1152 / 8
        // * 128 * 1000 / 44100 = 417, rounded down, plus one when the padding bit is set.
        size_t len = size_t(samples / 8 * kbps * 1000 / rate + pad);
        seconds += double(samples) / rate;
        ++frames;
        i += len;
    }
    return frames > 0 ? seconds : -1;
}

} // namespace

TEST(AssetPack, SoundsAreMp3WithALongTuneAndShortEffects) {
    int effects = 0;
    for (const std::string& file : manifest().files) {
        // Searching backwards from position 0 can match at the very start alone, so this is a test
        // for the folder prefix.
        if (file.rfind("sound/", 0) != 0)
            continue;
        SCOPED_TRACE(file);
        double s = mp3Seconds(readBytes(pack() + "/" + file));
        ASSERT_GT(s, 0) << "not an MPEG layer III stream";
        if (file == "sound/menuMusic.mp3") {
            EXPECT_GE(s, 30.0);
        } else {
            ++effects;
            EXPECT_TRUE(s >= 0.05 && s <= 3.0) << s << " s";
        }
    }
    // The exact count notices an effect added to the pack or lost from it; the other test of the
    // sounds expects the same number.
    EXPECT_EQ(effects, 11);
}

namespace {

// Decoded mono samples of a sound file at 44100 Hz, through the same mixer library the game uses.
std::vector<int16_t> decodeSound(const std::string& path) {
    std::vector<int16_t> out;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk)
        return out;
    const int16_t* s = reinterpret_cast<const int16_t*>(chunk->abuf);
    // The length is in bytes and a sample takes two, hence the half. The samples are copied out
    // before the chunk that owns them is freed.
    out.assign(s, s + chunk->alen / 2);
    Mix_FreeChunk(chunk);
    return out;
}

// The range is from up to but not including to, and an empty range gives 0 instead of dividing by
// zero. Summing in double leaves room for the squares of a long tune.
double rms(const std::vector<int16_t>& s, size_t from, size_t to) {
    double t = 0;
    for (size_t i = from; i < to; ++i)
        t += double(s[i]) * s[i];
    return to > from ? std::sqrt(t / double(to - from)) : 0;
}

} // namespace

// The tune loops: its start and end are silent, so the seam cannot click; the effects are audible
// and no two are the same sound.
TEST(AssetPack, TuneLoopsWithoutAClickAndEffectsAreDistinct) {
    // The dummy driver must be chosen before the audio system starts; it lets the test run on a
    // machine with no sound device.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // No format changes allowed: the decoded chunks are then plain mono 16-bit samples.
    ASSERT_EQ(Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 1, 1024, nullptr, 0), 0) << Mix_GetError();
    std::vector<int16_t> tune = decodeSound(pack() + "/sound/menuMusic.mp3");
    // This also makes sure that there are enough samples for the tail and head ranges taken below.
    ASSERT_GT(tune.size(), 30u * 44100u);
    // The last notes have died away before the end, and the first note rises from silence, so
    // playing the end into the start makes no jump.
    const size_t tail = 44100 / 20, head = 44100 / 200; // 50 ms, 5 ms
    double whole = rms(tune, 0, tune.size());
    // The limits below are one percent of this level, so the tune itself must be loud: at 1000 the
    // ends have to stay under 10.
    EXPECT_GT(whole, 1000);
    EXPECT_LT(rms(tune, tune.size() - tail, tune.size()), whole * 0.01) << "the tune still sounds at its end";
    EXPECT_LT(rms(tune, 0, head), whole * 0.01) << "the tune starts with a jump";
    EXPECT_LT(std::abs(int(tune.back()) - int(tune.front())), 200);
    std::vector<std::vector<int16_t>> effects;
    for (const std::string& file : manifest().files) {
        if (file.rfind("sound/", 0) != 0 || file == "sound/menuMusic.mp3")
            continue;
        SCOPED_TRACE(file);
        effects.push_back(decodeSound(pack() + "/" + file));
        const auto& e = effects.back();
        ASSERT_FALSE(e.empty()) << Mix_GetError();
        int16_t peak = 0;
        for (int16_t v : e)
            peak = std::max<int16_t>(peak, int16_t(std::abs(int(v))));
        EXPECT_GT(peak, 8000) << "too quiet";
        // The newest effect is compared with those before it and not with itself, so after eleven
        // files all 55 pairs have been covered.
        for (size_t j = 0; j + 1 < effects.size(); ++j)
            EXPECT_NE(effects[j], e) << "same sound as another effect";
    }
    EXPECT_EQ(effects.size(), 11u);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(AssetPack, GeneratingAgainGivesTheSameBytes) {
    const FreshPack& fresh = freshPack();
    ASSERT_EQ(fresh.exitCode, 0);
    // Once the two manifests agree, going through the pack's own list covers the files listed for
    // the fresh pack too.
    EXPECT_EQ(readBytes(fresh.dir + "/MANIFEST.txt"), readBytes(pack() + "/MANIFEST.txt"));
    for (const std::string& file : manifest().files) {
        SCOPED_TRACE(file);
        // Comparing inside EXPECT_TRUE keeps a failure message short, where EXPECT_EQ would print
        // bytes of both files.
        EXPECT_TRUE(readBytes(fresh.dir + "/" + file) == readBytes(pack() + "/" + file)) << "bytes differ";
    }
}

namespace {

class AtlasFramesDraw : public dftest::DrawingFixture {};

} // namespace

// Every frame is looked up through the engine, keeps its untrimmed size and, drawn at scale 1 over
// black, shows the pixels of the picture it was made from: rotation and trimming undone correctly.
TEST_F(AtlasFramesDraw, EveryFrameShowsItsOwnPicture) {
    const FreshPack& fresh = freshPack();
    ASSERT_EQ(fresh.exitCode, 0);
    df::Ref<df::Scene> scene = df::Scene::create();
    sm().replaceSceneNow(scene);
    int checkedFrames = 0;
    // The total is counted ahead of the drawing so that the end of the test can show that no frame
    // was skipped.
    size_t frameCount = 0;
    for (auto& [plist, names] : manifest().frames)
        frameCount += names.size();
    for (auto& [plist, names] : manifest().frames) {
        SCOPED_TRACE(plist);
        // Sprites are made below from the frame name alone, so the atlas has to be in the frame
        // cache first.
        ASSERT_TRUE(sm().frameCache().addFramesFromFile(plist));
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            Picture src;
            // The generator left the untrimmed pictures under a folder named after the plist, one
            // per frame.
            ASSERT_TRUE(loadPicture(fresh.sources + "/" + plist + "/" + name, src)) << "no source picture";
            df::Sprite* sprite = df::Sprite::createWithFrameName(name);
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->contentSize(), df::Size(float(src.w), float(src.h)));
            // The last frame's sprite and backdrop are taken away first, or they could show
            // through this one's transparent parts.
            scene->removeAllChildren();
            scene->addChild(df::ColorLayer::create({0, 0, 0, 255}), -1);
            const int X = 20, Y = 20;
            // With the anchor at the bottom left, X and Y place that corner of the untrimmed box,
            // which the pixel lookup below counts on.
            sprite->setAnchorPoint({0, 0});
            sprite->setPosition(X, Y);
            scene->addChild(sprite);
            drawNow();
            int compared = 0, wrong = 0;
            std::string first;
            // Large pictures are sampled on a grid to save time: a smaller side of 96 gives every
            // fourth pixel, and below 48 every pixel is looked at.
            int step = std::max(1, std::min(src.w, src.h) / 24);
            for (int sy = 1; sy + 1 < src.h; sy += step)
                for (int sx = 1; sx + 1 < src.w; sx += step) {
                    // Only where the picture is flat around the pixel, so filtering cannot blur it.
                    const uint8_t* c = src.at(sx, sy);
                    // A half transparent pixel would be mixed with the black behind it and not
                    // show its own colour, so it is left out.
                    if (c[3] != 0 && c[3] != 255)
                        continue;
                    // The whole 5 x 5 block around the pixel must lie inside the picture before
                    // its neighbours are read, as at() does not check the range.
                    bool flat = sx >= 2 && sy >= 2 && sx + 2 < src.w && sy + 2 < src.h;
                    for (int dy = -2; dy <= 2 && flat; ++dy)
                        for (int dx = -2; dx <= 2 && flat; ++dx) {
                            const uint8_t* n = src.at(sx + dx, sy + dy);
                            // Where the pixel is fully transparent its neighbours need just the
                            // same alpha; their hidden colours do not show.
                            flat = n[3] == c[3] &&
                                   (c[3] == 0 || (std::abs(n[0] - c[0]) < 4 && std::abs(n[1] - c[1]) < 4 &&
                                                  std::abs(n[2] - c[2]) < 4));
                        }
                    if (!flat)
                        continue;
                    // Positions count up from the bottom of the 480 high screen and picture rows
                    // count down from the top. For a picture 100 high, row 0 is at 480 - 20 - 100
                    // = 360 and row 5 at 365.
                    df::Color4B got = pixel(X + sx, 480 - Y - src.h + sy);
                    // A transparent pixel must show the black backdrop, whatever colour is stored
                    // with it.
                    int er = c[3] ? c[0] : 0, eg = c[3] ? c[1] : 0, eb = c[3] ? c[2] : 0;
                    ++compared;
                    if (std::abs(got.r - er) > 8 || std::abs(got.g - eg) > 8 || std::abs(got.b - eb) > 8) {
                        // All wrong pixels are counted, but the text is built for the first one
                        // alone, to keep the message readable.
                        if (!wrong++)
                            first = "at " + std::to_string(sx) + "," + std::to_string(sy) + " expected (" +
                                    std::to_string(er) + "," + std::to_string(eg) + "," + std::to_string(eb) +
                                    ") got (" + std::to_string(got.r) + "," + std::to_string(got.g) + "," +
                                    std::to_string(got.b) + ")";
                    }
                }
            // A picture with hardly any flat area would otherwise pass without having been
            // compared.
            EXPECT_GE(compared, 8);
            EXPECT_EQ(wrong, 0) << wrong << " of " << compared << " pixels wrong, first " << first;
            ++checkedFrames;
        }
    }
    EXPECT_EQ(size_t(checkedFrames), frameCount);
    // The name in the message is read when the check fails, and then the set has at least one
    // entry.
    EXPECT_TRUE(missing().empty()) << "the engine could not find " << *missing().begin();
}
