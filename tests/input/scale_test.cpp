// Scale modes: where the design picture lands in windows of other shapes, the bars' colour, and a
// touch or click in the window reaching the button drawn under it in every mode.
#include "engine/core/display_settings.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/view_transform.hpp"
#include "engine/sdl/sdl_renderer.hpp"
#include "src/menus/main_menu.hpp"
#include "tests/support/test_support.hpp"
#include <SDL_image.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>

using df::ScaleMode;

namespace {

const df::Size kDesign(800, 480);

TEST(ScaleModes, ViewportForEachModeAndWindowShape) {
    struct Case {
        ScaleMode mode;
        int w, h;
        df::Viewport expected;
    };
    const Case cases[] = {
        // Wide window: stretch doubles x only; fit and integer keep 1:1 with bars left and right.
        {ScaleMode::Stretch, 1600, 480, {0, 0, 2, 1, 1600, 480}},
        {ScaleMode::Fit, 1600, 480, {400, 0, 1, 1, 800, 480}},
        {ScaleMode::Integer, 1600, 480, {400, 0, 1, 1, 800, 480}},
        // Tall window, narrower than the design: integer cannot go below 1 whole time, so it fits.
        {ScaleMode::Stretch, 600, 800, {0, 0, 0.75f, 800.0f / 480.0f, 600, 800}},
        {ScaleMode::Fit, 600, 800, {0, 220, 0.75f, 0.75f, 600, 360}},
        {ScaleMode::Integer, 600, 800, {0, 220, 0.75f, 0.75f, 600, 360}},
        // 1280 x 1024: fit scales 1.6, integer stays at 1 and centres on whole pixels.
        {ScaleMode::Fit, 1280, 1024, {0, 128, 1.6f, 1.6f, 1280, 768}},
        {ScaleMode::Integer, 1280, 1024, {240, 272, 1, 1, 800, 480}},
        // 1920 x 1080: integer 2x with odd bars split down to whole pixels.
        {ScaleMode::Integer, 1920, 1080, {160, 60, 2, 2, 1600, 960}},
        {ScaleMode::Integer, 1601, 961, {0, 0, 2, 2, 1600, 960}},
        {ScaleMode::Stretch, 800, 480, {0, 0, 1, 1, 800, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(df::scaleModeName(c.mode)) + " " + std::to_string(c.w) + "x" +
                     std::to_string(c.h));
        const df::Viewport v = df::viewportFor(c.mode, kDesign, c.w, c.h);
        EXPECT_FLOAT_EQ(v.x, c.expected.x);
        EXPECT_FLOAT_EQ(v.y, c.expected.y);
        EXPECT_FLOAT_EQ(v.scaleX, c.expected.scaleX);
        EXPECT_FLOAT_EQ(v.scaleY, c.expected.scaleY);
        EXPECT_FLOAT_EQ(v.width, c.expected.width);
        EXPECT_FLOAT_EQ(v.height, c.expected.height);
    }
}

TEST(ScaleModes, HitMappingIsTheInverseOfDrawingAndBarsLieOutside) {
    for (ScaleMode mode : {ScaleMode::Stretch, ScaleMode::Fit, ScaleMode::Integer})
        for (auto [w, h] : {std::pair{1600, 480}, std::pair{600, 800}}) {
            SCOPED_TRACE(std::string(df::scaleModeName(mode)) + " " + std::to_string(w) + "x" +
                         std::to_string(h));
            const df::Viewport v = df::viewportFor(mode, kDesign, w, h);
            for (df::Point p :
                 {df::Point(0, 0), df::Point(800, 480), df::Point(214, 84), df::Point(693, 443)}) {
                const df::Point back = df::windowToDesign(v, kDesign, df::designToWindow(v, kDesign, p));
                EXPECT_NEAR(back.x, p.x, 1e-3);
                EXPECT_NEAR(back.y, p.y, 1e-3);
            }
            // The window's top-left pixel is the design's top-left corner, or a bar beyond it.
            const df::Point corner = df::windowToDesign(v, kDesign, {0, 0});
            if (mode == ScaleMode::Stretch) {
                EXPECT_FLOAT_EQ(corner.x, 0);
                EXPECT_FLOAT_EQ(corner.y, 480);
            } else {
                EXPECT_TRUE(corner.x < 0 || corner.y > 480) << "a bar maps outside the design screen";
            }
        }
}

TEST(ScaleModes, NamesRoundTripAndF10Cycles) {
    ScaleMode m = ScaleMode::Stretch;
    for (const char* name : {"auto", "stretch", "fit", "integer"}) {
        ASSERT_TRUE(df::scaleModeFromName(name, m));
        EXPECT_STREQ(df::scaleModeName(m), name);
    }
    EXPECT_FALSE(df::scaleModeFromName("zoom", m));
    EXPECT_EQ(m, ScaleMode::Integer) << "a bad name leaves the mode alone";
    EXPECT_EQ(df::nextScaleMode(ScaleMode::Stretch), ScaleMode::Fit);
    EXPECT_EQ(df::nextScaleMode(ScaleMode::Fit), ScaleMode::Integer);
    EXPECT_EQ(df::nextScaleMode(ScaleMode::Integer), ScaleMode::Auto);
    EXPECT_EQ(df::nextScaleMode(ScaleMode::Auto), ScaleMode::Stretch);
}

// Auto stretches a window within 8 % of 5:3 either way and fits the rest; the viewport it gives is
// exactly the chosen mode's.
TEST(ScaleModes, AutoStretchesNearTheDesignShapeAndFitsTheRest) {
    struct Case {
        int w, h;
        ScaleMode expected;
    };
    const Case cases[] = {
        {800, 480, ScaleMode::Stretch},  {1600, 960, ScaleMode::Stretch},
        {1280, 720, ScaleMode::Stretch},                             // 16:9, 6.7 % wider
        {1280, 800, ScaleMode::Stretch},                             // 16:10, 4 % narrower
        {864, 480, ScaleMode::Stretch},                              // exactly 8 % wider
        {800, 445, ScaleMode::Stretch},                              // 7.9 % wider
        {800, 444, ScaleMode::Fit},                                  // 8.1 % wider
        {865, 480, ScaleMode::Fit},                                  // just past 8 % wider
        {800, 520, ScaleMode::Fit},                                  // 8.3 % taller
        {1024, 768, ScaleMode::Fit},                                 // 4:3
        {2340, 1080, ScaleMode::Fit},                                // a phone held sideways, 30 % wider
        {851, 393, ScaleMode::Fit},                                  // Pixel 5 sideways in CSS pixels
        {667, 375, ScaleMode::Stretch},                              // iPhone SE sideways: 6.7 % wider
        {1080, 2340, ScaleMode::Fit},                                // upright phone
        {480, 800, ScaleMode::Fit},      {0, 0, ScaleMode::Stretch}, // size unknown: as the design
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(df::effectiveScaleMode(ScaleMode::Auto, kDesign, c.w, c.h), c.expected);
        EXPECT_EQ(df::viewportFor(ScaleMode::Auto, kDesign, c.w, c.h),
                  df::viewportFor(c.expected, kDesign, c.w, c.h));
    }
    for (ScaleMode m : {ScaleMode::Stretch, ScaleMode::Fit, ScaleMode::Integer})
        EXPECT_EQ(df::effectiveScaleMode(m, kDesign, 2340, 1080), m) << "only auto chooses";
}

// The real SDL renderer drawing the main menu into windows of both shapes in each mode.
class ScaleDrawTest : public dftest::DrawingFixture,
                      public ::testing::WithParamInterface<std::tuple<ScaleMode, int, int>> {
  protected:
    int surfaceWidth() const override { return std::get<1>(GetParam()); }
    int surfaceHeight() const override { return std::get<2>(GetParam()); }
    void TearDown() override {
        sm().setScaleMode(ScaleMode::Stretch);
        DrawingFixture::TearDown();
    }
};

TEST_P(ScaleDrawTest, BarsTakeTheArtsColourAndAClickReachesTheButtonUnderIt) {
    const auto [mode, w, h] = GetParam();
    sm().setScaleMode(mode);
    run(MainMenu::create(testState()));
    frames(40);
    drawNow();
    const df::Viewport v = sm().viewport();
    EXPECT_EQ(v, df::viewportFor(mode, kDesign, w, h));
    if (const char* dir = std::getenv("DF_SHOT_DIR")) {
        const std::string name = std::string(dir) + "/scale-" + df::scaleModeName(mode) + "-" +
                                 std::to_string(w) + "x" + std::to_string(h) + ".png";
        EXPECT_TRUE(surface()->savePng(name));
    }

    if (df::effectiveScaleMode(mode, kDesign, w, h) != ScaleMode::Stretch) {
        const df::Color4B bar = sm().barColour();
        EXPECT_GT(int(bar.r) + int(bar.g) + int(bar.b), 60) << "the sea's colour, not black";
        // A pixel in the middle of a bar has exactly that colour.
        const int bx = v.x > 0 ? int(v.x / 2) : w / 2;
        const int by = v.y > 0 ? int(v.y / 2) : h / 2;
        const df::Color4B p = pixel(bx, by);
        EXPECT_EQ(int(p.r), int(bar.r));
        EXPECT_EQ(int(p.g), int(bar.g));
        EXPECT_EQ(int(p.b), int(bar.b));
    }

    // A click at the window pixel where the help button is drawn opens help, through the same
    // transform the launcher maps the mouse with.
    df::MenuItem* help = df::findPressableItem(sm().runningScene(), "mainmenu/help.png");
    ASSERT_NE(help, nullptr);
    const df::Point window = df::designToWindow(v, kDesign, df::itemCentreOnScreen(help));
    const df::Point design = sm().convertToGL(window);
    touchDown(design.x, design.y);
    frames(1);
    touchUp(design.x, design.y);
    frames(2);
    EXPECT_EQ(std::string(baseLayer()->className()), "Help1Layer");
    EXPECT_TRUE(missing().empty());
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<ScaleMode, int, int>>& info) {
    return std::string(df::scaleModeName(std::get<0>(info.param))) + "_" +
           std::to_string(std::get<1>(info.param)) + "x" + std::to_string(std::get<2>(info.param));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ScaleDrawTest,
    ::testing::Values(std::tuple{ScaleMode::Stretch, 1600, 480}, std::tuple{ScaleMode::Fit, 1600, 480},
                      std::tuple{ScaleMode::Integer, 1600, 480}, std::tuple{ScaleMode::Stretch, 600, 800},
                      std::tuple{ScaleMode::Fit, 600, 800}, std::tuple{ScaleMode::Integer, 600, 800},
                      std::tuple{ScaleMode::Auto, 1600, 480}, std::tuple{ScaleMode::Auto, 600, 800},
                      std::tuple{ScaleMode::Auto, 850, 480}),
    caseName);

} // namespace

// --- Remembered display settings ---

namespace {

TEST(DisplaySettings, LiveBesideTheSaveAndSurviveMissingOrDamagedFiles) {
    const std::string dir = dftest::makeTempDir();
    const std::string path = df::displaySettingsPath(dir + "/store.txt");
    EXPECT_EQ(path, dir + "/launcher.txt");

    df::DisplaySettings missing = df::loadDisplaySettings(path);
    EXPECT_FALSE(missing.fullscreen);
    EXPECT_EQ(missing.scale, ScaleMode::Auto);

    ASSERT_TRUE(df::saveDisplaySettings(path, {.fullscreen = true, .scale = ScaleMode::Integer}));
    df::DisplaySettings back = df::loadDisplaySettings(path);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_EQ(back.scale, ScaleMode::Integer);
    EXPECT_FALSE(std::filesystem::exists(dir + "/store.txt")) << "the game's save is not touched";

    struct Case {
        const char* text;
        bool fullscreen;
        ScaleMode scale;
    };
    const Case damaged[] = {
        {"\x01\x02garbage\n", false, ScaleMode::Auto},
        {"fullscreen=1\nscaleMode=7\n", true, ScaleMode::Auto}, // out of range: that key alone
        {"fullscreen=2\nscaleMode=1\n", false, ScaleMode::Fit}, // neither 0 nor 1: windowed
        {"fullscreen=1\nscaleMode=-1\nscale", true, ScaleMode::Auto},
        {"fullscreen=0\nscaleMode=0\n", false, ScaleMode::Stretch}, // a chosen stretch stays
        {"scaleMode=3\n", false, ScaleMode::Auto},
    };
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.text);
        std::ofstream(path, std::ios::trunc) << c.text;
        const df::DisplaySettings s = df::loadDisplaySettings(path);
        EXPECT_EQ(s.fullscreen, c.fullscreen);
        EXPECT_EQ(s.scale, c.scale);
    }
}

