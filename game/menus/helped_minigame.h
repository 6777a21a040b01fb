#pragma once

#include <memory>

#include "engine/core/component.h"
#include "game/save/save_data.h"

namespace engine {
class Texture;
}

// A running care minigame as the info popups see it: they switch it off while they explain it
// and on again when they close. The stable's minigame derives from it.
class HelpedMinigame : public engine::Behaviour {
public:
    // The care action it plays now.
    virtual MinigameType CurrentMinigameType() const = 0;
    // The help picture of that action, or none.
    virtual std::shared_ptr<engine::Texture> CurrentInfoImage() const = 0;

    // The minigame of the running scene, or none.
    static HelpedMinigame* Running();
};
