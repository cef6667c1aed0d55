// Control-scheme, fish, sea-area and level selection pictures, level cards and their atlases.
#include "tools/assetgen/atlas_writer.hpp"
#include "tools/assetgen/fish.hpp"
#include "tools/assetgen/jobs.hpp"
#include "tools/assetgen/sea.hpp"
#include "tools/assetgen/ui.hpp"

#include <cmath>

namespace ag {

namespace {

// --- Control scheme ---

// As tall as the joystick and tilt icons beside it: the hand fills the icon's box.
void iconTouch(cairo_t* cr, double cx, double cy, double s) {
    cairo_arc(cr, cx, cy - s * 0.36, s * 0.26, 0, 2 * M_PI);
    setColor(cr, hex(0xFFE066, 0.6));
    cairo_fill(cr);
    iconHand(cr, cx - s * 0.06, cy - s * 0.44, s * 0.95, true);
}

void iconJoystick(cairo_t* cr, double cx, double cy, double s) {
    cairo_arc(cr, cx, cy, s * 0.42, 0, 2 * M_PI);
    setColor(cr, hex(0x06203D, 0.6));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0xFFFFFF));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_arc(cr, cx + s * 0.12, cy - s * 0.1, s * 0.2, 0, 2 * M_PI);
    fillVGrad(cr, cy - s * 0.3, cy + s * 0.1, hex(0xFFFFFF), hex(0xBFD7EA));
}

void iconTilt(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -0.35);
    roundedRect(cr, -s * 0.45, -s * 0.26, s * 0.9, s * 0.52, s * 0.08);
    setColor(cr, hex(0x1D2B3A));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0xFFFFFF));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    roundedRect(cr, -s * 0.36, -s * 0.18, s * 0.72, s * 0.36, s * 0.03);
    setColor(cr, hex(0x5FD4E8));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_set_line_width(cr, 2);
    setColor(cr, hex(0xFFE066));
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, s * 0.55, -2.6, -1.9);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, s * 0.55, 0.5, 1.2);
    cairo_stroke(cr);
}

// --- Fish selection ---

const struct {
    int kind;
    const char* name;
    const char* frames[3]; // normal, selected, disabled
} kPlayerFish[5] = {
    {0, "Angelfish", {"tianshi2.png", "tianshi2s.png", "tianshi2s.png"}},
    {5, "Lionfish", {"shi1.png", "shi2.png", "shi3.png"}},
    {1, "Angler", {"diaoyu1.png", "diaoyu2.png", "diaoyu3.png"}},
    {4, "John Dory", {"fang1.png", "fang2.png", "fang3.png"}},
    {7, "Orca", {"jing1.png", "jing2.png", "jing3.png"}},
};

enum class IconState { Normal, Selected, Disabled };

// 100 x 84 tiles: the five buttons of the fish screen sit edge to edge, so the fish keeps
// clear of the tile's sides and the name sits below the bubble.
Image fishIcon(int kind, const char* name, bool sh, IconState state) {
    Image img(100, 84);
    cairo_t* cr = img.cr();
    if (state == IconState::Selected) {
        cairo_pattern_t* g = cairo_pattern_create_radial(50, 34, 5, 50, 34, 40);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.95, 0.5, 0.85);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.8, 0.2, 0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    }
    double grow = state == IconState::Selected ? 3 : 0;
    cairo_push_group(cr);
    drawFishInto(cr, kind, sh, 1, 20 - grow, 12 - grow, 60 + 2 * grow, 44 + 2 * grow);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    drawText(cr, name, 50, 74, 13, state == IconState::Selected ? hex(0xFFF3A0) : hex(0xFFFFFF),
             hex(0x06203D), 2, Font::SansBold, 94);
    if (state == IconState::Disabled) {
        // Grey it out in place: desaturate and dim.
        img.flush();
        unsigned char* data = cairo_image_surface_get_data(img.surface());
        int stride = cairo_image_surface_get_stride(img.surface());
        for (int y = 0; y < img.pixelHeight(); ++y)
            for (int x = 0; x < img.pixelWidth(); ++x) {
                uint32_t& p = reinterpret_cast<uint32_t*>(data + y * stride)[x];
                unsigned a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
                unsigned l = (r * 30 + g * 59 + b * 11) / 100 * 7 / 10;
                p = (a << 24) | (l << 16) | (l << 8) | l;
            }
        cairo_surface_mark_dirty(img.surface());
    }
    return img;
}

