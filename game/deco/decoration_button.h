#pragma once

#include "engine/core/component.h"

struct EventInfo;

// The button that opens the gear shop (from the farm and the HUD); its badge counts new gear.
class DecorationButton : public engine::Behaviour {
public:
    void OnOpenDecoration(const EventInfo& info);
};
