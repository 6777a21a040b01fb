/*
 * Opens an SDL window with an OpenGL context and translates what SDL reports into the engine's own
 * input, pause and quit signals. PumpEvents drains SDL's queue through HandleEvent, which converts
 * positions, keys and pad values for Input, while window state changes go through WindowVisibility
 * to the current World. Open also hands Device callbacks that point back at the window, and the
 * destructor takes them away again. RunRealtimeLoop stands beside the window: it steps a Runtime
 * by measured time until Device reports a quit request.
 */
#include "engine/render/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string_view>
#include <thread>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/runtime/runtime.h"

namespace engine {

namespace {

// Returns KeyCode::None for a key without a mapping, which HandleEvent then drops. Letters, digits
// and function keys are mapped by offset, so those KeyCode values must stay consecutive and in
// SDL's order: SDLK_c is two past SDLK_a and becomes KeyCode::A + 2.
KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_ESCAPE:
        return KeyCode::Escape;
    // SDL reports the Android back button as this key, so going back acts like Escape.
    case SDLK_AC_BACK:
        return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_LEFT:
        return KeyCode::Left;
    case SDLK_RIGHT:
        return KeyCode::Right;
    case SDLK_UP:
        return KeyCode::Up;
    case SDLK_DOWN:
        return KeyCode::Down;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    case SDLK_LCTRL:
        return KeyCode::LeftControl;
    case SDLK_RCTRL:
        return KeyCode::RightControl;
    case SDLK_DELETE:
        return KeyCode::Delete;
    default:
        return KeyCode::None;
    }
}

// SDL numbers the buttons left 1, middle 2, right 3, while Input is fed left 0, right 1, middle 2,
// so middle and right change places. Other buttons give -1, which HandleEvent ignores.
int MouseButton(uint8_t b) {
    switch (b) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

GamepadButton MapPadButton(uint8_t b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        return GamepadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
        return GamepadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
        return GamepadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
        return GamepadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
        return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return GamepadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START:
        return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return GamepadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return GamepadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return GamepadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return GamepadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return GamepadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return GamepadButton::DpadRight;
    default:
        return GamepadButton::None;
    }
}

bool MapPadAxis(uint8_t a, GamepadAxis& out, float& sign) {
    sign = 1;
    switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        out = GamepadAxis::LeftX;
        return true;
    case SDL_CONTROLLER_AXIS_LEFTY:
        // SDL counts down as positive; the game's y is up.
        out = GamepadAxis::LeftY;
        sign = -1;
        return true;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        out = GamepadAxis::RightX;
        return true;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        out = GamepadAxis::RightY;
        sign = -1;
        return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        out = GamepadAxis::TriggerLeft;
        return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        out = GamepadAxis::TriggerRight;
        return true;
    default:
        return false;
    }
}

int g_initialWidth = 1280, g_initialHeight = 720;

} // namespace

// Minimised and hidden are separate flags because they come and go independently: a window
// minimised and then hidden stays paused after Restored and resumes on Shown. Maximized clears the
// minimised flag as well, since a maximised window is no longer minimised.
bool WindowVisibility::Apply(Change change) {
    switch (change) {
    case Change::Minimized:
        m_minimized = true;
        break;
    case Change::Restored:
    case Change::Maximized:
        m_minimized = false;
        break;
    case Change::Hidden:
        m_hidden = true;
        break;
    case Change::Shown:
        m_hidden = false;
        break;
    case Change::FocusLost:
    case Change::FocusGained:
        // Typing in another window beside the game is no reason to stop it.
        break;
    }
    return paused();
}

bool Window::ShowError(const std::string& title, const std::string& message) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

bool Window::SetInitialSize(const std::string& size) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    // Exactly three conversions must succeed: the trailing %c catches leftovers, so "1920x1080"
    // gives 3 and passes while "1920x1080p" gives 4 and fails. Accepted sizes run from 160x120 to
    // 16384x16384.
    if (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 160 ||
        h < 120 || w > 16384 || h > 16384)
        return false;
    g_initialWidth = w;
    g_initialHeight = h;
    return true;
}

