#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/input/gestures.h"
#include "game/framework/focus_manager.h"

namespace engine {
class GameObject;
}

// A physics object the finger pulls about: pressed on, it follows the finger over the ground
// (the level through the origin), pulled by a force towards the point under it.
class FingerForce : public engine::Behaviour, public IFocusHandler {
public:
    // Marks the pull point (moved with the finger).
    engine::Ref<engine::GameObject> forceTarget;
    float intensity = 6;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;
    void OnGetFocus() override;

    bool hasFocus() const { return m_hasFocus; }
    engine::Vector3 pullPoint() const { return m_pull; }
    // Where a ray meets the level ground through the origin (its origin when parallel to it).
    static engine::Vector3 OnGround(const engine::Vector3& origin, const engine::Vector3& direction);

private:
    void Release();
    engine::GestureSubscription m_fingers;
    engine::Vector3 m_pull{0};
    bool m_hasFocus = false;
};
