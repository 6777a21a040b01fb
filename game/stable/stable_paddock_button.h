#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Text;
}

// The paddock button of the minigame-selection popup (bound to Stable.OnGoToPaddock through its
// EventListener). It shows how many horses are out of how many fit.
class StablePaddockButton : public engine::Behaviour {
public:
    engine::Ref<engine::Text> countText;

    void Update() override;
};
