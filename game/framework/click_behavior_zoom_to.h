#pragma once

#include "engine/core/component.h"
#include "game/framework/focus_manager.h"

// Fades the camera to its own object (which carries a CameraTarget) when the object is tapped.
class ClickBehaviorZoomTo : public engine::Component, public IFocusHandler {
public:
    // Switched off globally while a minigame runs.
    static inline bool isEnabled = true;

    // The tap message; a name tag also calls it directly.
    void OnUserClick();
    void OnGetFocus() override;
};
