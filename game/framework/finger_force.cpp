/*
 * Drags a rigidbody over the ground with the first finger. A press on the object asks for the
 * focus; once OnGetFocus reports it granted, drag moves refresh the pull point and LateUpdate
 * turns the offset to it into a force. Release ends the pull and hands back the focus if it is
 * held.
 */
#include "game/framework/finger_force.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "game/framework/click_ray_cast.h"

STALLORA_REFLECT(FingerForce) {
    t.Field("forceTarget", &FingerForce::forceTarget);
    t.Field("intensity", &FingerForce::intensity);
}

engine::Vector3 FingerForce::OnGround(const engine::Vector3& origin, const engine::Vector3& direction) {
    if (std::fabs(direction.y) < 1e-6f) return origin;
    // From origin (0, 10, 0) along (0, -0.5, 0.5), t is 20 and the point is (0, 0, 10).
    const float t = -origin.y / direction.y;
    return origin + direction * t;
}

void FingerForce::OnEnable() {
    engine::GestureHandlers h;
    h.fingerDown = [this](const engine::FingerEvent& e) {
        if (e.index != 0 || ClickRayCast::GetDownObject() != gameObject()) return;
        engine::Log::Infof("clicked fingerforce mesh: {}", gameObject()->name);
        FocusManager::RequestFocus(this, FocusPriority::InteractiveObject);
    };
    h.dragMove = [this](const engine::FingerEvent& e) {
        if (e.index != 0 || !m_hasFocus) return;
        engine::Camera* cam = engine::Camera::main();
        if (!cam) return;
        const engine::Ray ray = cam->ScreenPointToRay(e.position);
        m_pull = OnGround(ray.origin, ray.direction);
        if (forceTarget) forceTarget->transform().SetPosition(m_pull);
    };
    h.dragEnd = [this](const engine::FingerEvent& e) {
        if (e.index == 0) Release();
    };
    // A press without a drag must release too; when both events come, the second finds m_hasFocus
    // already false.
    h.fingerUp = h.dragEnd;
    m_fingers = engine::Gestures::Subscribe(std::move(h));
}

void FingerForce::OnGetFocus() {
    m_hasFocus = true;
    // Starting at its own position keeps the force at zero until the first drag move.
    m_pull = transform().position();
}

void FingerForce::Release() {
    if (!m_hasFocus) return;
    m_hasFocus = false;
    FocusManager::ReleaseFocus(this);
}

void FingerForce::OnDisable() {
    m_fingers = {};
    Release();
}

void FingerForce::OnDestroy() {
    Release();
}

void FingerForce::LateUpdate() {
    if (!m_hasFocus) return;
    // The force grows with the distance: 2 units at intensity 6 give 12.
    if (auto* body = gameObject()->GetComponent<engine::Rigidbody>())
        body->AddForce((m_pull - transform().position()) * intensity);
}
