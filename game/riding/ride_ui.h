#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"
#include "game/ui/event_listener.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Texture;
} // namespace engine
class RidingHorse;
class RideGearButton;

// The ride controls on the HUD: the gear knob, the jump and camera buttons, the lap time, the
// gate message and the penalty label. It also reads the keys and the controller's buttons that
// shift, jump and switch the view while no popup is open.
class RideUI : public engine::Behaviour {
public:
    engine::Ref<RideGearButton> m_GearButton;
    engine::Ref<engine::Text> m_TimeText, m_GateMessage, m_PenaltyText;
    engine::Ref<engine::Button> m_JumpButton;
    engine::Ref<RidingHorse> m_Horse;
    // The shown gear's name beside the knob.
    engine::Ref<engine::Text> m_GearName;

    void SetHorse(RidingHorse* horse);
    void OnJump(const EventInfo& info);
    void OnSwitchCam(const EventInfo& info);
    // Keys and controller buttons of one frame (the horse calls it while it can take them).
    void ReadButtons();
    void Update() override;
};

// The gear knob: dragged up and down it shifts one gear per gear distance.
class RideGearButton : public engine::Behaviour, public engine::PointerHandler {
public:
    std::shared_ptr<engine::Texture> m_NormalButton, m_PressedButton;
    engine::Ref<engine::Image> m_ButtonImage;
    // One knob position per gear, bottom to top (anchored positions in the reference layout).
    std::vector<engine::Vector2> m_Gears;
    int m_CurrentGear = 1;
    int m_StartGear = 1;
    float m_GearDistance = 90;
    float m_DeltaY = 0;
    engine::Ref<RidingHorse> m_Horse;
    // The gears' names shown beside the knob, one loca id per gear.
    std::vector<std::string> m_GearLocaIds;

    void SetGear(int gear);
    int GetGear() const { return m_CurrentGear; }
    void SetHorse(RidingHorse* horse);
    void GearUp();
    void GearDown();

    void Start() override;
    bool HandlesDrag() const override { return true; }
    void OnBeginDrag(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnEndDrag(const engine::PointerEvent& e) override;
    // A click on the track above or below the knob shifts one gear that way.
    void OnPointerClick(const engine::PointerEvent& e) override;

private:
    void PlaceKnob();
    float Scale() const;
};

// Shows the jump button's content only while the running course has a jump.
class JumpButton : public engine::Behaviour {
public:
    void Update() override;
};