int Window::initialWidth() {
    return g_initialWidth;
}
int Window::initialHeight() {
    return g_initialHeight;
}

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Warningf("no video: {}", SDL_GetError());
        return nullptr;
    }
    // These attributes must be set before SDL_CreateWindow, which chooses the window's pixel
    // format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Touches are touches; the mouse is the mouse (the gesture layer treats both).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    std::unique_ptr<Window> w(new Window());
    w->m_window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->m_window) {
        Log::Warningf("cannot open a window: {}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    w->m_context = SDL_GL_CreateContext(w->m_window);
    if (!w->m_context) {
        Log::Warningf("no OpenGL 3.3 core context: {}", SDL_GetError());
        SDL_DestroyWindow(w->m_window);
        // The destructor still runs on this half-built object when `w` goes out of scope; the null
        // pointer keeps it from destroying the window and shutting down video a second time.
        w->m_window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // SDL_GL_SetSwapInterval returns 0 on success, so m_vsync records whether waiting for the
    // display was accepted.
    w->m_vsync = SDL_GL_SetSwapInterval(1) == 0;
    SDL_StartTextInput();
    Device::SetScreenSize(w->drawableWidth(), w->drawableHeight());
    // Controllers are a comfort, not a need: without the subsystem the game plays on as before.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Infof("no game controller support: {}", SDL_GetError());
    // The callback keeps a plain pointer to the window and so must not outlive it; the destructor
    // clears it.
    Window* raw = w.get();
    Device::SetFullscreenHandler([raw](bool on) { raw->SetFullscreen(on); });
    Device::SetClipboardHandler([](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; });
    if (Device::fullscreen()) w->SetFullscreen(true);
    SDL_Window* sdlWindow = w->m_window;
    Device::SetForegroundRequester([sdlWindow] {
        SDL_RestoreWindow(sdlWindow);
        SDL_RaiseWindow(sdlWindow);
    });
    return w;
}

bool Window::visibleToPlayer() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return !(driver && std::string_view(driver) == "offscreen");
}

// Teardown goes from the dependants to what they depend on: callbacks first, controllers before
// their subsystem, context before window, window before video. It also runs for objects that Open
// gave up on, hence the checks for null members.
Window::~Window() {
    Device::SetFullscreenHandler(nullptr);
    Device::SetClipboardHandler(nullptr);
    for (void* c : m_controllers)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (m_window) Device::SetForegroundRequester(nullptr);
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_window || m_context) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return h;
}

void Window::ToggleFullscreen() {
    SetFullscreen(!m_fullscreen);
}

// Full screen uses the desktop's own resolution instead of changing the display mode. On failure
// m_fullscreen keeps its value, so the next ToggleFullscreen tries the same switch again.
void Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warningf("cannot switch to {}: {}", on ? "full screen" : "a window", SDL_GetError());
        return;
    }
    m_fullscreen = on;
    Device::NoteFullscreen(on);
}

void Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        HandleEvent(&e);
    // Read after the queue is empty, so a resize handled above already shows in the size given to
    // Device.
    Device::SetScreenSize(drawableWidth(), drawableHeight());
}

void Window::WaitEvents(float seconds) {
    SDL_Event e;
    // SDL takes whole milliseconds, so 0.1 s becomes 100; negative times are raised to 0, which
    // does not wait. The event that ends the wait has already left the queue, so it must be
    // handled here before PumpEvents reads the others.
    if (SDL_WaitEventTimeout(&e, std::max(0, static_cast<int>(seconds * 1000)))) HandleEvent(&e);
    PumpEvents();
}

