#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/input/gestures.h"

namespace engine {
class Collider;
}

// The last ray hit of a tap test.
struct ClickHitInfo {
    engine::Vector3 point{0};
    engine::Vector3 normal{0};
    float distance = 0;
    engine::Ref<engine::Collider> collider;
};

// Turns taps of the first finger into the message "OnUserClick" to the tapped object: the parent
// of the hit collider on layer 8. A tap that moved too far, or touched a widget, is no tap.
class ClickRayCast : public engine::Component {
public:
    // Tap slop in pixels on a 1024 px wide screen; scaled with the screen width.
    static constexpr float MAX_MOVE_DIST = 16;
    static constexpr int kClickableLayerMask = 1 << 8;
    static constexpr float kMaxRayLength = 100;

    // The clickable object under a screen point (pixels, origin bottom-left), or none.
    static engine::GameObject* GetObjectUnderPoint(float x, float y);
    // The object found at the last finger down, or none.
    static engine::GameObject* GetDownObject();
    static const ClickHitInfo& GetHitInfo();

    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual void OnObjectActivated(engine::GameObject* object);
    virtual void OnNothingClicked();

private:
    void OnFingerDown(const engine::FingerEvent& e);
    void OnFingerUp(const engine::FingerEvent& e);
    engine::GestureSubscription m_gestures;
};
