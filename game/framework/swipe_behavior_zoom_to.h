#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/gestures.h"
#include "game/framework/camera_target.h"
#include "game/framework/focus_manager.h"

// While the camera rests on (or leaves) this object's target, sideways swipes step along the
// chain of SceneObjectLinkedList links and vertical swipes return to the overview.
class SwipeBehaviorZoomTo : public engine::Component, public IFocusHandler {
public:
    enum Direction { None = 0, Right = 1, Left = 2, Up = 4, Down = 8 };

    static inline bool isEnabled = true;

    Direction direction = None;
    // Where a vertical swipe goes; the overview when empty.
    engine::Ref<CameraTarget> overviewTarget;

    void OnEnable() override;
    void OnDisable() override;
    void OnGetFocus() override;

private:
    void OnSwipe(const engine::SwipeEvent& swipe);
    engine::GestureSubscription m_gestures;
};
