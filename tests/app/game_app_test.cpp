/*
 * Tests the application's launch, its trips to the background, its shutdown and the ways to quit.
 * The app tests build a GameApp inside the engine fixture and read the outcome from the scene
 * manager or the audio backend. Quitting is tested both through QuitGame, which hands its code to
 * the host that is set, and through QuitAfterFrameHost, which holds the request until afterFrame.
 */
#include "src/app/game_app.hpp"
#include "src/audio/game_sound.hpp"
#include "src/host/game_host.hpp"
#include "src/host/quit_game.hpp"
#include "tests/support/test_support.hpp"
#include <cstring>
#include <string>
#include <vector>

namespace {

using AppTest = dftest::EngineFixture;

TEST_F(AppTest, StartSetsDesignResolutionAndFrameInterval) {
    // Other values go in first, so the checks below pass only if the launch sets its own.
    sm().setDesignResolution(1024, 768);
    sm().setFrameInterval(1.0 / 30.0);
    GameApp app;
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(sm().winSize(), df::Size(800, 480));
    EXPECT_DOUBLE_EQ(sm().frameInterval(), 1.0 / 60.0);
    ASSERT_NE(baseLayer(), nullptr);
    EXPECT_STREQ(baseLayer()->className(), "MainMenu");
    frames(1);
    EXPECT_STREQ(baseLayer()->className(), "MainMenu");
}

TEST_F(AppTest, BackgroundStopsAnimationAndPausesMusicForegroundRestoresBoth) {
    GameApp app;
    GameSound::playMusic(testState(), Music::Menu, true);
    // Without a running track the pause checks below would prove nothing.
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
    // The game's own pause must outlast a trip to the background, and the second trip, made after
    // resume, must not bring it back.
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
        // The inner block destroys the app before the last check, and the assertion in it shows
        // that music was playing until then.
        GameApp app;
        GameSound::playMusic(testState(), Music::Menu, true);
        ASSERT_TRUE(backend().audio().isMusicPlaying());
    }
    EXPECT_FALSE(backend().audio().isMusicPlaying());
}

TEST_F(AppTest, ExitAppEndsThroughTheSceneManager) {
    runLayer(df::Layer::create());
    exitApp();
    EXPECT_TRUE(sm().hasEnded());
}

// Keeps each code it is given, so a test sees both that a quit arrived and how many did.
class FakeHost : public GameHost {
  public:
    void quit(int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

TEST(GameHost, SetHostIsReturnedAndCanBeCleared) {
    FakeHost host;
    setGameHost(&host);
    ASSERT_EQ(gameHost(), &host);
    QuitGame(1);
    EXPECT_EQ(host.codes, std::vector<int>{1});
    // The host is a local of this test, so the global pointer must not keep it after the return.
    setGameHost(nullptr);
    EXPECT_EQ(gameHost(), nullptr);
    QuitGame(2); // dropped: no host
    EXPECT_EQ(host.codes, std::vector<int>{1});
}

// A quit asked in a button's handler ends the game only once the frame is over, and only once.
TEST_F(AppTest, AQuitAfterTheFrameEndsTheGameThenAndKeepsItsCode) {
    // Counts the endings and still passes them on, so hasEnded can be checked as well.
    struct Ending : QuitAfterFrameHost {
        int ends = 0;
        void endGame() override {
            ++ends;
            QuitAfterFrameHost::endGame();
        }
    } host;
    runLayer(df::Layer::create());
    host.afterFrame();
    EXPECT_EQ(host.ends, 0) << "nothing asked, nothing ends";
    host.quit(3);
    EXPECT_FALSE(sm().hasEnded()) << "not inside the frame that asked";
    host.afterFrame();
    EXPECT_TRUE(sm().hasEnded());
    // The first afterFrame must have used up the request: another one leaves ends at 1.
    host.afterFrame();
    EXPECT_EQ(host.ends, 1);
    EXPECT_EQ(host.quitCodes(), std::vector<int>{3});
}

} // namespace