// The launcher on SDL's dummy display (1024 x 768 when full screen) reads what it remembered;
// --scale wins for the run.
TEST(DisplaySettings, TheLauncherOpensWithTheRememberedModeAndWindow) {
    struct Case {
        const char* remembered;
        std::vector<std::string> args;
        int width, height;
        bool bars;
    };
    const Case cases[] = {
        {"fullscreen=1\nscaleMode=1\n", {}, 1024, 768, true},
        {"fullscreen=1\nscaleMode=1\n", {"--scale", "stretch"}, 1024, 768, false},
        {"fullscreen=0\nscaleMode=2\n", {}, 800, 480, false}, // 800 x 480: every mode fills it
        {"fullscreen=1\nscaleMode=0\n", {"--scale", "integer"}, 1024, 768, true},
        {"fullscreen=1\n", {}, 1024, 768, true}, // auto by default: 4:3 fits
        {"fullscreen=1\nscaleMode=1\n", {"--scale", "auto"}, 1024, 768, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.remembered) + (c.args.empty() ? "" : c.args[1]));
        const std::string dir = dftest::makeTempDir();
        std::ofstream(dir + "/launcher.txt") << c.remembered;
        const std::string shot = dir + "/shot.png";
        std::vector<std::string> args = {
            "--store", dir + "/store.txt", "--assets", dftest::assetsDir(), "--frames", "40", "--shot", shot};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = dftest::runProgram(
            dftest::launcherPath(), args, {},
            {"-DISPLAY", "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        SDL_Surface* png = IMG_Load(shot.c_str());
        ASSERT_NE(png, nullptr) << IMG_GetError();
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
        ASSERT_NE(rgba, nullptr);
        EXPECT_EQ(rgba->w, c.width);
        EXPECT_EQ(rgba->h, c.height);
        auto at = [rgba](int x, int y) {
            return *reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(rgba->pixels) +
                                                           y * rgba->pitch + x * 4);
        };
        // A bar is one flat colour from edge to edge; the picture's top row is not.
        std::set<std::uint32_t> topRow;
        for (int x = 0; x < rgba->w; x += 5)
            topRow.insert(at(x, 1));
        EXPECT_EQ(topRow.size() == 1, c.bars);
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(png);
        EXPECT_FALSE(std::filesystem::exists(dir + "/store.txt") &&
                     df::SettingsStore::readFile(dir + "/store.txt").count("scaleMode"))
            << "the game's store keeps only the game's keys";
    }
}

} // namespace