Image fishBubble() {
    Image img(96, 84);
    cairo_t* cr = img.cr();
    cairo_save(cr);
    cairo_translate(cr, 48, 34);
    cairo_scale(cr, 36, 31);
    cairo_pattern_t* g = cairo_pattern_create_radial(-0.3, -0.35, 0.1, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.18);
    cairo_pattern_add_color_stop_rgba(g, 0.8, 0.7, 0.9, 1, 0.08);
    cairo_pattern_add_color_stop_rgba(g, 0.96, 0.85, 0.97, 1, 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.85, 0.97, 1, 0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, 34, 16);
    cairo_rotate(cr, -0.6);
    cairo_scale(cr, 10, 5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setColor(cr, hex(0xFFFFFF, 0.75));
    cairo_fill(cr);
    return img;
}

// 596 wide, shown centred on the screen: clear of the back button at the top left.
Image fishPanel() {
    Image img(596, 420);
    cairo_t* cr = img.cr();
    drawPanel(cr, 0, 0, 596, 420, hex(0x2F8FD8, 0.92), hex(0x0B3D75, 0.92), hex(0xE8F7FF), 30);
    drawText(cr, "Choose Your Fish", 298, 40, 30, hex(0xFFE066), hex(0x4A2A00), 3);
    drawWrapped(cr, "Each fish starts small. Eat, grow three sizes and clear the sea!", 412, 190, 168, 18,
                hex(0xFFFFFF), hex(0x06203D), 1.5);
    // A dark seabed strip at the bottom: the fish names are white and cross it.
    roundedRect(cr, 12, 380, 572, 28, 14);
    fillVGrad(cr, 380, 408, hex(0x0A3563, 0.7), hex(0x041A33, 0.8));
    cairo_move_to(cr, 30, 381);
    cairo_line_to(cr, 566, 381);
    setColor(cr, hex(0xC9A86A, 0.6));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    return img;
}

// --- Sea areas ---

const char* kAreaNames[2][4] = {{"Coral Shallows", "Kelp Forest", "Rocky Reef", "The Abyss"},
                                {"Sunset Lagoon", "Violet Kelp", "Emerald Reef", "Crimson Trench"}};

// Cards are 217 x 276: the lock sits at their centre (108.5, 138).
Image areaCard(int area, bool sh) {
    Image img(217, 276);
    cairo_t* cr = img.cr();
    roundedRect(cr, 4, 4, 209, 268, 20);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    drawSea(cr, 217, 276, seaLook(area, sh), uint32_t(300 + area * 7 + sh), 0.2);
    const int kinds[4] = {3, 11, 9, 1};
    drawFishInto(cr, kinds[area - 1], sh, 2, 50, 70, 120, 80);
    cairo_restore(cr);
    roundedRect(cr, 4, 4, 209, 268, 20);
    setColor(cr, hex(0xFFFFFF));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    roundedRect(cr, 14, 200, 189, 60, 14);
    setColor(cr, hex(0x06203D, 0.7));
    cairo_fill(cr);
    drawText(cr, kAreaNames[sh][area - 1], 108.5, 220, 19, hex(0xFFE066), hex(0x3A2300), 2, Font::SansBold,
             180);
    std::string levels = "Levels " + std::to_string(10 * (area - 1) + 1) + "-" + std::to_string(10 * area);
    drawText(cr, levels, 108.5, 244, 15, hex(0xFFFFFF), hex(0x000000, 0.5), 1.2);
    drawText(cr, std::to_string(area), 30, 30, 22, hex(0xFFFFFF), hex(0x06203D), 2.5);
    return img;
}

Image dot(bool filled) {
    Image img(18, 18);
    cairo_t* cr = img.cr();
    cairo_arc(cr, 9, 9, 7, 0, 2 * M_PI);
    if (filled) {
        fillVGrad(cr, 2, 16, hex(0xFFF59D), hex(0xFFB020), true);
        setColor(cr, hex(0x7A4A00));
    } else {
        setColor(cr, hex(0x06203D, 0.5));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0xFFFFFF));
    }
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    return img;
}

Image lock() {
    Image img(72, 84);
    cairo_t* cr = img.cr();
    cairo_arc(cr, 36, 44, 34, 0, 2 * M_PI);
    setColor(cr, hex(0x000000, 0.35));
    cairo_fill(cr);
    iconLock(cr, 36, 40, 64);
    return img;
}

// --- Levels ---

