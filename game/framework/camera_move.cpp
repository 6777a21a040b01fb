#include "game/framework/camera_move.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/device.h"
#include "engine/ui/event_system.h"
#include "engine/ui/navigation.h"
#include "game/framework/camera_control.h"
#include "game/framework/main_camera.h"

using engine::Input;
using engine::KeyCode;
using engine::Vector2;
using engine::Vector3;

namespace {
const Vector2 kNoSample{-1, -1};
} // namespace

STALLORA_REFLECT(CameraMove) {
    t.Field("moveAngleKeyboard", &CameraMove::moveAngleKeyboard);
    t.Field("moveSpeedKeyboard", &CameraMove::moveSpeedKeyboard);
    t.Field("moveSensitivity", &CameraMove::moveSensitivity);
    t.Field("cameraArea", &CameraMove::cameraArea);
    t.Field("fadeoutIntensity", &CameraMove::fadeoutIntensity);
    t.Field("minMovement", &CameraMove::minMovement);
    t.Field("zoomSensitivity", &CameraMove::zoomSensitivity);
    t.Field("minHeight", &CameraMove::minHeight);
    t.Field("maxHeight", &CameraMove::maxHeight);
    t.Field("zoomMovementScale", &CameraMove::zoomMovementScale);
    t.Op("EndDrag", &CameraMove::EndDrag);
    t.Op("ResetDelta", &CameraMove::ResetDelta);
    t.Op("OnGetFocus", &CameraMove::OnGetFocus);
    // Moves the target before the camera control follows it in the same frame.
    t.Order(-200);
}

CameraMove* CameraMove::GetInstance() {
    return instance.get();
}

void CameraMove::Awake() {
    if (!instance.Claim(this)) return;
    m_camControl = gameObject()->GetComponent<CameraControl>();
}

void CameraMove::OnDestroy() {
    instance.Release(this);
}

void CameraMove::Start() {
    m_moveAngleSin = std::sin(moveAngleKeyboard * engine::Deg2Rad);
    m_moveAngleCos = std::cos(moveAngleKeyboard * engine::Deg2Rad);
    if (!m_camControl) m_camControl = gameObject()->GetComponent<CameraControl>();
}

void CameraMove::OnEnable() {
    engine::GestureHandlers h;
    // Touches that begin on a widget (a scroll list, a button) belong to the widgets.
    h.dragBegin = [this](const engine::FingerEvent& e) {
        if (!engine::EventSystem::IsPointerOverWidget(e.startPosition)) {
            AskForFocus();
            // Measured from where the finger went down: the focus is decided before this frame's
            // Update, so the first move of the drag (the slop included) moves the camera too.
            m_oldPos = Vector2(std::trunc(e.startPosition.x), std::trunc(e.startPosition.y));
        }
        dragged = true;
    };
    h.fingerUp = [this](const engine::FingerEvent&) { EndDrag(); };
    h.pinchBegin = [this](const engine::PinchEvent& e) {
        if (!engine::EventSystem::IsPointerOverWidget((e.positionA + e.positionB) * 0.5f)) AskForFocus();
    };
    h.pinchMove = [this](const engine::PinchEvent& e) {
        const float width = static_cast<float>(engine::Device::screenWidth());
        const float zoom = width > 0 ? zoomSensitivity * (-e.deltaDistance / width) : 0;
        if (!std::isfinite(zoom)) return;
        // Added up: Update uses the sum once, whatever number of reports came this frame.
        m_zoom = m_isActive ? m_zoom + zoom : 0;
        // The mouse wheel starts and moves a pinch in one go, before the focus is decided; keep
        // that first step for the claim's win just before this frame's Update.
        if (!m_isActive && m_askedInFrame == engine::Time::frameCount) m_pendingZoom += zoom;
    };
    h.pinchEnd = [this](const engine::PinchEvent&) {
        GiveUpFocus();
        m_zoom = 0;
    };
    m_gestures = engine::Gestures::Subscribe(std::move(h));
}

void CameraMove::OnDisable() {
    m_gestures.reset();
    m_lastDelta = Vector3(0);
    dragged = false;
    // A disabled holder would keep every other claim out for good.
    GiveUpFocus();
}

void CameraMove::AskForFocus() {
    if (m_camControl && m_camControl->IsInOverview()) {
        FocusManager::RequestFocus(this, FocusPriority::CameraMovement);
        if (m_askedInFrame != engine::Time::frameCount) m_pendingZoom = 0;
        m_askedInFrame = engine::Time::frameCount;
    }
}

