#pragma once

#include <string>

#include "engine/core/component.h"

// The HUD's gear button: it leads into the saddle house, and there opens the gear shop's list;
// its badge counts new gear.
class DecorationButton : public engine::Behaviour {
public:
    static inline const std::string kSaddleHouse = "_lvl_saddlehouse";

    // Goes to the saddle house, or opens the shop inside it (the button on the same object calls it).
    void OnOpenDecoration();

    void Awake() override;
};
