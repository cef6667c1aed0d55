#pragma once
// What the page's events mean to the game: the mouse and each finger as touches, keys as on the
// desktop (menus' focus, pause, Esc as back, arrows/WASD as tilt), the device's motion sensor as tilt, and a
// hidden page as the game going to the background.
#include "engine/core/display_settings.hpp"
#include "engine/core/geometry.hpp"
#include "engine/core/tilt_neutral.hpp"
#include "engine/sdl/sdl_events.hpp"
#include <SDL.h>

class GameApp;
namespace df {
class SdlRenderer;
}

class WebInput : public df::SdlEventHost {
  public:
    void attach(SDL_Window* window, const df::SdlRenderer* renderer);
    // The scale mode kept beside the save (F10 cycles it, as on the desktop).
    void loadDisplaySettings(const std::string& storePath);
    void setApp(GameApp* app) { m_app = app; }
    void handle(const SDL_Event& e);
    // Tilt in g, in the game's axes: the motion sensor once it has reported, measured from the
    // way the device was held when play started or last resumed; else a controller's stick or the
    // arrow keys, as on the desktop.
    void readTilt(double& x, double& y, double& z);
    // A hidden page, or one held upright (the page shows the "turn your phone" picture over it),
    // sends the game to the background; back in view and sideways, it comes back.
    void setPortrait(bool on);
    bool inBackground() const { return m_background; }
    // The page's scale button and F10: the next mode, remembered beside the save.
    void nextScaleMode() override;
    // A hidden page: the game goes to the background.
    void windowEvent(const SDL_WindowEvent& e) override;

    // From the browser's devicemotion event: acceleration including gravity, m/s^2, device axes.
    void onMotion(double ax, double ay, double az);

  private:
    void setBackground(bool on);
    void followBackground() { setBackground(m_hidden || m_portrait); }

    SDL_Window* m_window = nullptr;
    const df::SdlRenderer* m_renderer = nullptr;
    GameApp* m_app = nullptr;
    // Keys, pointer and controllers as on the desktop; its tilt (a stick or the arrow keys)
    // stands in until the motion sensor reports.
    df::SdlEventDispatch m_events;
    std::string m_settingsPath;
    df::DisplaySettings m_settings;
    bool m_background = false;
    bool m_hidden = false, m_portrait = false;
    df::TiltNeutral m_neutral;
    const void* m_tiltScene = nullptr; // the scene and pause the neutral was taken for
    bool m_tiltPaused = false;
    bool m_haveMotion = false;
    double m_motion[3] = {0, 0, 0};
};
