/*
 * Compares the fingers that are down now with those remembered from the previous call and reports
 * the differences as gestures. Process treats lifted fingers first, then new and moved ones, then
 * the two-finger pinch, then the wheel, and sends each event through Emit. Fingers, pinch progress
 * and subscribers live in one shared State, which Reset replaces. Input must have applied its
 * events for the frame before Process reads them.
 */
#include "engine/input/gestures.h"

#include <map>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine {

namespace {

struct Subscriber {
    // Shared with the GestureSubscription. Setting it to false stops delivery at once; the entry
    // itself is removed at the end of a later Emit.
    std::shared_ptr<bool> alive;
    GestureHandlers handlers;
};

struct Finger {
    // lastReported is the position at the last drag event, so the deltas from drag begin to drag
    // end add up to the whole movement.
    Vector2 start{0}, last{0}, lastReported{0};
    double downAt = 0;
    // True between drag begin and drag end, while dragged stays true until the finger lifts, even
    // if a pinch cut the drag short.
    bool dragging = false;
    bool dragged = false;
    bool pinched = false;  // took part in a pinch: no longer drags or swipes
};

struct State {
    std::vector<std::shared_ptr<Subscriber>> subscribers;
    // The order matters: FirstTwo takes the two lowest indices as the pinching pair.
    std::map<int, Finger> fingers;  // by index
    bool pinching = false;
    float pinchDistance = 0;
    bool wheelPinching = false;
    double lastWheelAt = 0;
};

State& S() {
    static State s;
    return s;
}

template <class Ev>
void Emit(std::function<void(const Ev&)> GestureHandlers::*which, const Ev& ev) {
    // Copy: handlers may subscribe or unsubscribe while we dispatch.
    auto subs = S().subscribers;
    // The flag is read just before each call, so a handler that unsubscribes a later subscriber
    // silences it for this same event. One added during the dispatch hears the next event first.
    for (auto& s : subs)
        if (*s->alive && s->handlers.*which) (s->handlers.*which)(ev);
    std::erase_if(S().subscribers, [](auto& s) { return !*s->alive; });
}

FingerEvent MakeEvent(int index, const Finger& f, Vector2 delta) {
    FingerEvent e;
    e.index = index;
    e.position = f.last;
    e.startPosition = f.start;
    e.delta = delta;
    e.timeHeld = static_cast<float>(Time::unscaledTime - f.downAt);
    e.dragged = f.dragged;
    return e;
}

// The fingers as indices and positions: touches by id, or the mouse as finger 0 when no touch.
std::map<int, Vector2> CurrentFingers() {
    std::map<int, Vector2> now;
    // Input keeps an ended touch in its list for one frame; leaving it out here is what makes
    // Process see the lift.
    for (const Touch& t : Input::touches())
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) now[t.fingerId] = t.position;
    // The mouse counts only when the touch list is empty, ended touches included, so it cannot
    // clash with a touch whose id is 0.
    if (Input::touches().empty() && Input::GetMouseButton(0)) now[0] = Input::mousePosition();
    return now;
}

// Needs at least two fingers in the map; both callers check the size first.
std::pair<Vector2, Vector2> FirstTwo(const std::map<int, Finger>& fingers) {
    auto it = fingers.begin();
    Vector2 a = it->second.last;
    ++it;
    return {a, it->second.last};
}

void FingerLifted(int index, Finger& f) {
    if (f.dragging) Emit(&GestureHandlers::dragEnd, MakeEvent(index, f, f.last - f.lastReported));
    Emit(&GestureHandlers::fingerUp, MakeEvent(index, f, Vector2(0)));
    const float held = static_cast<float>(Time::unscaledTime - f.downAt);
    const Vector2 stroke = f.last - f.start;
    const float length = glm::length(stroke);
    // All limits must hold: 120 px in 0.2 s is 600 px/s and a swipe, while 120 px in 0.4 s is 300
    // px/s and only a drag. The 1 ms floor avoids dividing by zero when down and up share a time.
    if (f.dragged && !f.pinched && held <= Gestures::kSwipeMaxTime && length >= Gestures::kSwipeMinDistance &&
        length / std::max(held, 1e-3f) >= Gestures::kSwipeMinSpeed) {
        SwipeEvent e;
        e.startPosition = f.start;
        // The longer axis decides and a tie goes to horizontal: (30, 40) is a swipe up.
        if (std::abs(stroke.x) >= std::abs(stroke.y))
            e.direction = stroke.x > 0 ? SwipeRight : SwipeLeft;
        else
            e.direction = stroke.y > 0 ? SwipeUp : SwipeDown;
        e.velocity = length / std::max(held, 1e-3f);
        Emit(&GestureHandlers::swipe, e);
    }
}

} // namespace

STALLORA_STATIC_RESET({ Gestures::Reset(); });

