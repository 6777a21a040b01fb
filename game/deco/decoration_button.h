#pragma once

#include "engine/core/component.h"

// The button that opens the gear shop (from the farm and the HUD); its badge counts new gear.
class DecorationButton : public engine::Behaviour {
public:
    // Opens the shop (the button on the same object calls it).
    void OnOpenDecoration();

    void Awake() override;
};
