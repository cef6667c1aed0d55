/*
 * Tests how GameApp starts, goes to the background, comes back and is destroyed, and how the
 * program is ended through its exit functions. The AppTest cases run on an engine fixture and read
 * the state of its scene manager and backend. The launcher bridge case needs no engine and uses a
 * fake that stores the calls it gets.
 */
#include "src/app/game_app.hpp"
#include "src/app/globals.hpp"
#include "src/app/launcher_bridge.hpp"
#include "src/audio/game_sound.hpp"
#include "tests/support/test_support.hpp"
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace {

using AppTest = dftest::EngineFixture;

TEST_F(AppTest, StartSetsDesignResolutionAndFrameInterval) {
    // Starts from values other than the expected ones, so the checks show that the launch itself
    // sets 800 by 480 and 1/60.
    sm().setDesignResolution(1024, 768);
    sm().setFrameInterval(1.0 / 30.0);
    GameApp app;
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(sm().winSize(), df::Size(800, 480));
    EXPECT_DOUBLE_EQ(sm().frameInterval(), 1.0 / 60.0);
    ASSERT_NE(baseLayer(), nullptr);
    EXPECT_STREQ(baseLayer()->className(), "MainMenu");
    // The menu must still be the base layer after a frame has run, not just right after the
    // launch.
    frames(1);
    EXPECT_STREQ(baseLayer()->className(), "MainMenu");
}

TEST_F(AppTest, BackgroundStopsAnimationAndPausesMusicForegroundRestoresBoth) {
    GameApp app;
    GameSound::MusicPlay(0, true);
    ASSERT_EQ(backend().audio().music, "sound/menuMusic.mp3");

    app.applicationDidEnterBackground();
    EXPECT_FALSE(sm().isAnimating());
    EXPECT_TRUE(backend().audio().musicPaused);

    app.applicationWillEnterForeground();
    EXPECT_TRUE(sm().isAnimating());
    EXPECT_FALSE(backend().audio().musicPaused);
    EXPECT_EQ(backend().audio().music, "sound/menuMusic.mp3");
}

TEST_F(AppTest, BackgroundAndForegroundLeaveTheGamesOwnPauseAlone) {
    GameApp app;
    // Two round trips, one with the game paused and one with it running: each must end in the
    // state it began with, so returning to the foreground must not simply resume the game.
    sm().pause();
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_TRUE(sm().isPaused());
    sm().resume();
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_FALSE(sm().isPaused());
}

TEST_F(AppTest, DestroyingTheApplicationShutsTheAudioDown) {
    {
        // The inner block destroys the application before the last check, so it is the destructor
        // that has to stop the music.
        GameApp app;
        GameSound::MusicPlay(0, true);
        ASSERT_TRUE(backend().audio().isMusicPlaying());
    }
    EXPECT_FALSE(backend().audio().isMusicPlaying());
}

TEST_F(AppTest, ExportedNativeEntryPointEndsTheApplication) {
    // Looked up by name as the launcher does: it must be in the dynamic symbol table.
    using Entry = void (*)(void*, void*);
    auto entry = reinterpret_cast<Entry>(dlsym(RTLD_DEFAULT, "Java_tidewell_appPack_JniTestHelper_exitApp"));
    ASSERT_NE(entry, nullptr) << "the native end entry point is not exported";
    runLayer(df::Layer::create());
    // Makes sure that the end seen below comes from the entry point and not from the setup.
    ASSERT_FALSE(sm().hasEnded());
    // Both arguments are null, so the entry point must work without using them.
    entry(nullptr, nullptr);
    EXPECT_TRUE(sm().hasEnded());
}

TEST_F(AppTest, ExitAppEndsThroughTheSceneManager) {
    runLayer(df::Layer::create());
    exitApp();
    EXPECT_TRUE(sm().hasEnded());
}

struct RecordedCall {
    std::string className, method, signature;
    int arg;
};

// Stores the calls in order instead of passing them on. The text is copied into strings, so a
// record stays valid after the caller's pointers are gone.
class FakeBridge : public LauncherBridge {
  public:
    void callStaticVoidInt(const char* className, const char* method, const char* signature,
                           int arg) override {
        calls.push_back({className, method, signature, arg});
    }
    std::vector<RecordedCall> calls;
};

TEST(LauncherBridge, SetBridgeIsReturnedAndCanBeCleared) {
    FakeBridge bridge;
    setLauncherBridge(&bridge);
    ASSERT_EQ(launcherBridge(), &bridge);
    launcherBridge()->callStaticVoidInt("tidewell/appPack/JniTestHelper", "QuitGame", "(I)V", 1);
    ASSERT_EQ(bridge.calls.size(), 1u);
    EXPECT_EQ(bridge.calls[0].method, "QuitGame");
    EXPECT_EQ(bridge.calls[0].signature, "(I)V");
    EXPECT_EQ(bridge.calls[0].arg, 1);
    // The bridge is a local object: the global pointer has to be cleared before it goes out of
    // scope, or later code could call a dead object.
    setLauncherBridge(nullptr);
    EXPECT_EQ(launcherBridge(), nullptr);
}

} // namespace
