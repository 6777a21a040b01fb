/*
 * Keeps a screen label over a scene object by projecting the object's position every LateUpdate,
 * and turns a click on the label into a camera flight. Place does all the positioning and decides
 * m_OnScreen; a label with nowhere to go is parked far off the canvas while its object stays
 * active, so a later frame can bring it back. OnPointerDown opens a press, LateUpdate marks it
 * when the camera is dragged meanwhile, and OnLabelClicked reads and clears both flags to tell a
 * tap from a drag.
 */
#include "game/hud/world_to_screen.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/framework/camera_control.h"
#include "game/framework/camera_move.h"

STALLORA_REFLECT(WorldToScreen) {
    t.Field("m_AnchorObjectName", &WorldToScreen::m_AnchorObjectName);
    t.Field("m_AnchorObject", &WorldToScreen::m_AnchorObject);
    t.Field("offset", &WorldToScreen::offset);
    t.Field("topMargin", &WorldToScreen::topMargin);
    t.Op("OnLabelClicked", &WorldToScreen::OnLabelClicked);
    t.Op("FlyToAnchor", &WorldToScreen::FlyToAnchor);
}

void WorldToScreen::Awake() {
    if (!gameObject()->GetComponent<engine::RectTransform>()) {
        engine::Log::Warningf("{}: a screen label needs a rectangle; it removes itself", gameObject()->name);
        if (auto* w = engine::World::current()) w->Destroy(this);
    }
}

void WorldToScreen::OnEnable() {
    m_FarmCamera = engine::Camera::main();
    // The scene's object of that name when there is one; else the one set in content stays.
    if (!m_AnchorObjectName.empty())
        if (engine::GameObject* found = engine::GameObject::Find(m_AnchorObjectName)) m_AnchorObject = found;
    // A press cut short by switching the label off must not count as a drag at the next click.
    m_Pressed = m_DraggedSincePress = false;
    Place();
}

void WorldToScreen::LateUpdate() {
    // A scene load replaces the buildings: look the anchor up again once it is gone.
    if (!m_AnchorObject && !m_AnchorObjectName.empty())
        if (engine::GameObject* found = engine::GameObject::Find(m_AnchorObjectName)) m_AnchorObject = found;
    if (!m_FarmCamera || !m_FarmCamera->isActiveAndEnabled()) m_FarmCamera = engine::Camera::main();
    // Latched: a drag seen in any frame of the press counts, even if the drag flag is down again
    // when the click arrives.
    if (m_Pressed)
        if (CameraMove* drag = CameraMove::GetInstance(); drag && drag->dragged) m_DraggedSincePress = true;
    Place();
}

void WorldToScreen::Place() {
    auto* rt = gameObject()->GetComponent<engine::RectTransform>();
    m_OnScreen = false;
    if (!rt || !m_AnchorObject || !m_FarmCamera || !m_AnchorObject->activeInHierarchy()) {
        if (rt) rt->anchoredPosition = {-10000, -10000};
        return;
    }
    engine::Vector3 p = m_FarmCamera->WorldToScreenPoint(m_AnchorObject->transform().position());
    engine::Canvas* canvas = rt->canvas();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    m_OnScreen = p.z > 0;
    // Screen pixels from the lower-left corner, placed by a rectangle anchored there.
    rt->anchorMin = rt->anchorMax = {0, 0};
    if (!m_OnScreen) {
        rt->anchoredPosition = {-10000, -10000};
        return;
    }
    // With a canvas scale of 2, pixel 960 becomes canvas unit 480; offset is added after the
    // division because it is already in canvas units.
    engine::Vector2 at = engine::Vector2(p.x / scale, p.y / scale) + offset;
    if (topMargin > 0 && canvas) {
        // A building above the screen has no sign; one in the HUD's row has it just below.
        const float height = canvas->rootRect().height;
        if (at.y > height) {
            m_OnScreen = false;
            rt->anchoredPosition = {-10000, -10000};
            return;
        }
        // The pivot's share keeps the label's top edge under the margin: height 720, margin 80,
        // label height 40 and pivot 0.5 give at most 720 - 80 - 20 = 620.
        at.y = std::min(at.y, height - topMargin - rt->sizeDelta.y * (1 - rt->pivot.y));
    }
    if (canvas) {
        // A building beside the window has no sign; one near the edge keeps its sign whole.
        const engine::Rect root = canvas->rootRect();
        const engine::Vector2 size{rt->canvasRect().width, rt->canvasRect().height};
        if (at.x < 0 || at.x > root.width || at.y < 0) {
            m_OnScreen = false;
            rt->anchoredPosition = {-10000, -10000};
            return;
        }
        constexpr float kEdge = 6;
        const float lo = kEdge + size.x * rt->pivot.x, hi = root.width - kEdge - size.x * (1 - rt->pivot.x);
        // Width 1280 and a 100 wide label with pivot 0.5 give 56 to 1224. A label too wide for the
        // window makes lo exceed hi, which std::clamp does not allow, so it goes to the middle.
        at.x = lo <= hi ? std::clamp(at.x, lo, hi) : root.width / 2;
        // Applied after the top limit, so in a very low window the bottom edge wins.
        at.y = std::max(at.y, kEdge + size.y * rt->pivot.y);
    }
    rt->anchoredPosition = at;
}

void WorldToScreen::OnPointerDown(const engine::PointerEvent&) {
    m_Pressed = true;
    m_DraggedSincePress = false;
}

void WorldToScreen::OnLabelClicked() {
    const bool dragged = m_Pressed && m_DraggedSincePress;
    m_Pressed = m_DraggedSincePress = false;
    if (!dragged) FlyToAnchor();
}

void WorldToScreen::FlyToAnchor() {
    if (!m_AnchorObject) return;
    engine::Transform* parent = m_AnchorObject->transform().parent();
    CameraControl* cc = CameraControl::GetInstance();
    if (!parent || !cc) return;
    engine::Log::Infof("label {}: to {}", gameObject()->name, parent->gameObject()->name);
    cc->SetTarget(parent->gameObject());
}