GestureSubscription Gestures::Subscribe(GestureHandlers handlers) {
    auto alive = std::make_shared<bool>(true);
    S().subscribers.push_back(std::make_shared<Subscriber>(Subscriber{alive, std::move(handlers)}));
    return GestureSubscription(alive);
}

void Gestures::Process() {
    State& s = S();
    const auto now = CurrentFingers();

    // Lifted fingers first, so a finger that is lifted and put down elsewhere reads naturally.
    for (auto it = s.fingers.begin(); it != s.fingers.end();) {
        if (now.count(it->first)) {
            ++it;
            continue;
        }
        // The pinch ends before the finger is erased, while both positions are still known. With
        // three fingers down, lifting one leaves the pinch going.
        if (s.pinching && s.fingers.size() == 2) {
            auto [a, b] = FirstTwo(s.fingers);
            Emit(&GestureHandlers::pinchEnd, PinchEvent{a, b, 0});
            s.pinching = false;
        }
        // Copied and erased before its events go out, so the finger is no longer in the state when
        // handlers run.
        Finger f = it->second;
        int index = it->first;
        it = s.fingers.erase(it);
        FingerLifted(index, f);
    }

    for (auto& [index, pos] : now) {
        auto it = s.fingers.find(index);
        if (it == s.fingers.end()) {
            Finger f;
            f.start = f.last = f.lastReported = pos;
            f.downAt = Time::unscaledTime;
            s.fingers[index] = f;
            Emit(&GestureHandlers::fingerDown, MakeEvent(index, f, Vector2(0)));
            // A new finger reports only its down event in this frame; a drag can begin on the next
            // call at the earliest.
            continue;
        }
        Finger& f = it->second;
        f.last = pos;
        // Measured from the starting point, so slow movement adds up. Exactly 10 px is still a
        // tap.
        if (!f.dragged && glm::length(pos - f.start) > kTapSlop) f.dragged = true;
        // pinched lasts until the finger lifts, so the finger left over after a pinch does not
        // start dragging.
        if (s.pinching || f.pinched) continue;  // pinching fingers do not drag
        if (f.dragged && !f.dragging) {
            f.dragging = true;
            // The first delta includes the slop: a finger that has moved 12 px reports 12, not 2.
            Emit(&GestureHandlers::dragBegin, MakeEvent(index, f, pos - f.start));
            f.lastReported = pos;
        } else if (f.dragging && pos != f.lastReported) {
            Vector2 d = pos - f.lastReported;
            f.lastReported = pos;
            Emit(&GestureHandlers::dragMove, MakeEvent(index, f, d));
        }
    }

    if (s.fingers.size() >= 2) {
        auto [a, b] = FirstTwo(s.fingers);
        float dist = glm::length(a - b);
        if (!s.pinching) {
            // Drags in progress end: the gesture is a pinch now.
            for (auto& [index, f] : s.fingers) {
                // Marks every finger down at this moment, a third one too, so none of them can end
                // in a swipe.
                f.pinched = true;
                if (f.dragging) {
                    f.dragging = false;
                    Emit(&GestureHandlers::dragEnd, MakeEvent(index, f, f.last - f.lastReported));
                }
            }
            s.pinching = true;
            s.pinchDistance = dist;
            Emit(&GestureHandlers::pinchBegin, PinchEvent{a, b, 0});
        } else if (dist != s.pinchDistance) {
            // A distance going from 200 to 230 px reports +30; an unchanged distance reports
            // nothing.
            float d = dist - s.pinchDistance;
            s.pinchDistance = dist;
            Emit(&GestureHandlers::pinchMove, PinchEvent{a, b, d});
        }
    }

    // Mouse wheel as a pinch around the pointer.
    const float wheel = Input::mouseScrollDelta();
    const Vector2 m = Input::mousePosition();
    if (wheel != 0) {
        // The two points lie 160 px either side of the pointer and do not spread; only
        // deltaDistance carries the change, so half a notch back reports -80.
        const Vector2 half(kWheelPinchStep, 0);
        if (!s.wheelPinching) {
            s.wheelPinching = true;
            Emit(&GestureHandlers::pinchBegin, PinchEvent{m - half, m + half, 0});
        }
        s.lastWheelAt = Time::unscaledTime;
        Emit(&GestureHandlers::pinchMove, PinchEvent{m - half, m + half, wheel * kWheelPinchStep});
    } else if (s.wheelPinching && Time::unscaledTime - s.lastWheelAt >= kWheelPinchIdle) {
        s.wheelPinching = false;
        const Vector2 half(kWheelPinchStep, 0);
        Emit(&GestureHandlers::pinchEnd, PinchEvent{m - half, m + half, 0});
    }
}

void Gestures::Reset() {
    State& s = S();
    // Clearing the flags makes subscription objects held elsewhere test false; dropping the list
    // alone would leave them true.
    for (auto& sub : s.subscribers) *sub->alive = false;
    s = State{};
}

} // namespace engine
