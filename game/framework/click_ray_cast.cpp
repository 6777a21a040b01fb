/*
 * Pairs each press of the first finger with its release and reports a click when both rays find
 * the same object. The press stores its position, its object and whether it hit a widget in one
 * state shared by all instances; the release compares against that state. Gestures arrive only
 * between OnEnable and OnDisable.
 */
#include "game/framework/click_ray_cast.h"

#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/ui/event_system.h"
#include "game/framework/main_camera.h"

using engine::GameObject;
using engine::Log;
using engine::Vector2;

namespace {
struct ClickState {
    engine::Ref<GameObject> downObject;
    Vector2 downScreenPos{0};
    bool downOnWidget = false;
    ClickHitInfo hitInfo;
};
ClickState& S() {
    static ClickState s;
    return s;
}
} // namespace

STALLORA_STATIC_RESET({ S() = ClickState{}; });

STALLORA_REFLECT(ClickRayCast) {}

GameObject* ClickRayCast::GetObjectUnderPoint(float x, float y) {
    engine::Vector3 origin, direction;
    if (!MainCamera::ScreenPointToRay({x, y}, origin, direction)) return nullptr;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, direction, hit, kMaxRayLength, kClickableLayerMask)) return nullptr;
    // Stored before the parent test, so a collider without a parent still replaces the hit info,
    // while a ray that misses leaves the earlier hit in place.
    S().hitInfo = ClickHitInfo{hit.point, hit.normal, hit.distance, hit.collider};
    // Clickable objects carry their collider on a child; a collider without a parent is no hit.
    engine::Transform* parent = hit.collider ? hit.collider->transform().parent() : nullptr;
    return parent ? parent->gameObject() : nullptr;
}

GameObject* ClickRayCast::GetDownObject() {
    // Not cleared when the finger lifts, so it keeps answering with the last pressed object until
    // the next first-finger press.
    return S().downObject.get();
}

const ClickHitInfo& ClickRayCast::GetHitInfo() {
    return S().hitInfo;
}

void ClickRayCast::OnEnable() {
    engine::GestureHandlers h;
    h.fingerDown = [this](const engine::FingerEvent& e) { OnFingerDown(e); };
    h.fingerUp = [this](const engine::FingerEvent& e) { OnFingerUp(e); };
    m_gestures = engine::Gestures::Subscribe(std::move(h));
}

void ClickRayCast::OnDisable() {
    m_gestures.reset();
}

void ClickRayCast::OnFingerDown(const engine::FingerEvent& e) {
    if (e.index != 0) {
        Log::Info("wrong finger down in click raycast (only first finger is allowed)");
        return;
    }
    ClickState& s = S();
    s.downScreenPos = e.position;
    // Touches that land on a widget belong to the widgets.
    s.downOnWidget = engine::EventSystem::IsPointerOverWidget(e.position);
    s.downObject = s.downOnWidget ? nullptr : GetObjectUnderPoint(e.position.x, e.position.y);
}

void ClickRayCast::OnFingerUp(const engine::FingerEvent& e) {
    if (e.index != 0) {
        Log::Info("wrong finger up (only the first finger is allowed)");
        return;
    }
    ClickState& s = S();
    // 16 pixels at a width of 1024 become 32 at 2048, so the allowed movement is the same share of
    // the screen width.
    const float slop = MAX_MOVE_DIST * static_cast<float>(engine::Device::screenWidth()) / 1024.0f;
    // A drag or a widget touch ends here without either callback; OnNothingClicked is kept for
    // real taps that found no matching object.
    if (glm::length(e.position - s.downScreenPos) > slop) return;
    if (s.downOnWidget || engine::EventSystem::IsPointerOverWidget(e.position)) return;
    GameObject* up = GetObjectUnderPoint(e.position.x, e.position.y);
    // The first test matters when press and release both miss: null would equal null and count as
    // a click.
    if (s.downObject && s.downObject.get() == up)
        OnObjectActivated(up);
    else
        OnNothingClicked();
}

void ClickRayCast::OnObjectActivated(GameObject* object) {
    Log::Infof("clicked object: {}", object->name);
    // Door and ClickBehaviorZoomTo each register an op under this name, so the string must match
    // theirs.
    object->SendMessage("OnUserClick");
}

void ClickRayCast::OnNothingClicked() {
    Log::Info("nothing clicked");
}
