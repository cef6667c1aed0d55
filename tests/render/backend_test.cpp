// The backends themselves: recorded and SDL audio, the null renderer, shots, the media loader
// and clipping.
#include "engine/core/label.hpp"
#include "engine/core/layer.hpp"
#include "engine/headless/null_renderer.hpp"
#include "engine/sdl/late_libraries.hpp"
#include "engine/sdl/sdl_audio.hpp"
#include "engine/sdl/sdl_media_loader.hpp"
#include "engine/sdl/text_libraries.hpp"
#include "tests/render/render_fixture.hpp"
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

using namespace rendertest;

namespace {

// A short silent PCM WAV, enough for SDL_mixer to load.
void writeWav(const std::string& path) {
    // 441 samples at 44100 Hz last 10 ms. One 16-bit channel takes two bytes a sample, so the data
    // is 882 bytes and the RIFF size below is 36 + 882 = 918, the whole file less its first 8
    // bytes.
    const std::uint32_t samples = 441, dataBytes = samples * 2;
    std::ofstream f(path, std::ios::binary);
    // Writes the value's bytes as they lie in memory, which gives the little-endian fields WAV
    // needs on a little-endian host.
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    // The format block in its fixed order: its size, PCM, one channel, sample rate, bytes per
    // second, bytes per sample frame and bits per sample. The byte rate and frame size must agree
    // with the 16-bit mono data that follows.
    u32(16);
    u16(1);
    u16(1);
    u32(44100);
    u32(44100 * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(dataBytes);
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(0);
}

class HeadlessBackendTest : public dftest::EngineFixture {};

} // namespace

TEST_F(HeadlessBackendTest, RecordsWhatWasAskedAndWhatIsMissing) {
    df::RecordingAudio& a = backend().audio();
    EXPECT_FALSE(a.isMusicPlaying());
    a.playMusic("sound/menuMusic.mp3", true);
    EXPECT_EQ(a.music, "sound/menuMusic.mp3");
    EXPECT_TRUE(a.musicLoop);
    EXPECT_TRUE(a.isMusicPlaying());
    EXPECT_EQ(a.musicStarts, 1);
    EXPECT_FALSE(missing().count("sound/menuMusic.mp3")) << "the generated pack has the menu music";

    a.pauseMusic();
    EXPECT_TRUE(a.musicPaused);
    EXPECT_TRUE(a.isMusicPlaying()) << "a paused track is still the current one";
    a.resumeMusic();
    EXPECT_FALSE(a.musicPaused);
    a.stopMusic();
    EXPECT_EQ(a.music, "");
    EXPECT_FALSE(a.isMusicPlaying());
    a.pauseMusic();
    EXPECT_FALSE(a.musicPaused) << "nothing to pause";

    a.playMusic("sound/nothere.mp3", false);
    // A missing track still becomes the current one. The recorder keeps what was asked for, and
    // the failure shows only in the missing set.
    EXPECT_EQ(a.music, "sound/nothere.mp3");
    EXPECT_TRUE(missing().count("sound/nothere.mp3"));

    a.playEffect("sound/Quest_create.mp3");
    a.playEffect("sound/nope.mp3");
    a.playEffect("");
    // The empty name leaves no entry, while the missing effect is listed in its place. Taking the
    // list also empties it, so the next call returns only effects played since.
    EXPECT_EQ(a.takeEffects(), (std::vector<std::string>{"sound/Quest_create.mp3", "sound/nope.mp3"}));
    EXPECT_TRUE(a.takeEffects().empty());
    EXPECT_TRUE(missing().count("sound/nope.mp3"));
    EXPECT_FALSE(missing().count("sound/Quest_create.mp3"));
    a.stopAllEffects();
    EXPECT_EQ(a.stopAllEffectsCalls, 1);
}

TEST_F(HeadlessBackendTest, WithoutDrawingTexturesStillHaveSizesAndNoShotIsWritten) {
    df::Sprite* s = df::Sprite::create("bg.jpg");
    ASSERT_NE(s->texture(), nullptr);
    EXPECT_GT(s->contentSize().width, 0);
    EXPECT_TRUE(missing().empty());
    runLayer(df::Layer::create());
    sm().runningScene()->addChild(s);
    auto* null = dynamic_cast<df::NullRenderer*>(backend().renderer());
    ASSERT_NE(null, nullptr);
    // Clears what was counted while the scene was set up, so the geometry count below covers just
    // the three frames that follow.
    null->stats() = {};
    frames(3);
    // A lower bound is enough here, since frames begun before the reset may be counted as well.
    EXPECT_GE(null->framesBegun(), 3);
    EXPECT_EQ(null->stats().geometryCalls, 3) << "one sprite, three frames";
    // The null renderer has no pixels to save, so the shot reports failure instead of leaving a
    // file that looks valid.
    EXPECT_FALSE(backend().shot(dftest::makeTempDir() + "/x.png"));
}

TEST_F(RenderTest, AShotIsThePngOfTheCurrentFrame) {
    df::ColorLayer* layer = df::ColorLayer::create({0, 255, 0, 255}, 100, 100);
    layer->setPosition(0, 0);
    scene()->addChild(layer);
    df::Sprite* red = df::Sprite::create("red.png");
    red->setPosition(400, 240);
    scene()->addChild(red);
    std::string path = dftest::makeTempDir() + "/shot.png";
    // No frame is stepped between building the scene and the shot, so the shot itself has to draw
    // the scene as it now stands.
    ASSERT_TRUE(backend().shot(path));
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    // RGBA32 means the bytes lie as red, green, blue, alpha on either byte order, which is what
    // lets the lambda below index them directly.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(png);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 800);
    EXPECT_EQ(rgba->h, 480);
    auto at = [&](int x, int y) {
        // Rows are stepped by the pitch, not by width * 4, because a surface may pad its rows.
        const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return df::Color4B{p[0], p[1], p[2], p[3]};
    };
    // Picture rows count down from the top while the scene's y counts up. The layer's y from 0 to
    // 100 covers rows 380 to 479, so row 430 lies inside it.
    EXPECT_COLOR(at(50, 430), kGreen); // the layer, bottom left
    EXPECT_COLOR(at(400, 240), kRed);  // the sprite, centre
    EXPECT_COLOR(at(700, 100), background());
    SDL_FreeSurface(rgba);
}

TEST_F(RenderTest, FramesCanSkipDrawingWhileShotsStillDrawTheCurrentFrame) {
    scene()->addChild(df::ColorLayer::create({255, 0, 0, 255}));
    backend().setDrawEachFrame(false);
    surface()->stats() = {};
    frames(3);
    // Both kinds of draw call are summed, so a full-screen layer counts whichever way it is drawn.
    // Zero shows that the three frames ran without drawing.
    EXPECT_EQ(surface()->stats().fillCalls + surface()->stats().geometryCalls, 0);
    EXPECT_COLOR(pixel(400, 240), background());

    std::string path = dftest::makeTempDir() + "/shot.png";
    // The shot draws the red layer even though drawing each frame is off, and what it drew stays
    // on the surface for the check further down.
    ASSERT_TRUE(backend().shot(path));
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + 240 * rgba->pitch + 400 * 4;
    EXPECT_COLOR((df::Color4B{p[0], p[1], p[2], p[3]}), kRed);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);

