#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen. Positions are in pixels, origin bottom-left, y up.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position{0};
    Vector2 deltaPosition{0};
};

// Keys the game and the driver use, named as the key caps.
enum class KeyCode {
    None, Escape, Return, Space, Backspace, Tab, Left, Right, Up, Down,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, LeftShift, RightShift, LeftControl,
    RightControl, Delete, Count
};

// "Escape", "A", "F12" ... and back; KeyCode::None for an unknown name.
KeyCode KeyFromName(std::string_view name);
const char* KeyName(KeyCode key);

// Buttons of a game controller, named by their place on a common pad (A is the lower face
// button). Every connected controller feeds the same set.
enum class GamepadButton {
    None, A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, Count
};
// Sticks from -1 to 1 (x right, y up) and triggers from 0 to 1.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

// "A", "DpadUp" (also "Up") ... and back; GamepadButton::None for an unknown name.
GamepadButton GamepadButtonFromName(std::string_view name);
const char* GamepadButtonName(GamepadButton button);

// The input state of the current frame. Backends (window, driver, tests) feed events at any time;
// they are applied at the start of the next frame so every component in a frame sees the same
// state. A press and release that arrive between two frames are spread over two frames, so a
// quick click is never lost.
class Input {
public:
    // --- touches (fingers of a touch screen; the mouse is not a touch) ---
    static int touchCount();
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& touches();

    // --- mouse: button 0 left, 1 right, 2 middle ---
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    // Wheel movement this frame (positive = away from the player).
    static float mouseScrollDelta();

    // --- keys ---
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Text typed this frame (UTF-8).
    static const std::string& inputString();

    // Tilt stand-in: x right, y forward, in g; arrow keys or a controller feed it.
    static Vector3 acceleration();

    // --- game controller ---
    static bool GetButtonDown(GamepadButton button);
    static bool GetButton(GamepadButton button);
    static bool GetButtonUp(GamepadButton button);
    static float GetAxis(GamepadAxis axis);
    // Whether the mouse moved, a mouse button or a finger went down this frame: the player
    // reached for the pointer.
    static bool pointerActivity();

    // --- feeding (backends, the scripted driver, tests) ---
    static void FeedMouseMove(Vector2 position);
    static void FeedMouseButton(int button, bool down);
    static void FeedScroll(float delta);
    static void FeedKey(KeyCode key, bool down);
    static void FeedText(std::string_view utf8);
    static void FeedTouch(int fingerId, TouchPhase phase, Vector2 position);
    static void FeedAcceleration(Vector3 a);
    static void FeedGamepadButton(GamepadButton button, bool down);
    static void FeedGamepadAxis(GamepadAxis axis, float value);

    // Applies what was fed since the last frame; called once at the start of every frame.
    static void BeginFrame();
    // Drops every state and queued event.
    static void Reset();
};

} // namespace engine
