#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"

namespace engine {
class Camera;
}

// A screen label that follows a scene object (a building's name over it on the farm). Its button
// calls OnLabelClicked: after a press with no camera drag in between (or from the keyboard) the
// camera flies to the anchor's parent, the building that carries the camera target.
class WorldToScreen : public engine::Behaviour, public engine::PointerHandler {
public:
    std::string m_AnchorObjectName;
    engine::Ref<engine::GameObject> m_AnchorObject;
    engine::Ref<engine::Camera> m_FarmCamera;
    // Screen offset from the anchor's point, in canvas units (the label sits above the roof).
    engine::Vector2 offset{0, 0};
    // Room kept free at the top of the screen, in canvas units: the label never slips under the
    // HUD's top row there (0: none).
    float topMargin = 0;

    // Whether the label is shown (false while the anchor is behind the camera or missing).
    bool onScreen() const { return m_OnScreen; }

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnPointerDown(const engine::PointerEvent&) override;

    // The label's button.
    void OnLabelClicked();
    // Sends the camera to the building.
    void FlyToAnchor();

private:
    void Place();
    bool m_Pressed = false;
    bool m_DraggedSincePress = false;
    bool m_OnScreen = false;
};
