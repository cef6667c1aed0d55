// SDL's events as the engine's touches, keys and stick, one table per kind of event: the mouse
// against fingers (and the mouse events SDL makes from a finger), windows whose output has more
// pixels than their events on either axis, controller buttons and axes, and key auto-repeat.
#include "engine/core/layer.hpp"
#include "engine/sdl/sdl_input.hpp"
#include "tests/input/sdl_test_support.hpp"
#include "tests/support/test_support.hpp"
#include <SDL.h>
#include <gtest/gtest.h>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What reached the running scene, one line per touch, key or stick reading.
struct Recorder : df::Layer {
    // Emptied by the fixtures before each event, so it holds one event's results.
    std::vector<std::string> seen;
    // Hundredths of a design unit: the mapping's float steps stay far below them.
    static std::string at(const df::Touch& t) {
        // A touch with id 0 at x 200 and y 192 reads "0 (200.00, 192.00)". SdlMapping::design
        // writes its numbers in the same format, so a change to the precision here must be made
        // there too.
        std::ostringstream out;
        out << std::fixed << std::setprecision(2) << t.id << " (" << t.location.x << ", " << t.location.y
            << ")";
        return out.str();
    }
    // Taking the touch is what lets its later moves and its end reach this layer.
    bool onTouchBegan(df::Touch& t) override {
        seen.push_back("began " + at(t));
        return true;
    }
    void onTouchMoved(df::Touch& t) override { seen.push_back("moved " + at(t)); }
    void onTouchEnded(df::Touch& t) override { seen.push_back("ended " + at(t)); }
    // The number is the engine's key code, not SDL's. SdlKeys::down and SdlKeys::up build the same
    // text for the expected side.
    bool onKey(df::Key key, bool down) override {
        seen.push_back(std::string(down ? "down " : "up ") + std::to_string(int(key)));
        return true;
    }
    bool onStick(float x, float y) override {
        // The stream keeps its default of six significant digits, which the expected texts rely
        // on: 4916 / 32767 reads 0.150029. A full deflection that was not clamped, -32768 / 32767,
        // would read -1.00003 and so be told apart from -1.
        std::ostringstream out;
        out << "stick " << x + 0.0f << " " << y + 0.0f; // a negated zero reads as zero
        seen.push_back(out.str());
        return true;
    }
};

// A window of `width` x `height` event coordinates whose output has `scaleX`, `scaleY` times the
// pixels on each axis (a high-DPI window, the page at a device pixel ratio).
struct Shape {
    // These are the units of SDL's mouse events, not pixels. A 400 x 320 window at 2 x 1.5 has an
    // output of 800 x 480 pixels.
    int width, height;
    float scaleX, scaleY;
};

// GoogleTest finds this by its name and its argument's namespace and uses it to show the parameter
// in failure messages, so it has to stay in the namespace of Shape.
void PrintTo(const Shape& s, std::ostream* out) {
    *out << s.width << " x " << s.height << " at " << s.scaleX << " x " << s.scaleY;
}

class SdlMapping : public dftest::EngineFixture, public ::testing::WithParamInterface<Shape> {
  protected:
    // The product is cut to whole pixels. Not each shape gives the design's 800 x 480: 640 at 1.5
    // gives 960 pixels and 534 at 1.5 gives 801, so the stretch to the output is tested along with
    // the pixel ratio.
    int surfaceWidth() const override { return int(GetParam().width * GetParam().scaleX); }
    int surfaceHeight() const override { return int(GetParam().height * GetParam().scaleY); }
    void SetUp() override {
        EngineFixture::SetUp();
        // The window is opened at its event size while the surface has the output's size. The
        // mapping has to bridge the difference between the two.
        ASSERT_TRUE(m_dummy.open(GetParam().width, GetParam().height)) << SDL_GetError();
        m_window = m_dummy.get();
        recorder = df::createNode<Recorder>();
        run(recorder);
        recorder->setTouchEnabled(true);
        recorder->setKeyboardEnabled(true);
        frames(1);
    }
    void TearDown() override {
        m_dummy.close();
        EngineFixture::TearDown();
    }
    // Hands `e` to the pointer mapping and then the key mapping, as the launcher does, and returns
    // what the scene saw in the next frame.
    std::vector<std::string> feed(const SDL_Event& e) {
        recorder->seen.clear();
        // Both results are stored before they are compared, so the second mapping gets the event
        // even when the first has claimed it. Exactly one must return true, also for events that
        // give the scene nothing, such as a right click. A true result therefore means the kind of
        // event is known, not that a touch was sent.
        const bool pointer = pointers.handle(e, sm(), m_window, surfaceWidth(), surfaceHeight());
        const bool keys = controller.handle(e, sm());
        EXPECT_NE(pointer, keys) << "each event kind belongs to one mapping";
        frames(1);
        return recorder->seen;
    }
    // Where a point of the window lands in design units: its share of the window's width and
    // height, whatever the output's pixels (stretch fills the output, y up).
    std::string design(float windowX, float windowY) const {
        // In a 400 x 320 window the point (100, 192) gives 100 / 400 * 800 = 200.00 and 480 - 192
        // / 320 * 480 = 192.00. The pixel ratio has no part in it, so a mapping that applied the
        // ratio twice or not at all would disagree.
        std::ostringstream out;
        out << std::fixed << std::setprecision(2) << double(windowX) / GetParam().width * 800 << ", "
            << 480 - double(windowY) / GetParam().height * 480;
        return out.str();
    }
    Recorder* recorder = nullptr;
    // It remembers the held mouse button and which finger has which id, so the steps of a test
    // build on each other. GoogleTest makes a new fixture object for each test, so nothing carries
    // over between tests.
    df::PointerInput pointers;
    df::ControllerInput controller;
    dftest::DummyWindow m_dummy;
    SDL_Window* m_window = nullptr;
};