    // Red gives way to blue while drawing is still off. The next frame must leave the old red
    // pixels alone, and blue may appear only once drawing is back on.
    scene()->removeAllChildren();
    scene()->addChild(df::ColorLayer::create({0, 0, 255, 255}));
    frames(1);
    EXPECT_COLOR(pixel(400, 240), kRed) << "still the shot's frame: nothing drawn since";
    backend().setDrawEachFrame(true);
    frames(1);
    EXPECT_COLOR(pixel(400, 240), kBlue);
}

TEST_F(RenderTest, ClipLimitsDrawingToTheRectangle) {
    df::Rect clip(100, 50, 200, 100);
    // Calls the renderer directly between beginFrame and endFrame, with no scene involved, so just
    // the clip decides which pixels change.
    surface()->beginFrame({0, 0, 0, 255});
    surface()->setClip(&clip);
    surface()->fillRect(df::Rect(0, 0, 800, 480), {255, 0, 0, 255});
    // Null lifts the clip. The blue square lies wholly outside the old rectangle, so it shows only
    // if the clip is really gone.
    surface()->setClip(nullptr);
    surface()->fillRect(df::Rect(600, 400, 10, 10), {0, 0, 255, 255});
    surface()->endFrame();
    struct Case {
        int x, y;
        df::Color4B want;
    };
    // The rectangle starts at 100,50 and is 200 by 100, and its far edges are excluded: x 299 and
    // y 149 are the last inside, 300 and 150 the first outside. The points come in pairs on either
    // side of the edges to catch an error of one pixel.
    const Case cases[] = {
        {100, 50, kRed},           {299, 149, kRed},
        {99, 100, {0, 0, 0, 255}}, {300, 100, {0, 0, 0, 255}},
        {200, 49, {0, 0, 0, 255}}, {200, 150, {0, 0, 0, 255}},
        {605, 405, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_COLOR(pixel(c.x, c.y), c.want);
    }
}

TEST(SdlMediaLoader, DamagedPicturesFailCleanly) {
    std::string dir = dftest::makeTempDir();
    writePng(dir + "/good.png", 4, 3, [](int x, int) { return x < 2 ? kRed : kBlue; });
    std::ifstream in(dir + "/good.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    {
        // Each stream is a temporary that closes at the end of its statement, so the bytes are on
        // disk before the loader opens the file. The last one writes nothing and leaves a file of
        // zero bytes.
        std::ofstream(dir + "/truncated.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
        std::ofstream(dir + "/garbage.png", std::ios::binary) << "this is not a picture at all";
        std::ofstream(dir + "/empty.png", std::ios::binary);
    }
    df::SdlMediaLoader media;
    df::Image img;
    ASSERT_TRUE(media.loadImage(dir + "/good.png", img));
    EXPECT_EQ(img.width, 4);
    EXPECT_EQ(img.height, 3);
    ASSERT_EQ(img.rgba.size(), 4u * 3u * 4u);
    EXPECT_EQ(img.rgba[0], 255);         // red, straight alpha
    // Four bytes a pixel, so index 3 * 4 + 2 = 14 is the blue byte of the fourth pixel in the top
    // row.
    EXPECT_EQ(img.rgba[3 * 4 + 2], 255); // blue at x 3
    // A JPEG of the pack cut short would decode as far as its data goes; it is refused like the PNG.
    std::ifstream jin(std::string(DF_TEST_ASSETS_DIR) + "/bg1.jpg", std::ios::binary);
    std::string jpeg((std::istreambuf_iterator<char>(jin)), {});
    // An unopened file would read as an empty string, and the cut copy would then be refused for
    // the wrong reason. The size check stops the test first.
    ASSERT_GT(jpeg.size(), 1000u);
    std::ofstream(dir + "/whole.jpg", std::ios::binary) << jpeg;
    std::ofstream(dir + "/truncated.jpg", std::ios::binary) << jpeg.substr(0, jpeg.size() * 2 / 3);
    df::Image photo;
    ASSERT_TRUE(media.loadImage(dir + "/whole.jpg", photo));
    EXPECT_GT(photo.width, 0);
    // absent.png is never written, so this row covers a file that cannot be opened. The others
    // open and fail while being decoded.
    for (const char* name : {"truncated.png", "garbage.png", "empty.png", "absent.png", "truncated.jpg"}) {
        SCOPED_TRACE(name);
        // A new image for each file, so being empty afterwards means the failed load left no
        // half-decoded pixels in it.
        df::Image bad;
        EXPECT_FALSE(media.loadImage(dir + "/" + name, bad));
        EXPECT_TRUE(bad.empty());
    }
}

TEST(SdlMediaLoader, TextRendersWhiteAndFontsFallBackToDejaVu) {
    df::SdlMediaLoader media;
    // A family that does not exist still yields a path, so a caller gets a font to draw with for
    // an unknown name.
    EXPECT_EQ(media.fontPathFor("No Such Font Family 123").empty(), false);
    EXPECT_FALSE(media.fontPathFor("DejaVu Sans").empty());

    df::Image one, two, empty;
    ASSERT_TRUE(media.renderText("Level 12", "Marker Felt", 24, one));
    ASSERT_TRUE(media.renderText("Level 12\nScore 40", "Marker Felt", 24, two));
    // Empty text makes no image and reports false, so a caller cannot take false to mean that the
    // font is missing.
    EXPECT_FALSE(media.renderText("", "Arial", 24, empty));
    EXPECT_GT(one.width, 40);
    EXPECT_GT(two.height, one.height * 3 / 2) << "two lines stack";
    int lit = 0, coloured = 0;
    // Alpha alone holds the shape of the letters. Even the half-covered pixels at their edges must
    // be pure white, which would not hold if colour were multiplied by alpha. Wholly transparent
    // pixels are left out because their colour is never seen.
    for (std::size_t i = 0; i + 3 < one.rgba.size(); i += 4)
        if (one.rgba[i + 3] > 0) {
            ++lit;
            if (one.rgba[i] != 255 || one.rgba[i + 1] != 255 || one.rgba[i + 2] != 255)
                ++coloured;
        }
    EXPECT_GT(lit, 50);
    EXPECT_EQ(coloured, 0) << "text is white; the node's colour tints it";

    df::Image big;
    ASSERT_TRUE(media.renderText("Level 12", "Marker Felt", 48, big));
    // Twice the point size should give about twice the height; asking for one and a half leaves
    // room for rounding in the font's metrics.
    EXPECT_GT(big.height, one.height * 3 / 2) << "the point size is honoured";
}

class SdlAudioTest : public RenderTest {
  protected:
    // Puts the short WAV into the asset root, so the tests can play a file that exists by the
    // plain name "beep.wav".
    std::string assetRoot() override {
        std::string root = RenderTest::assetRoot();
        writeWav(root + "/beep.wav");
        return root;
    }
    // `body(device)` once on SDL's dummy audio driver (a device opens) and once on a driver that
    // does not exist (none does), the missing assets forgotten before each.
    template <class Body> void onEachDriver(Body body) {
        struct Case {
            const char* driver;
            bool device;
        };
        for (const Case& c : {Case{"dummy", true}, Case{"no-such-audio-driver", false}}) {
            SCOPED_TRACE(c.driver);
            // SDL reads this variable when its audio starts, so it must be set before the body
            // makes its SdlAudio. The last argument replaces a value already in the environment.
            setenv("SDL_AUDIODRIVER", c.driver, 1);
            sm().clearMissingAssets();
            body(c.device);
        }
        // Takes the invalid driver name out again, so audio opened later in this process is not
        // refused because of it.
        unsetenv("SDL_AUDIODRIVER");
    }
};

TEST_F(SdlAudioTest, PlaysOrStaysSilentWithTheSameStateAndRecordsMissingFiles) {
    onEachDriver([&](bool device) {
        {
            // The inner block ends this object's life before the missing assets are checked and
            // before the next driver is tried.
            df::SdlAudio audio;
            EXPECT_EQ(audio.hasDevice(), device);
            audio.playMusic("beep.wav", true);
            // The same answers are expected with and without a device, because the playing state
            // follows what was asked for and not what can be heard.
            EXPECT_TRUE(audio.isMusicPlaying());
            audio.pauseMusic();
            audio.resumeMusic();
            audio.stopMusic();
            EXPECT_FALSE(audio.isMusicPlaying());
            audio.playMusic("sound/absent.mp3", true);
            EXPECT_TRUE(audio.isMusicPlaying()) << "asked for, though nothing can be heard";
            audio.playEffect("beep.wav");
            audio.playEffect("beep.wav");
            audio.playEffect("sound/absent_effect.mp3");
            audio.stopAllEffects();
            audio.shutdown();
            EXPECT_FALSE(audio.isMusicPlaying());
            audio.playEffect("beep.wav"); // after shutdown: nothing, no crash
        }
        // A missing file is recorded on both drivers, so a machine without sound reports the same
        // gaps as one with it.
        EXPECT_TRUE(missing().count("sound/absent.mp3"));
        EXPECT_TRUE(missing().count("sound/absent_effect.mp3"));
        EXPECT_FALSE(missing().count("beep.wav"));
    });
}

TEST_F(SdlAudioTest, ADeviceOpenedLaterTakesUpWhatWasAskedForBefore) {
    onEachDriver([&](bool device) {
        // False puts off opening the device. The calls before openDevice() can only be remembered:
        // the track and its pause are taken up later, and missing files are recorded at once.
        df::SdlAudio audio(false);
        EXPECT_FALSE(audio.hasDevice()) << "nothing is opened before it is asked for";
        audio.playMusic("beep.wav", true);
        audio.pauseMusic();
        audio.playEffect("beep.wav");
        audio.playEffect("sound/absent_effect.mp3");
        EXPECT_TRUE(audio.isMusicPlaying());
        audio.openDevice();
        EXPECT_EQ(audio.hasDevice(), device);
        EXPECT_TRUE(audio.isMusicPlaying());
        // The Mix_ functions ask SDL_mixer itself and mean something only when a device is open. A
        // paused track still counts as playing there, so both checks hold together until the
        // resume.
        if (device) {
            EXPECT_TRUE(Mix_PlayingMusic()) << "the track asked for started";
            EXPECT_TRUE(Mix_PausedMusic()) << "and kept its pause";
            audio.resumeMusic();
            EXPECT_FALSE(Mix_PausedMusic());
            audio.playEffect("beep.wav");
            EXPECT_GT(Mix_Playing(-1), 0) << "an effect first asked for before the device is heard now";
        }
        audio.openDevice(); // once only
        EXPECT_EQ(audio.hasDevice(), device);
        audio.shutdown();
        EXPECT_TRUE(missing().count("sound/absent_effect.mp3"));
        EXPECT_FALSE(missing().count("beep.wav"));
    });
}

// SDL_mixer and SDL_image loaded when first needed: every call from the library, or none and the
// reason.
// Long on purpose: one table of the late libraries, each row checked the same three ways.
TEST(LateLibraries, LoadEveryCallOrNoneAndSayWhy) {
#ifndef __linux__
    // The skip returns from the test at once, so none of the library names below are tried on
    // another platform.
    GTEST_SKIP() << "the libraries named are Linux's";
#endif
    struct Case {
        const char* library;
        const char* why; // "" where it loads
    };
    // Two kinds of failure are covered: a file that cannot be loaded, and a real library that
    // lacks the first call looked up. The second shows that opening a library is not enough.
    const Case mixers[] = {
        {"libSDL2_mixer-2.0.so.0", ""},
        {"libdf-no-such-mixer.so.0", "SDL_mixer could not be loaded"},
        {"libSDL2-2.0.so.0", "libSDL2-2.0.so.0 has no Mix_Init"}, // a library, but not SDL_mixer
        {"libSDL2_image-2.0.so.0", "libSDL2_image-2.0.so.0 has no Mix_Init"},
    };
    const Case images[] = {
        {"libSDL2_image-2.0.so.0", ""},
        {"libdf-no-such-image.so.0", "SDL_image could not be loaded"},
        {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer-2.0.so.0 has no IMG_Init"},
    };
    const Case texts[] = {
        {"libSDL2_ttf-2.0.so.0", ""},
        {"libdf-no-such-ttf.so.0", "SDL_ttf could not be loaded"},
        {"libSDL2_image-2.0.so.0", "libSDL2_image-2.0.so.0 has no TTF_Init"},
    };
    const Case fontConfigs[] = {
        {"libfontconfig.so.1", ""},
        {"libdf-no-such-fontconfig.so.1", "fontconfig could not be loaded"},
        {"libSDL2_ttf-2.0.so.0", "libSDL2_ttf-2.0.so.0 has no FcInitLoadConfigAndFonts"},
    };
    // Every call there, or none: a half-loaded table is never handed out.
    auto check = [](const auto* got, int present, int all, const Case& c, const std::string& why) {
        // An empty reason marks the row that should load. Searching for an empty string always
        // succeeds, so the text check below tests only the failing rows.
        const bool loads = *c.why == '\0';
        EXPECT_EQ(got != nullptr, loads);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        EXPECT_EQ(present, loads ? all : 0);
    };
    for (const Case& c : mixers) {
        SCOPED_TRACE(c.library);
        df::MixerCalls calls;
        std::string why;
        const df::MixerCalls* got = df::loadMixer(c.library, calls, why);
        int present = 0, all = 0;
// The call list applies this to each of its names, counting the name and adding one to present if
// its pointer is set. It uses the locals all, present and calls, so the later loops must declare
// them under the same names. The semicolon is part of the macro because the list is expanded as
// plain statements.
#define DF_COUNT(name) ++all, present += calls.name != nullptr;
        DF_MIXER_CALLS(DF_COUNT)
        check(got, present, all, c, why);
    }
    for (const Case& c : images) {
        SCOPED_TRACE(c.library);
        df::ImageCalls calls;
        std::string why;
        const df::ImageCalls* got = df::loadImages(c.library, calls, why);
        int present = 0, all = 0;
        DF_IMAGE_CALLS(DF_COUNT)
        check(got, present, all, c, why);
    }
    for (const Case& c : texts) {
        SCOPED_TRACE(c.library);
        df::TextCalls calls;
        std::string why;
        const df::TextCalls* got = df::loadText(c.library, calls, why);
        int present = 0, all = 0;
        DF_TEXT_CALLS(DF_COUNT)
        check(got, present, all, c, why);
    }
    for (const Case& c : fontConfigs) {
        SCOPED_TRACE(c.library);
        df::FontConfigCalls calls;
        std::string why;
        const df::FontConfigCalls* got = df::loadFontConfig(c.library, calls, why);
        int present = 0, all = 0;
        DF_FONTCONFIG_CALLS(DF_COUNT)
#undef DF_COUNT
        check(got, present, all, c, why);
    }
    // The program's own tables are the libraries already in this process, found by the same names.
    const df::MixerCalls* mix = df::mixer();
    ASSERT_NE(mix, nullptr);
    EXPECT_TRUE(df::mixerLoaded());
    // This test links SDL_mixer directly, so equal addresses show that the table reaches the copy
    // already in the process. A second copy would have its own state and would know nothing of
    // music started through the first. The casts to void* allow one plain comparison of addresses.
    EXPECT_EQ(reinterpret_cast<void*>(mix->PlayingMusic), reinterpret_cast<void*>(&Mix_PlayingMusic));
    const df::ImageCalls* img = df::images();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(img->Load_RW), reinterpret_cast<void*>(&IMG_Load_RW));
    const df::TextCalls* ttf = df::text();
    ASSERT_NE(ttf, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(ttf->RenderUTF8_Blended),
              reinterpret_cast<void*>(&TTF_RenderUTF8_Blended));
    const df::FontConfigCalls* fc = df::fontConfig();
    ASSERT_NE(fc, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(fc->FontMatch), reinterpret_cast<void*>(&FcFontMatch));
}

// Without SDL_ttf there is no text, said once in the game's words; without fontconfig every family
// is the pack's font or DejaVu Sans, also said once, and text is still drawn.
class SdlMediaLoaderLog : public dftest::EngineFixture {}; // the log sink the notice strip reads

TEST_F(SdlMediaLoaderLog, MissingTextLibrariesAreSaidOnceAndTheGameGoesOn) {
    std::vector<std::string> lines;
    // The sink stores each line in a local vector it captures by reference, so it has to be
    // removed before the test returns.
    sm().setLogSink([&](df::LogLevel, const std::string& line) { lines.push_back(line); });
    df::TextLibraries noText;
    // Only the text loader is replaced; the other members of the struct keep their defaults. The
    // stub behaves like a failed load, giving a reason and returning null.
    noText.text = [](std::string* why) -> const df::TextCalls* {
        *why = "SDL_ttf could not be loaded (test)";
        return nullptr;
    };
    {
        df::SdlMediaLoader media(noText);
        df::Image out;
        EXPECT_FALSE(media.renderText("Level 12", "DejaVu Sans", 24, out));
        // The second attempt must fail as quietly as it can: with two refused texts, the log still
        // has to hold a single line.
        EXPECT_FALSE(media.renderText("Score 40", "DejaVu Sans", 24, out));
        EXPECT_TRUE(out.empty());
    }
    ASSERT_EQ(lines.size(), 1u);
    // The line joins the loader's own reason to what it means for the player, so the stub's text
    // must come through unchanged.
    EXPECT_EQ(lines[0], "SDL_ttf could not be loaded (test); the game shows no text");

    lines.clear();
    df::TextLibraries noFontConfig;
    noFontConfig.fontConfig = [](std::string* why) -> const df::FontConfigCalls* {
        *why = "fontconfig could not be loaded (test)";
        return nullptr;
    };
    // The two loaders differ only in whether fontconfig is there, so rendering the same text with
    // both compares the two ways of finding the font.
    df::SdlMediaLoader media(noFontConfig), withFontConfig;
    EXPECT_EQ(media.fontPathFor("Marker Felt"), df::SdlMediaLoader::kFallbackFont);
    EXPECT_EQ(media.fontPathFor("DejaVu Sans"), df::SdlMediaLoader::kFallbackFont);
    df::Image without, with;
    ASSERT_TRUE(media.renderText("Level 12", "DejaVu Sans", 24, without));
    ASSERT_TRUE(withFontConfig.renderText("Level 12", "DejaVu Sans", 24, with));
    EXPECT_EQ(without.width, with.width);
    // Equal pixels, not just equal sizes, show that the fallback path and fontconfig lead to the
    // same typeface.
    EXPECT_EQ(without.rgba, with.rgba) << "DejaVu Sans is the same font found either way";
    // Two font lookups and one rendered text went through the loader without fontconfig, yet the
    // notice is logged once.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "fontconfig could not be loaded (test); text is drawn in the pack's font or DejaVu Sans");
    // Detaches the sink while the vector it writes to still exists, since a line logged after this
    // test would otherwise reach a destroyed object.
    sm().setLogSink(nullptr);
}
