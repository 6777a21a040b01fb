#pragma once

#include <functional>
#include <memory>

#include "engine/core/math.h"

namespace engine {

// A finger (or the left mouse button, which acts as finger 0).
struct FingerEvent {
    int index = 0;
    Vector2 position{0};
    Vector2 startPosition{0};
    // Drag begin: movement since the finger went down; drag move: since the last report.
    Vector2 delta{0};
    // Seconds of real time since the finger went down (finger up and drag end).
    float timeHeld = 0;
    // Whether the finger moved beyond the tap slop while down.
    bool dragged = false;
};

struct PinchEvent {
    Vector2 positionA{0}, positionB{0};
    // Change of the distance between the fingers in pixels since the last report (+ = apart).
    float deltaDistance = 0;
};

enum SwipeDirection { SwipeRight = 1, SwipeLeft = 2, SwipeUp = 4, SwipeDown = 8 };

struct SwipeEvent {
    Vector2 startPosition{0};
    int direction = 0;
    // Pixels per second over the whole stroke.
    float velocity = 0;
};

// What a subscriber wants to hear; empty functions are skipped.
struct GestureHandlers {
    std::function<void(const FingerEvent&)> fingerDown, fingerUp;
    std::function<void(const FingerEvent&)> dragBegin, dragMove, dragEnd;
    std::function<void(const PinchEvent&)> pinchBegin, pinchMove, pinchEnd;
    std::function<void(const SwipeEvent&)> swipe;
};

// Unsubscribes when destroyed or reset.
class GestureSubscription {
public:
    GestureSubscription() = default;
    explicit GestureSubscription(std::shared_ptr<bool> alive) : m_alive(std::move(alive)) {}
    GestureSubscription(GestureSubscription&&) = default;
    GestureSubscription& operator=(GestureSubscription&& o) noexcept {
        reset();
        m_alive = std::move(o.m_alive);
        return *this;
    }
    ~GestureSubscription() { reset(); }
    void reset() {
        if (m_alive) *m_alive = false;
        m_alive.reset();
    }
    explicit operator bool() const { return m_alive && *m_alive; }

private:
    std::shared_ptr<bool> m_alive;
};

// Turns the frame's touches and mouse into gestures and hands them to subscribers, in the order
// they subscribed. Runs at the start of every frame, right after the input is applied, so gesture
// handlers see the same state as Update.
class Gestures {
public:
    // A finger that moves further than this from where it went down becomes a drag (and is no
    // longer a tap). 10 px is about 1.5 mm on a laptop screen: a shaky click stays a click.
    static constexpr float kTapSlop = 10;
    // A drag released within kSwipeMaxTime of going down, at least kSwipeMinDistance long and at
    // an average of at least kSwipeMinSpeed, is also a swipe (after its drag end).
    static constexpr float kSwipeMinSpeed = 400;     // px/s
    static constexpr float kSwipeMinDistance = 50;   // px
    static constexpr float kSwipeMaxTime = 0.5f;     // s
    // The mouse wheel stands in for a pinch: one notch is this many pixels of finger distance
    // (an eighth of a 1280 px screen: about 18 notches take the farm camera from its lowest to its
    // highest point); the wheel pinch ends after kWheelPinchIdle seconds without wheel movement.
    static constexpr float kWheelPinchStep = 160;
    static constexpr float kWheelPinchIdle = 0.25f;

    [[nodiscard]] static GestureSubscription Subscribe(GestureHandlers handlers);
    // Reads the current input state; called once per frame.
    static void Process();
    // Forgets fingers in progress and all subscribers.
    static void Reset();
};

} // namespace engine