// `which` tells a real mouse, here 0, from the events SDL makes out of a finger, which carry
// SDL_TOUCH_MOUSEID.
SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}
// No mask of held buttons is filled in, so whether a motion is a drag can be known only from the
// press fed before it.
SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}
// SDL gives a finger's place as a share of the window from 0 to 1, unlike the mouse's whole window
// points. The expected side multiplies by the window's size before it calls design.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST_P(SdlMapping, MouseAndFingersAreTouchesWithTheirIdsAndDesignPlaces) {
    // The points are cut to whole numbers because mouse events carry integers. For a width of 534
    // a quarter is 133.5 and x1 becomes 133, which design turns into 199.25. The expected text is
    // made from the cut value, so the cut causes no mismatch.
    const float w = float(GetParam().width), h = float(GetParam().height);
    // Window points a quarter and three fifths of the way: no shape puts them on a pixel edge.
    const int x1 = int(w / 4), y1 = int(h * 3 / 5), x2 = int(w * 3 / 4), y2 = int(h / 8);
    struct Step {
        const char* what;
        SDL_Event event;
        std::vector<std::string> expected;
    };
    // The steps are one story and cannot be reordered. The mouse holds touch 0 from the second
    // step almost to the end while fingers come and go from 1 upwards. Finger 501 gets 1 and 502
    // gets 2; lifting 501 frees 1, so 503 gets 1 while 502 still holds 2. Finger 503 lands at
    // (800.00, 480.00), the top right corner. If the release SDL makes from a finger ended touch
    // 0, the real release later would give nothing and its step would fail.
    const std::vector<Step> steps = {
        {"a mouse move with no button is no touch", mouseMotion(x1, y1), {}},
        {"the left button is touch 0",
         mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x1, y1),
         {"began 0 (" + design(float(x1), float(y1)) + ")"}},
        {"dragging moves it", mouseMotion(x2, y2), {"moved 0 (" + design(float(x2), float(y2)) + ")"}},
        {"the right button is nothing", mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, x1, y1), {}},
        {"a finger is touch 1, placed by its share of the window",
         finger(SDL_FINGERDOWN, 501, 0.25f, 0.75f),
         {"began 1 (" + design(w * 0.25f, h * 0.75f) + ")"}},
        {"the mouse press SDL makes from that finger is no second touch",
         mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x2, y2, SDL_TOUCH_MOUSEID),
         {}},
        {"nor its mouse motion", mouseMotion(x1, y2, SDL_TOUCH_MOUSEID), {}},
        {"a second finger is touch 2",
         finger(SDL_FINGERDOWN, 502, 0.5f, 0.5f),
         {"began 2 (" + design(w / 2, h / 2) + ")"}},
        {"the first finger moves as touch 1",
         finger(SDL_FINGERMOTION, 501, 0.125f, 0.25f),
         {"moved 1 (" + design(w * 0.125f, h * 0.25f) + ")"}},
        {"and lifts as touch 1",
         finger(SDL_FINGERUP, 501, 0.125f, 0.25f),
         {"ended 1 (" + design(w * 0.125f, h * 0.25f) + ")"}},
        {"a finger never seen going down is nothing", finger(SDL_FINGERMOTION, 999, 0.5f, 0.5f), {}},
        {"nor its lift", finger(SDL_FINGERUP, 999, 0.5f, 0.5f), {}},
        {"a new finger takes the lowest free id",
         finger(SDL_FINGERDOWN, 503, 1.0f, 0.0f),
         {"began 1 (" + design(w, 0) + ")"}},
        {"the mouse release SDL makes from a finger leaves the mouse held",
         mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x2, y2, SDL_TOUCH_MOUSEID),
         {}},
        {"the right button's release is nothing",
         mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, x1, y1),
         {}},
        {"the left button lifts touch 0",
         mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x1, y2),
         {"ended 0 (" + design(float(x1), float(y2)) + ")"}},
        {"moving after the release is no touch", mouseMotion(x2, y1), {}},
        {"a second release is nothing", mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x1, y2), {}},
    };
    // Whole lists are compared, so an empty one demands silence.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(feed(s.event), s.expected);
    }
}