void CameraMove::GiveUpFocus() {
    if (m_isActive) FocusManager::ReleaseFocus(this);
    // A drag that began and ended in one frame must not win a focus nothing would give back.
    FocusManager::WithdrawClaims(this);
    m_isActive = false;
}

void CameraMove::OnGetFocus() {
    m_isActive = true;
    if (m_askedInFrame == engine::Time::frameCount) m_zoom += m_pendingZoom;
    m_pendingZoom = 0;
}

void CameraMove::EndDrag() {
    GiveUpFocus();
    m_oldPos = kNoSample;
    dragged = false;
}

void CameraMove::ResetDelta() {
    m_lastDelta = Vector3(0);
}

CameraTarget* CameraMove::MoveTarget() const {
    return m_camControl ? m_camControl->moveTarget.get() : nullptr;
}

Vector2 CameraMove::GetMovementDelta() {
    Vector2 pos;
    if (Input::GetMouseButton(0)) {
        pos = Input::mousePosition();
    } else {
        bool found = false;
        for (const engine::Touch& t : Input::touches())
            if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled) {
                pos = t.position;
                found = true;
                break;
            }
        if (!found) return Vector2(0);
    }
    pos = Vector2(std::trunc(pos.x), std::trunc(pos.y));
    const Vector2 d = m_oldPos == kNoSample ? Vector2(0) : pos - m_oldPos;
    m_oldPos = pos;
    return d;
}

void CameraMove::Update() {
    CameraTarget* target = MoveTarget();
    if (m_isActive) {
        const Vector2 d = GetMovementDelta();
        if (target && maxHeight != minHeight)
            m_zoomPercent = (target->transform().position().y - minHeight) / (maxHeight - minHeight);
        const float g = -moveSensitivity * (m_zoomPercent + zoomMovementScale);
        const Vector2 pixels = MainCamera::PixelSize();
        const float vx = pixels.x > 0 ? d.x * g / pixels.x : 0;
        const float vy = pixels.y > 0 ? d.y * g / pixels.y : 0;
        const float z = m_zoom;
        m_zoom = 0; // a pinch report is used once
        Vector3 v(vx, z, vy);
        if (glm::dot(v, v) < 1e-10f) return; // a finger held still keeps the glide it had
        const engine::Transform* cam = MainCamera::GetTransform();
        const float yaw = (cam ? cam : &transform())->eulerAngles().y;
        v = engine::AngleAxis(yaw, Vector3(0, 1, 0)) * v;
        m_lastDelta = v;
        ApplyMovement(v);
        return;
    }
    const float k = 1 - 30 * engine::Time::deltaTime * engine::Time::timeScale * (1 - fadeoutIntensity);
    m_lastDelta *= k;
    if (glm::length(m_lastDelta) < minMovement)
        m_lastDelta = Vector3(0);
    else
        ApplyMovement(m_lastDelta);
}

void CameraMove::FixedUpdate() {
    // While the arrows move the focus over a dialog's widgets they do not move the camera.
    const bool widgetsHaveArrows = engine::Navigation::arrowNavigation() && engine::Navigation::focusVisible();
    const float s = widgetsHaveArrows ? 0.0f : moveSpeedKeyboard;
    const float h = Input::GetKey(KeyCode::Left) ? -s : Input::GetKey(KeyCode::Right) ? s : 0;
    const float v = Input::GetKey(KeyCode::Up) ? s : Input::GetKey(KeyCode::Down) ? -s : 0;
    const float a = h != 0 && v != 0 ? 0.7f : 1.0f;
    // Applied even when zero, so the target is clamped into the area at every step.
    ApplyMovement(Vector3(a * (h * m_moveAngleCos - v * m_moveAngleSin), 0,
                          a * (v * m_moveAngleCos + h * m_moveAngleSin)));
}

void CameraMove::ApplyMovement(const Vector3& movement) {
    CameraTarget* target = MoveTarget();
    // One non-finite step would leave the camera at NaN for good.
    if (!cameraArea || !target || !std::isfinite(glm::dot(movement, movement))) return;
    engine::Transform& t = target->transform();
    t.Translate(movement, true);
    const engine::Bounds box = cameraArea->bounds();
    Vector3 p = glm::clamp(t.position(), box.min(), box.max());
    p.y = std::clamp(p.y, minHeight, std::max(minHeight, maxHeight));
    t.SetPosition(p);
}