// Frames are 234 x 340; even slots show the frame mirrored, so it is drawn symmetric.
Image levelFrame() {
    Image img(234, 340);
    cairo_t* cr = img.cr();
    drawPanel(cr, 0, 0, 234, 340, hex(0xF7E7C6), hex(0xD9B77C), hex(0x8A5A2B), 26);
    // Window for the level picture (185 x 132 centred at 117, 109 from the top). The frame is
    // mirrored on even slots, so everything on it is symmetric about x = 117.
    roundedRect(cr, 20, 38, 194, 142, 12);
    setColor(cr, hex(0x5C3A1A));
    cairo_fill(cr);
    // Plaque for the level name (170 x 44 centred at 117, 236 from the top), one solid colour so
    // the label's place on it can be checked; no rating marks, the game keeps none.
    roundedRect(cr, 20, 206, 194, 60, 14);
    setColor(cr, hex(0x9C6A36));
    cairo_fill(cr);
    roundedRect(cr, 20, 206, 194, 60, 14);
    setColor(cr, hex(0x6B4220));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    return img;
}

Image loadingCardHalf() {
    // The left half of the loading card frame; the right half is the same picture mirrored.
    Image img(117, 250);
    cairo_t* cr = img.cr();
    cairo_rectangle(cr, 0, 0, 117, 250);
    cairo_clip(cr);
    drawPanel(cr, 0, 0, 260, 250, hex(0xF7E7C6), hex(0xD9B77C), hex(0x8A5A2B), 26);
    return img;
}

// Featured fish of each level: its size-1 and size-2 kinds (kind numbers of the art table).
int featuredKind(int level, int which) {
    // clang-format off
    static const int small[40] = {3,3,3,3, 11,11,11,11, 0,0,0,0, 9,9,9,9, 5,5,5,5, 12,12,12,12, 1,1,1,1, 6,6,6,6, 4,4,4,4, 8,8,8,8};
    static const int medium[40] = {8,8,8,8, 4,4,4,4, 6,6,6,6, 1,1,1,1, 12,12,12,12, 5,5,5,5, 9,9,9,9, 0,0,0,0, 11,11,11,11, 2,2,2,2};
    // clang-format on
    return which == 0 ? small[level - 1] : medium[level - 1];
}

Image levelPicture(int level, bool sh) {
    Image img(185, 132);
    cairo_t* cr = img.cr();
    int area = (level - 1) / 10 + 1;
    roundedRect(cr, 0, 0, 185, 132, 10);
    cairo_save(cr);
    cairo_clip(cr);
    drawSea(cr, 185, 132, seaLook(area, sh), uint32_t(1000 + level * 3 + sh), 0.18);
    drawFishInto(cr, featuredKind(level, 1), sh, 3, 70, 18, 105, 70);
    drawFishInto(cr, featuredKind(level, 0), sh, 5, 14, 62, 60, 40);
    cairo_restore(cr);
    bool clock = level == 2 || level == 10 || level == 18 || level == 26 || level == 34;
    if (clock)
        iconClock(cr, 160, 24, 16);
    int inArea = (level - 1) % 10 + 1;
    cairo_arc(cr, 24, 24, 18, 0, 2 * M_PI);
    fillVGrad(cr, 6, 42, hex(0xFFF59D), hex(0xFFB020), true);
    setColor(cr, hex(0x7A4A00));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    drawText(cr, std::to_string(inArea), 24, 24, 20, hex(0xFFFFFF), hex(0x7A4A00), 2);
    return img;
}

Image levelName(int level) {
    Image img(170, 44);
    cairo_t* cr = img.cr();
    int area = (level - 1) / 10 + 1, inArea = (level - 1) % 10 + 1;
    std::string text = "Level " + std::to_string(area) + "-" + std::to_string(inArea);
    drawText(cr, text, 85, 22, 26, hex(0xFFF3A0), hex(0x5A2D00), 3, Font::SansBold, 164);
    return img;
}

// Frame names for level L (1..40) of the level pictures and names.
std::string pictureFrame(int level) {
    // Area 1 uses t21..t29 and t20, area 2 t1..t9 and t10, area 3 t31..t39 and t30, area 4 t41..t49 and t40.
    int area = (level - 1) / 10 + 1, s = (level - 1) % 10 + 1;
    static const int tens[4] = {20, 0, 30, 40};
    int n = s == 10 ? (area == 2 ? 10 : tens[area - 1]) : tens[area - 1] + s;
    std::string name = "t"; // appended: GCC 12 -O3 misreads "literal" + std::string&& as an overlap
    name += std::to_string(n);
    name += ".png";
    return name;
}

