#pragma once

#include <string>

#include "engine/core/component.h"

// A developer's button that asks the rating question on demand and shows the answer; put it on
// an object named "RateMyAppPluginTester" in a test scene.
class RateMyAppPluginTester : public engine::Behaviour {
public:
    std::string message = "click to show rate popup";

    void OnRateMyAppButtonResult(const std::string& result);
    void OnGUI() override;
};