// This asks the mapping directly, without events, so it can check to a thousandth of a unit where
// the recorded texts show only hundredths.
TEST_P(SdlMapping, WindowPointsMapThroughTheOutputsPixelsOnEachAxis) {
    const float w = float(GetParam().width), h = float(GetParam().height);
    // The corners fix the direction of y: (0, 0) must give (0, 480) and (w, h) must give (800, 0).
    // In the 640 x 240 window the fourth point is (128, 210) and must give (160, 60).
    const struct { float x, y; } points[] = {{0, 0}, {w, h}, {w / 2, h / 3}, {w / 5, h * 7 / 8}, {w - 1, 1}};
    for (const auto& p : points) {
        const df::Point got =
            df::PointerInput::windowToDesign(sm(), m_window, surfaceWidth(), surfaceHeight(), p.x, p.y);
        EXPECT_NEAR(got.x, p.x / w * 800, 1e-3) << p.x << ", " << p.y;
        EXPECT_NEAR(got.y, 480 - p.y / h * 480, 1e-3) << p.x << ", " << p.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, SdlMapping,
                         ::testing::Values(Shape{800, 480, 1, 1}, Shape{400, 320, 2, 1.5f},
                                           Shape{640, 240, 1.5f, 2}, Shape{400, 240, 2, 2},
                                           Shape{800, 320, 1, 1.5f}, Shape{534, 480, 1.5f, 1}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             const Shape& s = info.param;
                             // Test names may hold only letters, digits and underscores, so the
                             // scale is written in tenths to lose its point: 1.5 becomes 15, and
                             // the second shape is named 400x320_at_20_15.
                             auto n = [](float v) { return std::to_string(int(v * 10)); };
                             return std::to_string(s.width) + "x" + std::to_string(s.height) + "_at_" +
                                    n(s.scaleX) + "_" + n(s.scaleY);
                         });

using dftest::keyEvent;
SDL_Event padButton(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = button;
    return e;
}
// The range is uneven, from -32768 to 32767, which is why the steps below try both ends.
SDL_Event padAxis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

// Keys and sticks have no place on the screen, so unlike SdlMapping this needs no window and
// leaves touches off.
class SdlKeys : public dftest::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        recorder = df::createNode<Recorder>();
        run(recorder);
        recorder->setKeyboardEnabled(true);
        frames(1);
    }
    std::vector<std::string> feed(const SDL_Event& e) {
        recorder->seen.clear();
        // The mapping must claim the event even when it sends nothing on, as for a repeat or a key
        // the engine does not know.
        EXPECT_TRUE(controller.handle(e, sm()));
        frames(1);
        return recorder->seen;
    }
    static std::string down(df::Key k) { return "down " + std::to_string(int(k)); }
    static std::string up(df::Key k) { return "up " + std::to_string(int(k)); }
    Recorder* recorder = nullptr;
    df::ControllerInput controller;
};