std::string nameFrame(int level) {
    int area = (level - 1) / 10 + 1, s = (level - 1) % 10 + 1;
    int n = area == 1 ? s : (s == 10 ? area * 10 : area * 10 + s);
    std::string name = "z";
    name += std::to_string(n);
    name += ".png";
    return name;
}

} // namespace

void addSelectionJobs(std::vector<Job>& jobs) {
    jobs.push_back([](Pack& p) {
        const Rgb c = hex(0x2E86DE);
        p.addPng("mainmenu/caozuo1.png", pillButton(260, 60, "Touch", c, false, iconTouch, 26));
        p.addPng("mainmenu/caozuo2.png", pillButton(260, 60, "Touch", c, true, iconTouch, 26));
        p.addPng("mainmenu/caozuo3.png", pillButton(260, 60, "Joystick", c, false, iconJoystick, 26));
        p.addPng("mainmenu/caozuo4.png", pillButton(260, 60, "Joystick", c, true, iconJoystick, 26));
        p.addPng("mainmenu/caozuo5.png", pillButton(260, 60, "Tilt", c, false, iconTilt, 26));
        p.addPng("mainmenu/caozuo6.png", pillButton(260, 60, "Tilt", c, true, iconTilt, 26));
        p.addPng("mainmenu/xuanyubg.png", fishPanel());
        p.addPng("mainmenu/xuanyupaopao.png", fishBubble());
    });
    for (int sh = 0; sh < 2; ++sh)
        jobs.push_back([sh](Pack& p) {
            std::vector<AtlasFrame> frames;
            for (auto& f : kPlayerFish) {
                std::string prefix = sh ? "sh" : "";
                frames.push_back({prefix + f.frames[0], fishIcon(f.kind, f.name, sh, IconState::Normal)});
                frames.push_back({prefix + f.frames[1], fishIcon(f.kind, f.name, sh, IconState::Selected)});
                if (std::string(f.frames[2]) != f.frames[1])
                    frames.push_back(
                        {prefix + f.frames[2], fishIcon(f.kind, f.name, sh, IconState::Disabled)});
            }
            AtlasPlan plan;
            plan.plist = std::string("fishmenu/xuanyutubiao") + (sh ? "2" : "1") + ".plist";
            plan.texture = std::string("fishmenu/xuanyutubiao") + (sh ? "2" : "1") + ".png";
            plan.format = sh ? 3 : 2;
            plan.rotate = sh ? Rotate::Alternate : Rotate::Never;
            writeAtlas(p, plan, std::move(frames));
        });
    for (int card = 1; card <= 8; ++card)
        jobs.push_back([card](Pack& p) {
            p.addPng("xuanguan/bg" + std::to_string(card) + ".png", areaCard((card - 1) % 4 + 1, card > 4));
        });
    jobs.push_back([](Pack& p) {
        p.addPng("xuanguan/quan.png", dot(false));
        p.addPng("xuanguan/dian.png", dot(true));
        p.addPng("xuanguan/suo.png", lock());
        p.addPng("xuanguan/kuang.png", levelFrame());
        p.addPng("xuanguan/xiaokuang.png", loadingCardHalf());
    });
    // 24 level-card atlases: 8 of normal pictures, 8 of evolution pictures, 8 of names, 5 levels each.
    for (int group = 0; group < 3; ++group)
        for (int a = 1; a <= 8; ++a)
            jobs.push_back([group, a](Pack& p) {
                static const char* stems[3] = {"xiaoguan/xbg", "xiaoguan/shxbg", "xiaoguan/xzt"};
                std::vector<AtlasFrame> frames;
                for (int level = (a - 1) * 5 + 1; level <= a * 5; ++level) {
                    if (group == 2)
                        frames.push_back({nameFrame(level), levelName(level)});
                    else
                        frames.push_back({std::string(group == 1 ? "sh" : "").append(pictureFrame(level)),
                                          levelPicture(level, group == 1)});
                }
                AtlasPlan plan;
                const std::string stem = std::string(stems[group]).append(std::to_string(a));
                plan.plist = stem + ".plist";
                plan.texture = stem + ".png";
                plan.format = (a % 2) ? 3 : 2;
                plan.rotate = (a % 3 == 0) ? Rotate::Alternate : Rotate::Never;
                writeAtlas(p, plan, std::move(frames));
            });
}

} // namespace ag
