#pragma once
// SDL's keys and game controllers as the engine's keys, buttons and stick, for every platform that
// runs on SDL (the desktop launcher, the web page). Header-only: the tests drive the same mapping
// with SDL's virtual joystick.
#include "engine/core/key.hpp"
#include "engine/core/scene_manager.hpp"
#include <SDL.h>
#include <cmath>
#include <vector>

namespace df {

inline Key keyFromSdlKey(SDL_Keycode k) {
    switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_F10:
        return Key::F10;
    default:
        if (k >= SDLK_a && k <= SDLK_z)
            return Key(int(Key::A) + int(k - SDLK_a));
        return Key::None;
    }
}

inline Key keyFromControllerButton(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return Key::PadA;
    case SDL_CONTROLLER_BUTTON_B:
        return Key::PadB;
    case SDL_CONTROLLER_BUTTON_START:
        return Key::PadStart;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return Key::PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return Key::PadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return Key::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return Key::PadRight;
    default:
        return Key::None;
    }
}

// Every game controller plugged in, opened so its buttons and stick send events.
class ControllerInput {
  public:
    ControllerInput() = default;
    ControllerInput(const ControllerInput&) = delete;
    ControllerInput& operator=(const ControllerInput&) = delete;
    ~ControllerInput() { close(); }

    void open() {
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            add(i);
    }
    void close() {
        for (SDL_GameController* c : m_controllers)
            SDL_GameControllerClose(c);
        m_controllers.clear();
    }
    // Keys and controller events to the engine; false for events of other kinds.
    bool handle(const SDL_Event& e, SceneManager& sm) {
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat)
                return true;
            const Key k = keyFromSdlKey(e.key.keysym.sym);
            if (k != Key::None)
                sm.queueKey(k, e.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const Key k = keyFromControllerButton(e.cbutton.button);
            if (k != Key::None)
                sm.queueKey(k, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                m_stickX = axis(e.caxis.value);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                m_stickY = -axis(e.caxis.value); // the stick's up reads negative
            else
                return true;
            if (m_stickX != m_sentX || m_stickY != m_sentY) {
                m_sentX = m_stickX;
                m_sentY = m_stickY;
                sm.queueStick(m_stickX, m_stickY);
            }
            return true;
        case SDL_CONTROLLERDEVICEADDED:
            add(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            remove(e.cdevice.which);
            return true;
        default:
            return false;
        }
    }

  private:
    static constexpr float kDeadzone = 0.15f; // of the stick's full travel
    static float axis(Sint16 v) {
        float f = float(v) / 32767.0f;
        f = f > 1 ? 1 : f < -1 ? -1 : f;
        return std::abs(f) < kDeadzone ? 0 : f;
    }
    void add(int deviceIndex) {
        if (!SDL_IsGameController(deviceIndex))
            return;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
        for (SDL_GameController* c : m_controllers)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id)
                return;
        if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex))
            m_controllers.push_back(c);
    }
    void remove(SDL_JoystickID id) {
        for (auto it = m_controllers.begin(); it != m_controllers.end(); ++it)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
                SDL_GameControllerClose(*it);
                m_controllers.erase(it);
                return;
            }
    }
    std::vector<SDL_GameController*> m_controllers;
    float m_stickX = 0, m_stickY = 0, m_sentX = 0, m_sentY = 0;
};

} // namespace df