TEST_F(SdlKeys, EachKeyAndButtonIsItsEngineKeyAndRepeatsAreDropped) {
    struct Row {
        SDL_Keycode sym;
        df::Key key; // None: the engine is not told
    };
    // Two SDL keys may share one engine key, as Return and the keypad's Enter do. F10 does reach
    // the scene here because ControllerInput is fed directly; through SdlEventDispatch its press
    // goes to the host instead.
    const Row keys[] = {
        {SDLK_RETURN, df::Key::Return}, {SDLK_KP_ENTER, df::Key::Return},
        {SDLK_ESCAPE, df::Key::Escape}, {SDLK_SPACE, df::Key::Space},
        {SDLK_UP, df::Key::Up},         {SDLK_DOWN, df::Key::Down},
        {SDLK_LEFT, df::Key::Left},     {SDLK_RIGHT, df::Key::Right},
        {SDLK_F10, df::Key::F10},       {SDLK_a, df::Key::A},
        {SDLK_d, df::Key::D},           {SDLK_s, df::Key::S},
        {SDLK_w, df::Key::W},           {SDLK_p, df::Key::P},
        {SDLK_z, df::Key::Z},           {SDLK_F11, df::Key::None},
        {SDLK_0, df::Key::None},        {SDLK_TAB, df::Key::None},
    };
    // The repeat is fed between press and release, as when a key is held. A key mapped to None has
    // to stay silent all three times.
    for (const Row& r : keys) {
        SCOPED_TRACE(SDL_GetKeyName(r.sym));
        using V = std::vector<std::string>;
        const V none;
        EXPECT_EQ(feed(keyEvent(SDL_KEYDOWN, r.sym)), r.key == df::Key::None ? none : V{down(r.key)});
        EXPECT_EQ(feed(keyEvent(SDL_KEYDOWN, r.sym, 1)), none) << "auto-repeat is no new press";
        EXPECT_EQ(feed(keyEvent(SDL_KEYUP, r.sym)), r.key == df::Key::None ? none : V{up(r.key)});
    }
    struct Button {
        Uint8 button;
        df::Key key;
    };
    // The pad's buttons have engine keys of their own: the d-pad's up is PadUp, not the Up of the
    // arrow key.
    const Button buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, df::Key::PadA},
        {SDL_CONTROLLER_BUTTON_B, df::Key::PadB},
        {SDL_CONTROLLER_BUTTON_START, df::Key::PadStart},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, df::Key::PadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, df::Key::PadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, df::Key::PadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, df::Key::PadRight},
        {SDL_CONTROLLER_BUTTON_X, df::Key::None},
        {SDL_CONTROLLER_BUTTON_BACK, df::Key::None},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(SDL_GameControllerButton(b.button)));
        using V = std::vector<std::string>;
        EXPECT_EQ(feed(padButton(SDL_CONTROLLERBUTTONDOWN, b.button)),
                  b.key == df::Key::None ? V{} : V{down(b.key)});
        EXPECT_EQ(feed(padButton(SDL_CONTROLLERBUTTONUP, b.button)),
                  b.key == df::Key::None ? V{} : V{up(b.key)});
    }
}

// Each axis event changes one axis, but the scene is told both, so an expected reading also holds
// the other axis as earlier steps left it.
TEST_F(SdlKeys, TheLeftStickIsTheStickWithUpPositiveADeadZoneAndOnlyChangesSent) {
    struct Step {
        const char* what;
        Uint8 axis;
        Sint16 value;
        std::vector<std::string> expected;
    };
    // A value is divided by 32767, and y changes sign because SDL counts down as positive. 4900 /
    // 32767 is 0.1495 and reads as 0, while 4916 gives 0.150029 and passes as it is, not stretched
    // to start from 0. Each axis has its own dead zone: x falls to 0 while y stays at 1. In the
    // last step -3000 becomes 0 like the 3000 before it, so there is no change to send.
    const Step steps[] = {
        {"full right", SDL_CONTROLLER_AXIS_LEFTX, 32767, {"stick 1 0"}},
        {"the same again is not sent", SDL_CONTROLLER_AXIS_LEFTX, 32767, {}},
        {"pushed down reads negative", SDL_CONTROLLER_AXIS_LEFTY, 32767, {"stick 1 -1"}},
        {"pushed up reads positive, clamped", SDL_CONTROLLER_AXIS_LEFTY, -32768, {"stick 1 1"}},
        {"full left, clamped", SDL_CONTROLLER_AXIS_LEFTX, -32768, {"stick -1 1"}},
        {"inside the dead zone is the middle", SDL_CONTROLLER_AXIS_LEFTX, 4900, {"stick 0 1"}},
        {"the dead zone's other side", SDL_CONTROLLER_AXIS_LEFTY, -4900, {"stick 0 0"}},
        {"just past the dead zone", SDL_CONTROLLER_AXIS_LEFTX, 4916, {"stick 0.150029 0"}},
        {"half way up", SDL_CONTROLLER_AXIS_LEFTY, -16384, {"stick 0.150029 0.500015"}},
        {"the right stick is not the stick", SDL_CONTROLLER_AXIS_RIGHTX, 32767, {}},
        {"nor a trigger", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, {}},
        {"back inside the dead zone is the middle", SDL_CONTROLLER_AXIS_LEFTX, 3000, {"stick 0 0.500015"}},
        {"a change that stays inside it is not sent", SDL_CONTROLLER_AXIS_LEFTX, -3000, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(feed(padAxis(s.axis, s.value)), s.expected);
    }
}

} // namespace
