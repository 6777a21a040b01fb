#pragma once

#include <string>

#include "engine/core/component.h"

// The first scene's object: picks a quality name from memory and screen size (low on software
// GL), has the renderer warm up, waits until the game's resources answer, then opens the main
// scene (build index 1).
class QualitySetter : public engine::Behaviour {
public:
    // "low", "medium" or "high".
    static std::string ChooseQuality(int memoryMB, int longerSide);
    // The same, capped at "low" when the graphics library draws in software.
    static std::string ChooseQuality(int memoryMB, int longerSide, bool softwareRenderer);
    static inline std::string chosenQuality = "low";
    // A level the player asked for on the command line (--quality); empty: chosen as above.
    static inline std::string forcedQuality;

    void Awake() override;

private:
    engine::Routine WaitForResources();
};
