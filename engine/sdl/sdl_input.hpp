#pragma once
// SDL's keys and game controllers as the engine's keys, buttons and stick, for every platform that
// runs on SDL (the desktop launcher, the web page). Header-only: the tests drive the same mapping
// with SDL's virtual joystick.
#include "engine/core/key.hpp"
#include "engine/core/scene_manager.hpp"
#include <SDL.h>
#include <cmath>
#include <map>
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
            // The platform's back key (Android's, a browser's) is the back key itself.
            if (e.key.keysym.sym == SDLK_AC_BACK) {
                if (e.type == SDL_KEYDOWN)
                    sm.queueBackKey();
                return true;
            }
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

// The mouse as touch 0 and each real finger as the lowest free touch id above it, in design units.
// The window's output may have more pixels than its event coordinates (high-DPI windows, the
// page's device pixel ratio): outputWidth/Height are the renderer's pixels.
class PointerInput {
  public:
    // Mouse and finger events to the engine's touches; false for events of other kinds.
    bool handle(const SDL_Event& e, SceneManager& sm, SDL_Window* window, int outputWidth, int outputHeight) {
        auto toDesign = [&](float x, float y) {
            return windowToDesign(sm, window, outputWidth, outputHeight, x, y);
        };
        switch (e.type) {
        // Touches also arrive as mouse events marked SDL_TOUCH_MOUSEID, which the fingers carry.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                m_mouseDown = true;
                sm.queueTouch(TouchPhase::Began, 0, toDesign(float(e.button.x), float(e.button.y)));
            }
            return true;
        case SDL_MOUSEMOTION:
            if (m_mouseDown && e.motion.which != SDL_TOUCH_MOUSEID)
                sm.queueTouch(TouchPhase::Moved, 0, toDesign(float(e.motion.x), float(e.motion.y)));
            else if (sm.focus().isShown())
                sm.queuePointerMoved();
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && m_mouseDown && e.button.which != SDL_TOUCH_MOUSEID) {
                m_mouseDown = false;
                sm.queueTouch(TouchPhase::Ended, 0, toDesign(float(e.button.x), float(e.button.y)));
            }
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int ww = 1, wh = 1;
            SDL_GetWindowSize(window, &ww, &wh);
            const Point p = toDesign(e.tfinger.x * float(ww), e.tfinger.y * float(wh));
            if (e.type == SDL_FINGERDOWN) {
                const int id = freeFingerId();
                m_fingers[e.tfinger.fingerId] = id;
                sm.queueTouch(TouchPhase::Began, id, p);
                return true;
            }
            auto it = m_fingers.find(e.tfinger.fingerId);
            if (it == m_fingers.end())
                return true;
            if (e.type == SDL_FINGERMOTION) {
                sm.queueTouch(TouchPhase::Moved, it->second, p);
            } else {
                sm.queueTouch(TouchPhase::Ended, it->second, p);
                m_fingers.erase(it);
            }
            return true;
        }
        default:
            return false;
        }
    }

    // A point in window coordinates (as events give them) in design units.
    static Point windowToDesign(const SceneManager& sm, SDL_Window* window, int outputWidth, int outputHeight,
                                float windowX, float windowY) {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        const float px = windowX * float(outputWidth) / float(ww > 0 ? ww : 1);
        const float py = windowY * float(outputHeight) / float(wh > 0 ? wh : 1);
        return sm.convertToGL({px, py});
    }

  private:
    int freeFingerId() const {
        for (int id = 1;; ++id) {
            bool used = false;
            for (auto& [finger, touch] : m_fingers)
                used = used || touch == id;
            if (!used)
                return id;
        }
    }

    bool m_mouseDown = false;
    std::map<SDL_FingerID, int> m_fingers; // SDL finger -> engine touch id (0 is the mouse)
};

} // namespace df
