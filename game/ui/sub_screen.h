#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
}

// A page shown inside a popup over the popup's own panel (the credits, the settings, a delete
// question). The back key closes the innermost open sub-screen before it closes the popup: it
// presses the sub-screen's back button, so the button's own handler runs. Sub-screens open with
// the popups' scale-and-fade (a PanelMotion is added when the template has none).
class SubScreen : public engine::Behaviour {
public:
    engine::Ref<engine::Button> backButton;

    // The innermost open sub-screen in a popup's tree, or none.
    static SubScreen* OpenIn(engine::GameObject* root);
    // Presses the back button; false when there is none to press.
    bool GoBack();

    void Awake() override;
};
