// The launcher's controller path end to end: SDL's virtual joystick presses real controller
// buttons, SDL turns them into events, the launcher's mapping queues them into the running game.
#include "engine/sdl/sdl_input.hpp"
#include "engine/sdl/sdl_tilt_source.hpp"
#include "src/host/game_host.hpp"
#include "src/menus/main_menu.hpp"
#include "src/play/game_layer.hpp"
#include "src/state/game_state.hpp"
#include "tests/support/test_support.hpp"
#include <SDL.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class VirtualPadTest : public dftest::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "deepfeast test pad";
        m_device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(m_device, 0) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(m_device));
        m_joystick = SDL_JoystickOpen(m_device);
        ASSERT_NE(m_joystick, nullptr) << SDL_GetError();
        m_input.open();
        pump();
    }
    void TearDown() override {
        m_input.close();
        if (m_joystick)
            SDL_JoystickClose(m_joystick);
        SDL_JoystickDetachVirtual(m_device);
        SDL_Quit();
        EngineFixture::TearDown();
    }
    // Everything SDL has for the launcher goes through the launcher's mapping.
    void pump() {
        SDL_JoystickUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            m_input.handle(e, sm());
    }
    // Down, a frame, up, a frame: as a player's thumb.
    void button(SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(m_joystick, b, SDL_PRESSED);
        pump();
        frames(1);
        SDL_JoystickSetVirtualButton(m_joystick, b, SDL_RELEASED);
        pump();
        frames(1);
    }
    void stick(float x, float y) {
        SDL_JoystickSetVirtualAxis(m_joystick, SDL_CONTROLLER_AXIS_LEFTX, Sint16(x * 32767));
        SDL_JoystickSetVirtualAxis(m_joystick, SDL_CONTROLLER_AXIS_LEFTY, Sint16(-y * 32767));
        pump();
    }
    static float playerX() {
        GameLayer* play = runningPlayLayer();
        return play && play->player ? play->player->x() : -1;
    }
    std::string sceneClass() const { return baseLayer() ? baseLayer()->className() : ""; }
    std::vector<std::string> dialogClasses() const {
        std::vector<std::string> out;
        for (df::Node* d : dialogs())
            out.push_back(d->className());
        return out;
    }

    int m_device = -1;
    SDL_Joystick* m_joystick = nullptr;
    df::ControllerInput m_input;
};

// The launcher's own mapping of Escape, a controller's B and the platform back key (AC_BACK), on
// every screen and dialog: each lands where the screen's Back or close button does.
// The launchers' tilt without a motion sensor: the controller's left stick while it is off centre
// (up positive, a dead zone around the middle), else its d-pad as the arrow keys tilt.
TEST_F(VirtualPadTest, TheTiltSourceReadsTheStickOffCentreElseTheDpad) {
    df::TiltSource tilt;
    tilt.open();
    struct Row {
        const char* what;
        float stickX, stickY;
        SDL_GameControllerButton dpad; // held, or SDL_CONTROLLER_BUTTON_INVALID
        double x, y;
    };
    const std::vector<Row> rows = {
        {"left alone", 0, 0, SDL_CONTROLLER_BUTTON_INVALID, 0, 0},
        {"half right", 0.5f, 0, SDL_CONTROLLER_BUTTON_INVALID, 0.5, 0},
        {"half up reads up", 0, 0.5f, SDL_CONTROLLER_BUTTON_INVALID, 0, 0.5},
        {"inside the dead zone", 0.1f, -0.1f, SDL_CONTROLLER_BUTTON_INVALID, 0, 0},
        {"the d-pad left", 0, 0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, -df::kTiltKeyG, 0},
        {"the d-pad down", 0, 0, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, -df::kTiltKeyG},
        {"the stick over the d-pad", -0.5f, 0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, -0.5, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        stick(row.stickX, row.stickY);
        if (row.dpad != SDL_CONTROLLER_BUTTON_INVALID)
            SDL_JoystickSetVirtualButton(m_joystick, row.dpad, SDL_PRESSED);
        pump();
        double x = 9, y = 9, z = 9;
        tilt.read(x, y, z);
        EXPECT_NEAR(x, row.x, 1e-3);
        EXPECT_NEAR(y, row.y, 1e-3);
        EXPECT_EQ(z, 0);
        if (row.dpad != SDL_CONTROLLER_BUTTON_INVALID)
            SDL_JoystickSetVirtualButton(m_joystick, row.dpad, SDL_RELEASED);
    }
    tilt.close();
}

// Long on purpose: one table of screens, each left the same three ways.
TEST_F(VirtualPadTest, EscapeBAndThePlatformBackKeyGoBackOnEveryScreen) {
    struct Way {
        const char* name;
        std::function<void()> press;
    };
    auto sdlKey = [this](SDL_Keycode k) {
        for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = k;
            m_input.handle(e, sm());
            frames(1);
        }
    };
    const Way ways[] = {{"Escape", [&] { sdlKey(SDLK_ESCAPE); }},
                        {"B", [&] { button(SDL_CONTROLLER_BUTTON_B); }},
                        {"AC_BACK", [&] { sdlKey(SDLK_AC_BACK); }}};
    struct Row {
        const char* name;
        std::function<void()> reach;
        std::string scene;
        std::vector<std::string> dialogs;
    };
    auto menu = [this] {
        resetGameState(testState());
        store("level_count", 15);
        run(MainMenu::create(testState()));
        frames(30);
    };
    auto fish = [&] {
        menu();
        ASSERT_TRUE(press("mainmenu/putongmoshi.png"));
        ASSERT_TRUE(press("mainmenu/caozuo1.png"));
        frames(60);
    };
    auto area = [&] {
        fish();
        ASSERT_TRUE(press("tianshi2.png"));
        frames(60);
    };
    auto levels = [&] {
        area();
        tap(400, 240);
        frames(60);
    };
    auto play = [&] {
        menu();
        testState().normalLevel = 3;
        testState().normalUnlocked = 15;
        run(GameLayer::create(testState()));
        frames(90);
    };
    const Row rows[] = {
        {"help", [&] { menu(), press("mainmenu/help.png"); }, "MainMenu", {}},
        {"about", [&] { menu(), press("mainmenu/about.png"); }, "MainMenu", {}},
        {"scores", [&] { menu(), press("mainmenu/paihang.png"); }, "MainMenu", {}},
        {"control-scheme dialog", [&] { menu(), press("mainmenu/putongmoshi.png"); }, "MainMenu", {}},
        {"fish", fish, "MainMenu", {}},
        {"area", area, "XuanFishLayer", {}},
        {"level", levels, "XuanBGLayer", {}},
        {"main menu", menu, "MainMenu", {"QuitConfirmLayer"}},
        {"play", play, "GameLayer", {"GameMenuLayer"}},
        {"pause menu", [&] { play(), press("gamemenu/uiPause0.png"); }, "GameLayer", {}},
    };
    struct CountingHost : GameHost {
        void quit(int) override { ++calls; }
        int calls = 0;
    } host;
    setGameHost(&host);
    for (const Row& row : rows)
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(row.name) + " by " + way.name);
            sm().resume();
            row.reach();
            way.press();
            frames(60);
            EXPECT_EQ(sceneClass(), row.scene);
            EXPECT_EQ(dialogClasses(), row.dialogs);
            EXPECT_EQ(sm().transition(), nullptr);
        }
    EXPECT_EQ(host.calls, 0) << "no back quits at once";
    setGameHost(nullptr);
}

