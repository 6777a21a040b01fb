/*
 * Turns the frame's touches and mouse buttons into the down, move, hold and up callbacks of the
 * derived class. Touches go first and are tracked by id in fingerDown and lastFingerPos; the mouse
 * follows with its own last position and leaves those arrays alone, so GetFingerPos knows touches
 * only.
 */
#include "game/framework/finger_helper.h"

#include <exception>

#include "engine/data/reflect.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"

using engine::Input;
using engine::Log;
using engine::TouchPhase;
using engine::Vector2;

STALLORA_REFLECT(FingerHelper) {}

void FingerHelper::UpdateFingers() {
    for (const engine::Touch& touch : Input::touches()) {
        const int id = touch.fingerId;
        if (id < 0 || id >= kMaxFingers) {
            Log::Warning("FingerHelper touch limit reached");
            // Skipped before the id is used as an index; the arrays have room for ids 0 to 4.
            continue;
        }
        // An exception from one touch's callback is logged, and the remaining touches are still
        // handled.
        try {
            switch (touch.phase) {
            case TouchPhase::Began:
                if (!fingerDown[id]) {
                    OnFingerDown(id, touch.position);
                    // Set after the callback, so a touch whose down handler throws gets no move,
                    // hold or up.
                    fingerDown[id] = true;
                }
                break;
            case TouchPhase::Moved:
                if (fingerDown[id]) OnFingerMove(id, touch.position, touch.position - lastFingerPos[id]);
                break;
            case TouchPhase::Stationary:
                if (fingerDown[id]) OnFingerHoldDown(id, touch.position);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (fingerDown[id]) {
                    OnFingerUp(id, touch.position);
                    fingerDown[id] = false;
                }
                break;
            }
        } catch (const std::exception& e) {
            Log::Errorf("FingerHelper: touch {} failed: {}", id, e.what());
        }
        // Stored after the switch because the move delta needs the previous value: from (100, 50)
        // to (104, 50) gives (4, 0).
        lastFingerPos[id] = touch.position;
    }

    mousePos = Input::mousePosition();
    for (int button = 0; button < 2; ++button) {
        if (Input::GetMouseButtonDown(button)) {
            OnFingerDown(button, mousePos);
        } else if (Input::GetMouseButtonUp(button)) {
            OnFingerUp(button, mousePos);
        } else if (Input::GetMouseButton(button)) {
            const Vector2 moved = mousePos - lastMousePos;
            if (glm::dot(moved, moved) < 1e-10f)
                OnFingerHoldDown(button, mousePos);
            else
                OnFingerMove(button, mousePos, moved);
        }
    }
    // Updated after the loop, so both buttons see the same movement when held together.
    lastMousePos = mousePos;
}

Vector2 FingerHelper::GetFingerPos(int fingerIndex) const {
    if (fingerIndex < 0 || fingerIndex >= kMaxFingers) {
        Log::Warningf("FingerHelper: finger index {} is outside the array of length {}", fingerIndex,
                      kMaxFingers);
        return Vector2(0);
    }
    return lastFingerPos[fingerIndex];
}
