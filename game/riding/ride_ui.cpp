/*
 * Turns touches, keys and controller buttons into gear shifts, jumps and camera changes for one
 * horse, and keeps the HUD's gear name, message ribbon and jump button up to date. The horse
 * arrives through RideUI::SetHorse, which hands it on to the gear knob, so both refer to the same
 * one. The knob owns the current gear: input changes it there, and RideUI::Update reads it back to
 * choose the name to show. The jump button takes its state from the running hall's course instead.
 */
#include "game/riding/ride_ui.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/game.h"
#include "game/core/marbis_utils.h"
#include "game/core/menu_controller.h"
#include "game/loca/loca_manager.h"
#include "game/riding/camera_switch.h"
#include "game/riding/gate_challenge.h"
#include "game/riding/riding_hall.h"
#include "game/riding/riding_horse.h"

STALLORA_REFLECT(RideUI) {
    t.Field("m_GearButton", &RideUI::m_GearButton);
    t.Field("m_TimeText", &RideUI::m_TimeText);
    t.Field("m_GateMessage", &RideUI::m_GateMessage);
    t.Field("m_PenaltyText", &RideUI::m_PenaltyText);
    t.Field("m_JumpButton", &RideUI::m_JumpButton);
    t.Field("m_GearName", &RideUI::m_GearName);
    t.Op("OnJump", &RideUI::OnJump);
    t.Op("OnSwitchCam", &RideUI::OnSwitchCam);
}

// The current gear and the drag distance are not listed here, since Start works them out.
STALLORA_REFLECT(RideGearButton) {
    t.Field("m_NormalButton", &RideGearButton::m_NormalButton);
    t.Field("m_PressedButton", &RideGearButton::m_PressedButton);
    t.Field("m_ButtonImage", &RideGearButton::m_ButtonImage);
    t.Field("m_Gears", &RideGearButton::m_Gears);
    t.Field("m_GearLocaIds", &RideGearButton::m_GearLocaIds);
}

STALLORA_REFLECT(JumpButton) {}

// ---------------------------------------------------------------- ride controls

void RideUI::SetHorse(RidingHorse* horse) {
    m_Horse = horse;
    if (RideGearButton* knob = m_GearButton.get()) knob->SetHorse(horse);
}

// A missing jump button does not block the jump here, only one that is not interactable does.
// ReadButtons is stricter and needs the button to exist.
void RideUI::OnJump(const EventInfo&) {
    if (RidingHorse* h = m_Horse.get())
        if (!m_JumpButton || m_JumpButton->interactable) h->OnJump();
}

void RideUI::OnSwitchCam(const EventInfo& info) {
    if (RidingHorse* h = m_Horse.get())
        if (auto* cams = h->gameObject()->GetComponent<CameraSwitch>()) cams->OnNextCam(info);
}

void RideUI::ReadButtons() {
    using engine::GamepadButton;
    using engine::Input;
    using engine::KeyCode;
    RideGearButton* knob = m_GearButton.get();
    // One of them a frame, in this order.
    const bool up = Input::GetKeyDown(KeyCode::Up) || Input::GetKeyDown(KeyCode::W) ||
                    Input::GetButtonDown(GamepadButton::RightShoulder) || Input::GetButtonDown(GamepadButton::DpadUp);
    const bool down = Input::GetKeyDown(KeyCode::Down) || Input::GetKeyDown(KeyCode::S) ||
                      Input::GetButtonDown(GamepadButton::LeftShoulder) ||
                      Input::GetButtonDown(GamepadButton::DpadDown);
    const bool jump = Input::GetKeyDown(KeyCode::Space) || Input::GetButtonDown(GamepadButton::A);
    // SetGear ignores a gear past either end, so stepping beyond the first or last one needs no
    // check here.
    if (up && knob)
        knob->SetGear(knob->GetGear() + 1);
    else if (down && knob)
        knob->SetGear(knob->GetGear() - 1);
    else if (jump && m_JumpButton && m_JumpButton->interactable && m_Horse)
        m_Horse->OnJump();
    // Stands outside the chain above, so the view can change in the same frame as a shift or a
    // jump.
    if (Input::GetKeyDown(KeyCode::C) || Input::GetButtonDown(GamepadButton::Y)) OnSwitchCam({});
}

void RideUI::Update() {
    // The message's ribbon shows only with a message on it.
    if (m_GateMessage)
        if (engine::Transform* ribbon = m_GateMessage->transform().parent()) {
            const bool show = !m_GateMessage->text.empty();
            if (ribbon->gameObject()->activeSelf() != show) ribbon->gameObject()->SetActive(show);
        }
    if (m_GearName && m_GearButton) {
        const auto& ids = m_GearButton->m_GearLocaIds;
        const int g = m_GearButton->GetGear();
        // A gear with no loca id of its own leaves the previous name standing.
        if (g >= 0 && static_cast<size_t>(g) < ids.size()) {
            std::string text = LocaManager::GetString(ids[static_cast<size_t>(g)]);
            if (m_GearName->text != text) m_GearName->text = text;
        }
    }
}

