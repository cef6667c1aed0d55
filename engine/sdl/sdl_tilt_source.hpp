#pragma once
// Tilt for every launcher on SDL: the accelerometer where SDL has one, else the first game
// controller's left stick while it is off centre, else arrow keys / WASD / the d-pad (the same
// reading the play layer gives them). The web page reads it where the device's motion sensor
// has not reported.
#include <SDL.h>
#include <cmath>

namespace df {

constexpr double kTiltKeyG = 0.6;       // a held arrow key, WASD or d-pad
constexpr double kStickDeadzone = 0.15; // of the stick's full travel

class TiltSource {
  public:
    void open() {
        for (int i = 0; i < SDL_NumSensors(); ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                m_sensor = SDL_SensorOpen(i);
                if (m_sensor)
                    return;
            }
        for (int i = 0; i < SDL_NumJoysticks() && !m_controller; ++i)
            if (SDL_IsGameController(i))
                m_controller = SDL_GameControllerOpen(i);
    }
    void close() {
        if (m_sensor)
            SDL_SensorClose(m_sensor);
        if (m_controller)
            SDL_GameControllerClose(m_controller);
        m_sensor = nullptr;
        m_controller = nullptr;
    }
    void onDeviceAdded(int index) {
        if (!m_controller && !m_sensor && SDL_IsGameController(index))
            m_controller = SDL_GameControllerOpen(index);
    }
    void onDeviceRemoved(SDL_JoystickID id) {
        if (m_controller && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_controller)) == id) {
            SDL_GameControllerClose(m_controller);
            m_controller = nullptr;
            open();
        }
    }
    void read(double& x, double& y, double& z) {
        x = y = z = 0;
        if (m_sensor) {
            float d[3] = {0, 0, 0};
            if (SDL_SensorGetData(m_sensor, d, 3) == 0) {
                x = d[0] / SDL_STANDARD_GRAVITY;
                y = d[1] / SDL_STANDARD_GRAVITY;
                z = d[2] / SDL_STANDARD_GRAVITY;
            }
            return;
        }
        if (m_controller) {
            x = axis(SDL_CONTROLLER_AXIS_LEFTX);
            y = -axis(SDL_CONTROLLER_AXIS_LEFTY); // stick up reads negative; tilt up is positive
            // A stick left alone lets the keys tilt, or a plugged-in controller would lock them out.
            if (x != 0 || y != 0)
                return;
        }
        const Uint8* k = SDL_GetKeyboardState(nullptr);
        auto pad = [this](SDL_GameControllerButton b) {
            return m_controller && SDL_GameControllerGetButton(m_controller, b) != 0;
        };
        int h = (k[SDL_SCANCODE_RIGHT] || k[SDL_SCANCODE_D] || pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) -
                (k[SDL_SCANCODE_LEFT] || k[SDL_SCANCODE_A] || pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT));
        int v = (k[SDL_SCANCODE_UP] || k[SDL_SCANCODE_W] || pad(SDL_CONTROLLER_BUTTON_DPAD_UP)) -
                (k[SDL_SCANCODE_DOWN] || k[SDL_SCANCODE_S] || pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
        x = h * kTiltKeyG;
        y = v * kTiltKeyG;
    }

  private:
    double axis(SDL_GameControllerAxis a) const {
        double v = SDL_GameControllerGetAxis(m_controller, a) / 32767.0;
        if (v > 1)
            v = 1;
        if (v < -1)
            v = -1;
        return std::abs(v) < kStickDeadzone ? 0 : v;
    }
    SDL_Sensor* m_sensor = nullptr;
    SDL_GameController* m_controller = nullptr;
};

} // namespace df
