/*
 * Queues device events as they arrive and turns them into input state that stays fixed for a
 * frame. The Feed methods only append; BeginFrame clears the previous frame's presses, releases
 * and amounts, then applies queued events in order, and the getters read the result. An event that
 * would put a press and its release into one frame stops the queue until the next BeginFrame.
 * Queue and state share one object, which Reset replaces.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <variant>

#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

constexpr int kButtons = 3;
constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);

// Indexed by the KeyCode value, so the order must match the enum. An extra name does not compile,
// but a missing one would leave a null pointer at the end for KeyFromName to compare with.
const char* const kKeyNames[kKeys] = {
    "None", "Escape", "Return", "Space", "Backspace", "Tab", "Left", "Right", "Up", "Down",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "LeftShift",
    "RightShift", "LeftControl", "RightControl", "Delete"};

constexpr size_t kPadButtons = static_cast<size_t>(GamepadButton::Count);
constexpr size_t kPadAxes = static_cast<size_t>(GamepadAxis::Count);

// Same rule as the key names: one entry per GamepadButton, in enum order.
const char* const kPadButtonNames[kPadButtons] = {
    "None", "A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder",
    "RightShoulder", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};

struct MouseMove { Vector2 p; };
struct MouseButton { int button; bool down; };
struct Scroll { float d; };
struct Key { KeyCode key; bool down; };
struct Text { std::string s; };
struct TouchEv { int id; TouchPhase phase; Vector2 p; };
struct Accel { Vector3 a; };
struct PadButton { GamepadButton button; bool down; };
struct PadAxis { GamepadAxis axis; float value; };
using Event = std::variant<MouseMove, MouseButton, Scroll, Key, Text, TouchEv, Accel, PadButton, PadAxis>;

struct State {
    // Events can wait here for several frames when presses and releases follow each other quickly.
    std::deque<Event> queue;
    // held lasts from press to release; down and up are true only for the frame in which the
    // change was applied. The key and pad arrays work the same way.
    std::array<bool, kButtons> held{}, down{}, up{};
    std::array<bool, kKeys> keyHeld{}, keyDown{}, keyUp{};
    Vector2 mouse{0};
    float scroll = 0;
    std::string text;
    std::vector<Touch> touches;
    Vector3 accel{0};
    std::array<bool, kPadButtons> padHeld{}, padDown{}, padUp{};
    std::array<float, kPadAxes> axes{};
    // Set by a mouse move to a new position, a mouse button press or a new touch; scrolling, keys
    // and the gamepad do not set it.
    bool pointerActivity = false;
};

State& S() {
    static State s;
    return s;
}

// Values outside the enum map to slot 0, the one for None, so the result is a valid index for the
// key arrays and names.
size_t KeyIndex(KeyCode k) {
    auto i = static_cast<size_t>(k);
    return i < kKeys ? i : 0;
}

size_t PadIndex(GamepadButton b) {
    auto i = static_cast<size_t>(b);
    return i < kPadButtons ? i : 0;
}

// True when applying `e` would make a press and its release fall in one frame; such events wait
// for the next frame.
bool ConflictsWithThisFrame(const Event& e, const State& s) {
    // A release waits if the button went down this frame, and a press waits if it went up. A click
    // fed whole between two frames thus gives down in one frame and up in the next, so code that
    // polls once per frame sees both.
    if (auto* b = std::get_if<MouseButton>(&e))
        return b->button >= 0 && b->button < kButtons &&
               (b->down ? s.up[static_cast<size_t>(b->button)] : s.down[static_cast<size_t>(b->button)]);
    if (auto* k = std::get_if<Key>(&e))
        return k->down ? s.keyUp[KeyIndex(k->key)] : s.keyDown[KeyIndex(k->key)];
    if (auto* b = std::get_if<PadButton>(&e))
        return b->down ? s.padUp[PadIndex(b->button)] : s.padDown[PadIndex(b->button)];
    // A touch has a single phase field, so once it began or ended in this frame, any further event
    // for that finger waits, moves included. Otherwise the new phase could hide the old one.
    if (auto* t = std::get_if<TouchEv>(&e)) {
        for (auto& touch : s.touches)
            if (touch.fingerId == t->id)
                return touch.phase == TouchPhase::Began || touch.phase == TouchPhase::Ended ||
                       touch.phase == TouchPhase::Canceled;
    }
    // Moves, scrolling, text, tilt and axes have no press and release to lose, so several can be
    // applied in one frame.
    return false;
}

void Apply(const Event& e, State& s) {
    if (auto* m = std::get_if<MouseMove>(&e)) {
        // A device repeating the same position does not count as activity.
        if (m->p != s.mouse) s.pointerActivity = true;
        s.mouse = m->p;
    } else if (auto* b = std::get_if<MouseButton>(&e)) {
        if (b->button < 0 || b->button >= kButtons) return;
        auto i = static_cast<size_t>(b->button);
        // Checking held makes repeats harmless: a second down without an up between them gives no
        // new press.
        if (b->down && !s.held[i]) s.down[i] = s.pointerActivity = true;
        if (!b->down && s.held[i]) s.up[i] = true;
        s.held[i] = b->down;
    } else if (auto* sc = std::get_if<Scroll>(&e)) {
        // Adds up: notches of 1, 1 and -0.5 in one frame read as 1.5.
        s.scroll += sc->d;
    } else if (auto* k = std::get_if<Key>(&e)) {
        size_t i = KeyIndex(k->key);
        if (k->down && !s.keyHeld[i]) s.keyDown[i] = true;
        if (!k->down && s.keyHeld[i]) s.keyUp[i] = true;
        s.keyHeld[i] = k->down;
    } else if (auto* t = std::get_if<Text>(&e)) {
        s.text += t->s;
    } else if (auto* te = std::get_if<TouchEv>(&e)) {
        Touch* found = nullptr;
        for (auto& touch : s.touches)
            if (touch.fingerId == te->id) found = &touch;
        if (!found) {
            // A move or end for a finger that is not down is dropped, so a stray event cannot
            // create a touch.
            if (te->phase != TouchPhase::Began) return;
            s.pointerActivity = true;
            s.touches.push_back({te->id, TouchPhase::Began, te->p, Vector2(0)});
            return;
        }
        // Moves within a frame accumulate: x going 10, 14, 20 gives a delta of 10, not 6.
        found->deltaPosition += te->p - found->position;
        found->position = te->p;
        if (te->phase == TouchPhase::Ended || te->phase == TouchPhase::Canceled)
            found->phase = te->phase;
        else if (found->phase != TouchPhase::Began)
            found->phase = TouchPhase::Moved;
    } else if (auto* a = std::get_if<Accel>(&e)) {
        s.accel = a->a;
    } else if (auto* pb = std::get_if<PadButton>(&e)) {
        size_t i = PadIndex(pb->button);
        // Index 0 stands for None and for unknown buttons; neither is recorded.
        if (i == 0) return;
        if (pb->down && !s.padHeld[i]) s.padDown[i] = true;
        if (!pb->down && s.padHeld[i]) s.padUp[i] = true;
        s.padHeld[i] = pb->down;
    } else if (auto* pa = std::get_if<PadAxis>(&e)) {
        auto i = static_cast<size_t>(pa->axis);
        // Unknown axes are ignored, and values beyond full deflection are limited, so 1.2 reads as
        // 1.
        if (i < kPadAxes) s.axes[i] = std::clamp(pa->value, -1.0f, 1.0f);
    }
}

} // namespace

STALLORA_STATIC_RESET({ Input::Reset(); });

// Matching is exact and depends on case, apart from single letters: "a" gives A, but "escape"
// gives None, as does any unknown name.
KeyCode KeyFromName(std::string_view name) {
    for (size_t i = 1; i < kKeys; ++i)
        if (name == kKeyNames[i]) return static_cast<KeyCode>(i);
    if (name == "Enter") return KeyCode::Return;
    if (name == "Esc" || name == "Back") return KeyCode::Escape;
    // Relies on A to Z being consecutive in KeyCode: 'c' is A plus 2.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'a'));
    return KeyCode::None;
}

const char* KeyName(KeyCode key) { return kKeyNames[KeyIndex(key)]; }

GamepadButton GamepadButtonFromName(std::string_view name) {
    for (size_t i = 1; i < kPadButtons; ++i)
        if (name == kPadButtonNames[i]) return static_cast<GamepadButton>(i);
    // Short names for the D-pad, tried after the full names. The same words passed to KeyFromName
    // give the arrow keys.
    if (name == "Up") return GamepadButton::DpadUp;
    if (name == "Down") return GamepadButton::DpadDown;
    if (name == "Left") return GamepadButton::DpadLeft;
    if (name == "Right") return GamepadButton::DpadRight;
    return GamepadButton::None;
}

const char* GamepadButtonName(GamepadButton button) { return kPadButtonNames[PadIndex(button)]; }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
// at() throws std::out_of_range for a bad index; a negative one becomes a huge unsigned number and
// throws too. The reference is only good until the touch list next changes.
const Touch& Input::GetTouch(int index) { return S().touches.at(static_cast<size_t>(index)); }
const std::vector<Touch>& Input::touches() { return S().touches; }

// The range is tested before the array is read, so an unknown button number reads as not pressed.
static bool ButtonFlag(const std::array<bool, kButtons>& a, int button) {
    return button >= 0 && button < kButtons && a[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonDown(int button) { return ButtonFlag(S().down, button); }
bool Input::GetMouseButton(int button) { return ButtonFlag(S().held, button); }
bool Input::GetMouseButtonUp(int button) { return ButtonFlag(S().up, button); }
Vector2 Input::mousePosition() { return S().mouse; }
float Input::mouseScrollDelta() { return S().scroll; }

bool Input::GetKeyDown(KeyCode key) { return key != KeyCode::None && S().keyDown[KeyIndex(key)]; }
bool Input::GetKey(KeyCode key) { return key != KeyCode::None && S().keyHeld[KeyIndex(key)]; }
bool Input::GetKeyUp(KeyCode key) { return key != KeyCode::None && S().keyUp[KeyIndex(key)]; }
const std::string& Input::inputString() { return S().text; }
Vector3 Input::acceleration() { return S().accel; }

namespace {
// A position or amount that is not a finite number (from a script, a broken device) would poison
// every gesture and the camera for the rest of the session: it is dropped where it comes in.
template <class V> bool Finite(const V& v, const char* what) {
    bool ok = true;
    // One bad component rejects the whole vector, since a half-updated position would be wrong as
    // well.
    for (int i = 0; i < V::length(); ++i) ok = ok && std::isfinite(v[i]);
    if (!ok) Log::Warningf("input: ignored a {} that is not a finite number", what);
    return ok;
}
bool Finite(float v, const char* what) {
    if (!std::isfinite(v)) Log::Warningf("input: ignored a {} that is not a finite number", what);
    return std::isfinite(v);
}
} // namespace

// PadIndex also serves as the test here: 0, for None or an unknown button, converts to false.
bool Input::GetButtonDown(GamepadButton b) { return PadIndex(b) && S().padDown[PadIndex(b)]; }
bool Input::GetButton(GamepadButton b) { return PadIndex(b) && S().padHeld[PadIndex(b)]; }
bool Input::GetButtonUp(GamepadButton b) { return PadIndex(b) && S().padUp[PadIndex(b)]; }
float Input::GetAxis(GamepadAxis a) {
    auto i = static_cast<size_t>(a);
    return i < kPadAxes ? S().axes[i] : 0.0f;
}
bool Input::pointerActivity() { return S().pointerActivity; }

void Input::FeedMouseMove(Vector2 position) {
    if (Finite(position, "mouse position")) S().queue.emplace_back(MouseMove{position});
}
// The button number is not checked here; Apply drops numbers outside 0 to 2.
void Input::FeedMouseButton(int button, bool down) { S().queue.emplace_back(MouseButton{button, down}); }
void Input::FeedScroll(float delta) {
    if (Finite(delta, "scroll amount")) S().queue.emplace_back(Scroll{delta});
}
void Input::FeedKey(KeyCode key, bool down) { S().queue.emplace_back(Key{key, down}); }
// The text is copied because the caller's buffer may be gone by the time BeginFrame applies the
// event.
void Input::FeedText(std::string_view utf8) { S().queue.emplace_back(Text{std::string(utf8)}); }
void Input::FeedTouch(int fingerId, TouchPhase phase, Vector2 position) {
    if (Finite(position, "touch position")) S().queue.emplace_back(TouchEv{fingerId, phase, position});
}
void Input::FeedAcceleration(Vector3 a) {
    if (Finite(a, "tilt")) S().queue.emplace_back(Accel{a});
}
void Input::FeedGamepadButton(GamepadButton b, bool down) { S().queue.emplace_back(PadButton{b, down}); }
void Input::FeedGamepadAxis(GamepadAxis a, float value) {
    if (Finite(value, "controller axis")) S().queue.emplace_back(PadAxis{a, value});
}

// Clearing comes before applying: ConflictsWithThisFrame looks at these same flags, and old ones
// would hold back events for no reason.
void Input::BeginFrame() {
    State& s = S();
    s.down = {};
    s.up = {};
    s.keyDown = {};
    s.keyUp = {};
    s.padDown = {};
    s.padUp = {};
    s.pointerActivity = false;
    s.scroll = 0;
    s.text.clear();
    // Ended touches stay readable for the whole frame in which they ended and leave here, which
    // also frees the finger id for a new Began.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.touches) {
        // Touches still down start as Stationary with no movement; an event applied below changes
        // that.
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0);
    }
    while (!s.queue.empty()) {
        // Stops at the first conflict instead of skipping it, to keep the order of events. With A
        // down, A up, B down queued, the first frame gets A down and the second gets A up and B
        // down.
        if (ConflictsWithThisFrame(s.queue.front(), s)) break;
        Apply(s.queue.front(), s);
        s.queue.pop_front();
    }
}

// Drops waiting events too. Held keys and buttons simply read as not held afterwards, with no
// release reported.
void Input::Reset() { S() = State{}; }

} // namespace engine
