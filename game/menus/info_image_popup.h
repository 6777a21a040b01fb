#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class RawImage;
}
class HelpedMinigame;

// The help picture of the running care minigame, which it switches off while open.
class InfoImagePopup : public engine::Behaviour {
public:
    engine::Ref<engine::RawImage> image;
    engine::Ref<HelpedMinigame> strokeGame;

    void Start() override;
    // However the picture closes (its button, Escape, B), the game goes on.
    void OnDisable() override;
    // The close button.
    void OnCloseSelf();
};
