#include "platform/web/web_input.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/sdl/sdl_renderer.hpp"
#include "platform/desktop/replay_controls.hpp"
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
    m_events.open();
    emscripten_set_devicemotion_callback(this, EM_FALSE, onDeviceMotion);
}

void WebInput::loadDisplaySettings(const std::string& storePath) {
    m_settingsPath = df::displaySettingsPath(storePath);
    m_settings = df::loadDisplaySettings(m_settingsPath);
    df::engine().setScaleMode(m_settings.scale);
}

void WebInput::nextScaleMode() {
    m_settings.scale = df::engine().switchScaleMode();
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
    // Play starting (a new scene) or resuming (paused no longer) takes the next reading as level.
    const df::SceneManager& sm = df::engine();
    const void* scene = sm.runningScene();
    if (scene != m_tiltScene || (m_tiltPaused && !sm.isPaused()))
        m_neutral.reset();
    m_tiltScene = scene;
    m_tiltPaused = sm.isPaused();
    if (m_haveMotion) {
        x = m_motion[0];
        y = m_motion[1];
        z = m_motion[2];
        m_neutral.apply(x, y, z);
        return;
    }
    m_events.tilt().read(x, y, z);
}

void WebInput::setPortrait(bool on) {
    m_portrait = on;
    followBackground();
}

void WebInput::setBackground(bool on) {
    if (on == m_background || !m_app)
        return;
    m_background = on;
    m_app->platformBackground(on);
}

void WebInput::windowEvent(const SDL_WindowEvent& e) {
    if (e.event == SDL_WINDOWEVENT_HIDDEN || e.event == SDL_WINDOWEVENT_SHOWN) {
        m_hidden = e.event == SDL_WINDOWEVENT_HIDDEN;
        followBackground();
    }
}

void WebInput::handle(const SDL_Event& e) {
    if (desktop::watchControls(e))
        return;
    m_events.handle(e, *this, m_window, m_renderer->outputWidth(), m_renderer->outputHeight());
}
