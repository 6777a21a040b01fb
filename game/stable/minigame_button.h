#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/save/save_data.h"

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine
class NUI_ProgressBar;
struct MinigameVariation;

// A care-action button of the minigame-selection popup. It opens with the experience its action
// needs and shows the remaining cooldown as a bar; pressing it (through its EventListener) starts
// the action in the stable.
class MinigameButton : public engine::Behaviour {
public:
    MinigameType minigameType = MinigameType::Groom;
    // Shown while the player's experience is too low, with the level that opens it.
    engine::Ref<engine::GameObject> lockObject;
    engine::Ref<engine::Text> lockText;
    // The remaining cooldown as a clock ("1:05"), shown with the bar.
    engine::Ref<engine::Text> timeText;

    enum class Look { Locked, Ready, CoolingDown };
    Look look() const { return m_look; }

    void Start() override;
    void Update() override;

private:
    const MinigameVariation* Variation() const;
    engine::Ref<engine::Button> m_button;
    engine::Ref<NUI_ProgressBar> m_bar;
    Look m_look = Look::Locked;
    bool m_reported = false;
    bool m_said = false;
};