TEST_F(VirtualPadTest, ButtonsAloneWalkFromTheMainMenuIntoPlayPauseAndOutInBothCampaigns) {
    for (int campaign = 0; campaign <= 1; ++campaign) {
        SCOPED_TRACE(campaign ? "ShengHua" : "normal");
        store("level_count", 3);
        store("level1_count", 3);
        sm().focus().hide(); // the first pass left it up, on the main menu it returned to
        run(MainMenu::create(testState()));
        frames(30);
        button(SDL_CONTROLLER_BUTTON_DPAD_DOWN); // brings the focus up on the first campaign
        if (campaign)
            button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        button(SDL_CONTROLLER_BUTTON_A);
        frames(3);
        EXPECT_EQ(dialogClasses(), std::vector<std::string>{"XuanCaoZuoLayer"});
        EXPECT_EQ(int(testState().shengHuaCampaign), campaign);
        // Scheme, fish, area, level: each the focus's first choice.
        const char* screens[] = {"XuanFishLayer", "XuanBGLayer", "XuanGuanLayer"};
        for (const char* screen : screens) {
            button(SDL_CONTROLLER_BUTTON_A);
            frames(60);
            EXPECT_EQ(sceneClass(), screen);
        }
        button(SDL_CONTROLLER_BUTTON_A);
        frames(260);
        ASSERT_EQ(sceneClass(), "GameLayer");
        EXPECT_EQ(campaign ? testState().shengHuaLevel : testState().normalLevel, 1);

        // The stick steers the fish in the touch scheme the first choice picked.
        const float before = playerX();
        stick(1, 0);
        frames(20);
        stick(0, 0);
        frames(1);
        EXPECT_GT(playerX(), before + 20);

        button(SDL_CONTROLLER_BUTTON_START);
        EXPECT_EQ(dialogClasses(), std::vector<std::string>{"GameMenuLayer"});
        EXPECT_TRUE(sm().isPaused());
        button(SDL_CONTROLLER_BUTTON_B); // B is back: it closes the pause menu
        EXPECT_TRUE(dialogClasses().empty());
        EXPECT_FALSE(sm().isPaused());
        button(SDL_CONTROLLER_BUTTON_START);
        button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        button(SDL_CONTROLLER_BUTTON_A);
        EXPECT_EQ(dialogClasses(), (std::vector<std::string>{"GameMenuLayer", "SFFanZhuLayer"}));
        button(SDL_CONTROLLER_BUTTON_DPAD_LEFT); // from "no" to "yes"
        button(SDL_CONTROLLER_BUTTON_A);
        frames(260);
        EXPECT_EQ(sceneClass(), "MainMenu");
        EXPECT_TRUE(missing().empty());
    }
}

} // namespace