// ---------------------------------------------------------------- gear knob

float RideGearButton::Scale() const {
    auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
    return canvas ? canvas->scaleFactor() : 1.0f;
}

void RideGearButton::Start() {
    m_CurrentGear = 1;
    PlaceKnob();
    // The positions are in layout units, so their spacing is multiplied by the canvas scale: 60
    // units apart at scale 1.5 gives a drag distance of 90.
    if (m_Gears.size() >= 2) m_GearDistance = Scale() * std::abs(m_Gears[0].y - m_Gears[1].y);
    // With a distance of 0 the slightest drag would shift, so a fixed length takes over.
    if (m_GearDistance <= 0) m_GearDistance = 90;
}

void RideGearButton::PlaceKnob() {
    if (m_Gears.empty() || m_CurrentGear < 0 || static_cast<size_t>(m_CurrentGear) >= m_Gears.size()) return;
    if (!m_ButtonImage) return;
    if (auto* rt = m_ButtonImage->gameObject()->GetComponent<engine::RectTransform>())
        rt->anchoredPosition = m_Gears[static_cast<size_t>(m_CurrentGear)];
}

void RideGearButton::SetHorse(RidingHorse* horse) {
    m_Horse = horse;
}

// Moves the knob straight to a gear without calling ChangeGear, which GearUp and GearDown do. With
// no positions the last index is -1, so every gear is turned down.
void RideGearButton::SetGear(int gear) {
    const int last = static_cast<int>(m_Gears.size()) - 1;
    if (gear < 0 || gear > last) return;
    m_CurrentGear = gear;
    PlaceKnob();
}

// At the top gear it returns before touching anything. Otherwise the drag sum starts again from
// zero, so the next shift needs a full gear distance of its own.
void RideGearButton::GearUp() {
    if (m_CurrentGear >= static_cast<int>(m_Gears.size()) - 1) return;
    ++m_CurrentGear;
    m_DeltaY = 0;
    PlaceKnob();
    if (RidingHorse* h = m_Horse.get()) h->ChangeGear(1);
}

void RideGearButton::GearDown() {
    if (m_CurrentGear <= 0) return;
    --m_CurrentGear;
    m_DeltaY = 0;
    PlaceKnob();
    if (RidingHorse* h = m_Horse.get()) h->ChangeGear(-1);
}

void RideGearButton::OnBeginDrag(const engine::PointerEvent&) {
    m_DeltaY = 0;
    if (!m_ButtonImage) return;
    // Without a pressed texture the knob is tinted instead; OnEndDrag undoes whichever of the two
    // applies.
    if (m_PressedButton)
        m_ButtonImage->sprite = m_PressedButton;
    else
        m_ButtonImage->color = engine::Color{0.86f, 0.78f, 0.66f, 1};
}

void RideGearButton::OnDrag(const engine::PointerEvent& e) {
    // With a distance of 90, moves of 50, 30 and 20 add up to 100 and shift one gear up; the 10
    // left over are dropped. One event shifts at most one gear, however far it moved.
    m_DeltaY += e.delta.y;
    if (m_DeltaY > m_GearDistance)
        GearUp();
    else if (m_DeltaY < -m_GearDistance)
        GearDown();
}

void RideGearButton::OnEndDrag(const engine::PointerEvent&) {
    if (!m_ButtonImage) return;
    if (m_NormalButton)
        m_ButtonImage->sprite = m_NormalButton;
    else
        m_ButtonImage->color = engine::Color{1, 1, 1, 1};
}

void RideGearButton::OnPointerClick(const engine::PointerEvent& e) {
    // A click that belongs to a drag is ignored, as the drag has already done its own shifting.
    if (e.dragging || !m_ButtonImage) return;
    auto* knob = m_ButtonImage->gameObject()->GetComponent<engine::RectTransform>();
    if (!knob) return;
    const engine::Rect r = knob->screenRect();
    // Screen y grows upwards here. For a knob at y 200 with height 60, a click at 270 shifts up,
    // one at 190 shifts down and one at 230 does nothing.
    if (e.position.y > r.y + r.height)
        GearUp();
    else if (e.position.y < r.y)
        GearDown();
}

// ---------------------------------------------------------------- jump button

void JumpButton::Update() {
    RidingHall* hall = RidingHall::Running();
    GateChallenge* c = hall ? hall->GetChallange() : nullptr;
    // With no course running the children stay as they were.
    if (!c) return;
    const bool show = c->HasJumpGate();
    // Only the children are switched, never this object, so the component can bring them back
    // later. Comparing first avoids walking each child's tree every frame.
    for (engine::Transform* child : transform().children())
        if (child->gameObject()->activeSelf() != show) MarbisUtils::SetActiveRecursively(child->gameObject(), show);
}
