#pragma once

#include "engine/core/component.h"
#include "engine/ui/event_system.h"

namespace engine {

enum class NavDirection { Up, Down, Left, Right };

// A widget the player can use: with the pointer, and with the keyboard or a controller through
// the navigation focus (see navigation.h). Buttons, sliders and switches are selectables; any
// new widget that derives from it is reachable by Tab, arrows and the D-pad without more work.
class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;
    // Taken first when its screen opens while the player uses the keyboard or a controller.
    bool defaultFocus = false;
    // Opacity of the widget and everything inside it while it cannot be used.
    float disabledAlpha = 0.5f;

    // Whether it can be used now: active, enabled, its own flag and its canvas groups.
    bool IsInteractable() const;
    // Whether the navigation focus is on it and shown to the player.
    bool hasVisibleFocus() const;

    // A direction while it has the focus; true when the widget used it (a slider moves).
    virtual bool OnNavigate(NavDirection) { return false; }
    // Enter, Space or the controller's A while it has the focus.
    virtual void OnSubmit() {}
    // The scale it is drawn at for press and hover feedback (1 at rest); pointers ignore it.
    virtual float feedbackScale() const { return 1; }
    // Corner radius of the focus ring, in canvas units (the widget's own picture's by default).
    virtual float focusCornerRadius() const;
};

} // namespace engine
