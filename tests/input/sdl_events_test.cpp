// The one SDL event dispatch the launchers share: each kind of event goes to the engine or to the
// platform's host, and to nothing else. One table of events and what each must give.
#include "engine/core/layer.hpp"
#include "engine/sdl/sdl_events.hpp"
#include "tests/input/sdl_test_support.hpp"
#include "tests/support/test_support.hpp"
#include <SDL.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using dftest::keyEvent;

// What reached the scene and the host, one word each.
std::vector<std::string> g_seen;

// It writes to the same list as Host, so one list shows both who was told and in which order. A
// move of the touch is not recorded.
struct Scene : df::Layer {
    // Returning true takes the touch, so that its release comes back to this layer as "touch up".
    bool onTouchBegan(df::Touch&) override {
        g_seen.push_back("touch");
        return true;
    }
    void onTouchEnded(df::Touch&) override { g_seen.push_back("touch up"); }
    bool onKey(df::Key key, bool down) override {
        // The key is written as its number, the same way the test builds `escape` and `f10Up`, so
        // the two texts can be compared directly.
        g_seen.push_back(std::string(down ? "key " : "key up ") + std::to_string(int(key)));
        return false; // untaken: Escape goes on to the back key
    }
    void onBackKey() override { g_seen.push_back("back"); }
};

struct Host : df::SdlEventHost {
    void closeRequested() override { g_seen.push_back("close"); }
    void windowEvent(const SDL_WindowEvent& e) override {
        g_seen.push_back("window " + std::to_string(e.event));
    }
    void nextScaleMode() override { g_seen.push_back("scale"); }
    void toggleFullscreen() override { g_seen.push_back("fullscreen"); }
};

class SdlEvents : public dftest::EngineFixture {
  protected:
    // The engine comes up before the node is made and run. If the window does not open,
    // ASSERT_TRUE leaves SetUp early and the test body is skipped, but TearDown still runs.
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(m_dummy.open(800, 480)) << SDL_GetError();
        Scene* scene = df::createNode<Scene>();
        run(scene);
        scene->setTouchEnabled(true);
        scene->setKeyboardEnabled(true);
        scene->setBackKeyEnabled(true);
        frames(1);
    }
    void TearDown() override {
        m_dummy.close();
        EngineFixture::TearDown();
    }
    // Clearing first makes the result belong to this one event. The frame after the dispatch gives
    // the engine its turn to deliver what was queued, so the list is read only then. What
    // `dispatch` remembers, such as a pressed mouse, lasts from one call to the next.
    std::vector<std::string> feed(const SDL_Event& e) {
        g_seen.clear();
        // The output size equals the window's size here, so a point needs no change of scale.
        dispatch.handle(e, host, m_dummy.get(), 800, 480);
        frames(1);
        return g_seen;
    }
    df::SdlEventDispatch dispatch;
    Host host;
    dftest::DummyWindow m_dummy;
};

SDL_Event of(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

SDL_Event window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

// The point is the middle of the 800 x 480 window. Scene does not record places, so it only has to
// lie inside.
SDL_Event mouse(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 400;
    e.button.y = 240;
    return e;
}

TEST_F(SdlEvents, EachEventReachesTheEngineOrTheHostAlone) {
    const std::string escape = "key " + std::to_string(int(df::Key::Escape));
    const std::string f10Up = "key up " + std::to_string(int(df::Key::F10));
    struct Row {
        const char* what;
        SDL_Event event;
        std::vector<std::string> seen;
    };
    // The order matters for the mouse: its release gives "touch up" only because the press came in
    // the row before. Lists are compared whole, so an extra word fails a row as surely as a
    // missing one. Escape must give its key first and "back" second, while the platform's back key
    // gives no key text at all.
    const std::vector<Row> rows = {
        {"a request to end", of(SDL_QUIT), {"close"}},
        {"the window hidden",
         window(SDL_WINDOWEVENT_HIDDEN),
         {"window " + std::to_string(SDL_WINDOWEVENT_HIDDEN)}},
        {"the window closed",
         window(SDL_WINDOWEVENT_CLOSE),
         {"window " + std::to_string(SDL_WINDOWEVENT_CLOSE)}},
        {"F10 down", keyEvent(SDL_KEYDOWN, SDLK_F10), {"scale"}},
        {"F10 held (a repeat)", keyEvent(SDL_KEYDOWN, SDLK_F10, 1), {}},
        {"F10 up goes on to the game", keyEvent(SDL_KEYUP, SDLK_F10), {f10Up}},
        {"F11 down", keyEvent(SDL_KEYDOWN, SDLK_F11), {"fullscreen"}},
        {"F11 held (a repeat)", keyEvent(SDL_KEYDOWN, SDLK_F11, 1), {}},
        {"Escape, not taken, is the back key", keyEvent(SDL_KEYDOWN, SDLK_ESCAPE), {escape, "back"}},
        {"the platform's back key", keyEvent(SDL_KEYDOWN, SDLK_AC_BACK), {"back"}},
        {"the mouse pressed", mouse(SDL_MOUSEBUTTONDOWN), {"touch"}},
        {"the mouse let go", mouse(SDL_MOUSEBUTTONUP), {"touch up"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(feed(row.event), row.seen);
    }
}

} // namespace
