#pragma once

#include "engine/core/component.h"
#include "game/ui/popup_type.h"

// The root component of every popup template; its flags are template data.
class Popup : public engine::Behaviour {
public:
    PopupType type = PopupType::None;
    // Sets the time scale to 0 when opened.
    bool pauseOnOpen = false;
    // Leaves the time scale at 0 when closed (otherwise closing sets it to 1).
    bool pauseOnClose = false;
    // Hides the HUD (and the riding controls) while open.
    bool hideIngameMenuWhenOpen = false;
    // Opening it first closes the popup on top.
    bool closeLastPopup = false;
    // Goes into the newer of the two popup layers.
    bool newUI = false;
    // Fades out of sight while another popup lies over it, so that no banner or close button
    // of it peeks out around the dialog on top.
    bool hideWhenCovered = true;
    // A screen the player only looks at (a box's care buttons, a ride's results, the saddle
    // house's panel): an achievement notice may open over it instead of waiting.
    bool carriesNotices = false;

    void Start() override;
};
