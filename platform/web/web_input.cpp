#include "platform/web/web_input.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/sdl/sdl_renderer.hpp"
#include "src/app/game_app.hpp"
#include <cmath>
#include <emscripten.h>
#include <emscripten/html5.h>

namespace {

constexpr double kGravity = 9.80665;

EM_BOOL onDeviceMotion(int, const EmscriptenDeviceMotionEvent* e, void* user) {
    // This emscripten never fills in supportedFields; a reading the device lacks arrives as NaN.
    if (!std::isfinite(e->accelerationIncludingGravityX) ||
        !std::isfinite(e->accelerationIncludingGravityY) || !std::isfinite(e->accelerationIncludingGravityZ))
        return EM_FALSE;
    static_cast<WebInput*>(user)->onMotion(e->accelerationIncludingGravityX, e->accelerationIncludingGravityY,
                                           e->accelerationIncludingGravityZ);
    return EM_FALSE;
}

// How far the screen is turned from the device's natural orientation, degrees counter-clockwise.
int screenAngle() {
    return EM_ASM_INT({
        if (screen.orientation && typeof screen.orientation.angle == "number")
            return screen.orientation.angle;
        return typeof window.orientation == "number" ? window.orientation : 0;
    });
}

} // namespace

void WebInput::attach(SDL_Window* window, const df::SdlRenderer* renderer) {
    m_window = window;
    m_renderer = renderer;
    m_keysAndPads.open();
    m_controllers.open();
    emscripten_set_devicemotion_callback(this, EM_FALSE, onDeviceMotion);
}

void WebInput::loadDisplaySettings(const std::string& storePath) {
    m_settingsPath = df::displaySettingsPath(storePath);
    m_settings = df::loadDisplaySettings(m_settingsPath);
    df::engine().setScaleMode(m_settings.scale);
}

void WebInput::toggleScaleMode() {
    m_settings.scale = df::nextScaleMode(df::engine().scaleMode());
    df::engine().setScaleMode(m_settings.scale);
    // The browser owns fullscreen; only the scale mode is the page's to keep.
    if (df::saveDisplaySettings(m_settingsPath, m_settings))
        EM_ASM(if (Module.dfSyncSave) Module.dfSyncSave());
}

void WebInput::onMotion(double ax, double ay, double az) {
    // The browser reports the axis pointing up as +g; the game reads the phone convention, where
    // the side pointing down reads +g. Then the device's axes turn with the screen.
    double dx = -ax / kGravity, dy = -ay / kGravity;
    double a = screenAngle() * M_PI / 180.0;
    m_motion[0] = dx * std::cos(a) - dy * std::sin(a);
    m_motion[1] = dx * std::sin(a) + dy * std::cos(a);
    m_motion[2] = -az / kGravity;
    m_haveMotion = true;
}

void WebInput::readTilt(double& x, double& y, double& z) {
    if (m_haveMotion) {
        x = m_motion[0];
        y = m_motion[1];
        z = m_motion[2];
        return;
    }
    m_keysAndPads.read(x, y, z);
}

void WebInput::setBackground(bool on) {
    if (on == m_background || !m_app)
        return;
    m_background = on;
    if (on)
        m_app->applicationDidEnterBackground();
    else
        m_app->applicationWillEnterForeground();
}

df::Point WebInput::toDesign(float windowX, float windowY) const {
    // Events come in canvas CSS pixels; the drawing buffer has devicePixelRatio times as many.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(m_window, &ww, &wh);
    float px = windowX * float(m_renderer->outputWidth()) / float(ww > 0 ? ww : 1);
    float py = windowY * float(m_renderer->outputHeight()) / float(wh > 0 ? wh : 1);
    return df::engine().convertToGL({px, py});
}

int WebInput::freeFingerId() const {
    for (int id = 1;; ++id) {
        bool used = false;
        for (auto& [f, i] : m_fingers)
            used = used || i == id;
        if (!used)
            return id;
    }
}

void WebInput::handle(const SDL_Event& e) {
    df::SceneManager& sm = df::engine();
    switch (e.type) {
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_HIDDEN)
            setBackground(true);
        else if (e.window.event == SDL_WINDOWEVENT_SHOWN)
            setBackground(false);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_AC_BACK)
            sm.queueBackKey();
        else if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F10)
            toggleScaleMode();
        else
            m_controllers.handle(e, sm); // Escape goes on to the back key unless play takes it
        break;
    // The mouse is touch 0; touches also arrive as mouse events marked SDL_TOUCH_MOUSEID, which
    // the fingers below already carry.
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
            m_mouseDown = true;
            sm.queueTouch(df::TouchPhase::Began, 0, toDesign(float(e.button.x), float(e.button.y)));
        }
        break;
    case SDL_MOUSEMOTION:
        if (m_mouseDown && e.motion.which != SDL_TOUCH_MOUSEID)
            sm.queueTouch(df::TouchPhase::Moved, 0, toDesign(float(e.motion.x), float(e.motion.y)));
        else if (sm.focus().isShown())
            sm.queuePointerMoved();
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && m_mouseDown && e.button.which != SDL_TOUCH_MOUSEID) {
            m_mouseDown = false;
            sm.queueTouch(df::TouchPhase::Ended, 0, toDesign(float(e.button.x), float(e.button.y)));
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(m_window, &ww, &wh);
        df::Point p = toDesign(e.tfinger.x * float(ww), e.tfinger.y * float(wh));
        if (e.type == SDL_FINGERDOWN) {
            int id = freeFingerId();
            m_fingers[e.tfinger.fingerId] = id;
            sm.queueTouch(df::TouchPhase::Began, id, p);
            break;
        }
        auto it = m_fingers.find(e.tfinger.fingerId);
        if (it == m_fingers.end())
            break;
        if (e.type == SDL_FINGERMOTION) {
            sm.queueTouch(df::TouchPhase::Moved, it->second, p);
        } else {
            sm.queueTouch(df::TouchPhase::Ended, it->second, p);
            m_fingers.erase(it);
        }
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        m_keysAndPads.onDeviceAdded(e.cdevice.which);
        m_controllers.handle(e, sm);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        m_keysAndPads.onDeviceRemoved(e.cdevice.which);
        m_controllers.handle(e, sm);
        break;
    default:
        m_controllers.handle(e, sm);
        break;
    }
}