// Takes a void pointer so that the header needs no SDL include; it must point to an SDL_Event.
void Window::HandleEvent(const void* event) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(event);
    int winW = 1, winH = 1, drawW = 0, drawH = 0;
    SDL_GetWindowSize(m_window, &winW, &winH);
    SDL_GL_GetDrawableSize(m_window, &drawW, &drawH);
    // Pixels per window point. A 1280x720 window with a 2560x1440 drawable has a scale of 2, so a
    // click at (100, 50) becomes (200, 1440 - 100) = (200, 1340). The max with 1 avoids dividing
    // by zero for a window of no size.
    float sx = static_cast<float>(drawW) / static_cast<float>(std::max(1, winW));
    float sy = static_cast<float>(drawH) / static_cast<float>(std::max(1, winH));
    // SDL counts from the top-left in window points; the game counts pixels from the bottom-left.
    auto toScreen = [&](float x, float y) { return Vector2(x * sx, static_cast<float>(drawH) - y * sy); };
    switch (e.type) {
    case SDL_QUIT:
        Device::Quit();
        break;
    case SDL_WINDOWEVENT: {
        using Change = WindowVisibility::Change;
        // Stays empty for window events that do not bear on pausing, such as moves and resizes;
        // the world is then told nothing.
        std::optional<Change> change;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SHOWN: change = Change::Shown; break;
        case SDL_WINDOWEVENT_HIDDEN: change = Change::Hidden; break;
        case SDL_WINDOWEVENT_MINIMIZED: change = Change::Minimized; break;
        case SDL_WINDOWEVENT_RESTORED: change = Change::Restored; break;
        case SDL_WINDOWEVENT_MAXIMIZED: change = Change::Maximized; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: change = Change::FocusLost; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: change = Change::FocusGained; break;
        case SDL_WINDOWEVENT_CLOSE: Device::Quit(); break;
        default: break;
        }
        if (change) {
            bool paused = m_visibility.Apply(*change);
            if (World* w = World::current()) w->SetApplicationPaused(paused);
        }
        break;
    }
    case SDL_MOUSEMOTION:
        Input::FeedMouseMove(toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (int b = MouseButton(e.button.button); b >= 0) {
            // Moves the pointer first so that the press or release lands where it happened, even
            // without a motion event before it.
            Input::FeedMouseMove(toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            Input::FeedMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        }
        break;
    case SDL_MOUSEWHEEL:
        Input::FeedScroll(e.wheel.preciseY);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are 0..1 over the window.
        Vector2 p(e.tfinger.x * static_cast<float>(drawW), (1 - e.tfinger.y) * static_cast<float>(drawH));
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        // SDL's finger id is 64 bits wide; keeping the low 31 gives a non-negative int that stays
        // the same for the whole touch.
        Input::FeedTouch(static_cast<int>(e.tfinger.fingerId & 0x7fffffff), phase, p);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Repeats from holding a key are dropped, so Input sees one press and one release.
        if (e.key.repeat) break;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
        KeyCode k = MapKey(e.key.keysym.sym);
        if (k != KeyCode::None) Input::FeedKey(k, e.type == SDL_KEYDOWN);
        break;
    }
    case SDL_TEXTINPUT:
        Input::FeedText(e.text.text);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
            m_controllers.push_back(c);
            Log::Infof("game controller connected: {}", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        std::erase_if(m_controllers, [&](void* c) {
            auto* gc = static_cast<SDL_GameController*>(c);
            // For a removed device `which` is an instance id, while for an added one it is a
            // device index, so the comparison goes through the joystick. The controller is closed
            // before its pointer leaves the list that holds it.
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc)) != e.cdevice.which) return false;
            SDL_GameControllerClose(gc);
            return true;
        });
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // The id of the sending controller is not looked at, so all open controllers act as one
        // gamepad.
        if (GamepadButton b = MapPadButton(e.cbutton.button); b != GamepadButton::None)
            Input::FeedGamepadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION: {
        GamepadAxis axis{};
        float sign = 1;
        // SDL sends -32768 to 32767, so dividing by 32767 gives about -1 to 1. A stick pushed
        // fully up reports about -32767, which the sign of -1 turns into +1.
        if (MapPadAxis(e.caxis.axis, axis, sign))
            Input::FeedGamepadAxis(axis, sign * static_cast<float>(e.caxis.value) / 32767.0f);
        break;
    }
    default:
        break;
    }
}

void RunRealtimeLoop(Runtime& runtime) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!Device::quitRequested()) {
        if (runtime.world().applicationPaused()) {
            runtime.world().IdleWhilePaused(0.1f);
            // Without a window to wait on, a paused loop must not spin.
            if (runtime.world().applicationPaused()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // The first frame after a pause must not take the whole pause as its time.
            last = clock::now();
            continue;
        }
        auto start = clock::now();
        float dt = std::chrono::duration<float>(start - last).count();
        last = start;
        runtime.Step(dt);
        // Vsync paces the loop when the swap waits; otherwise sleep the rest of 1/60 s.
        auto next = start + std::chrono::microseconds(16667);
        // A sleep may wake late, so with less than 1.5 ms left the next frame starts at once.
        // After 5 ms of work the loop sleeps about 11.7 ms; after 16 ms it does not sleep.
        if (clock::now() < next - std::chrono::microseconds(1500)) std::this_thread::sleep_until(next);
    }
}

} // namespace engine
