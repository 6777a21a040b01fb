#pragma once

#include <string>

#include "engine/core/component.h"

// The first scene's object: picks a quality name from memory and screen size, waits until the
// game's resources answer, then opens the main scene (build index 1).
class QualitySetter : public engine::Behaviour {
public:
    // "low", "medium" or "high".
    static std::string ChooseQuality(int memoryMB, int longerSide);
    static inline std::string chosenQuality = "low";

    void Awake() override;

private:
    engine::Routine WaitForResources();
};
