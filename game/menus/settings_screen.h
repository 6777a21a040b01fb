#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/ui/event_listener.h"

namespace engine {
class Button;
class Image;
class Slider;
class Text;
class Toggle;
} // namespace engine

// The settings page of the options: three volume sliders with their percentages, the text size
// in three steps, reduced motion and full screen. Every change is stored and applied at once.
class SettingsScreen : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> masterSlider, musicSlider, effectsSlider;
    engine::Ref<engine::Text> masterValue, musicValue, effectsValue;
    engine::Ref<engine::Toggle> motionToggle, fullscreenToggle;
    // One button per text size step, smallest first; its userData.intData is the step.
    std::vector<engine::Ref<engine::Button>> textSizeButtons;
    // Faces and labels of the chosen and the other text size buttons.
    engine::Color chosenFace{0.435f, 0.659f, 0.361f, 1}, otherFace{0.902f, 0.714f, 0.333f, 1};
    engine::Color chosenLabel{1, 0.957f, 0.871f, 1}, otherLabel{0.29f, 0.196f, 0.133f, 1};

    // Handler of the text size buttons.
    void OnTextSize(const EventInfo& info);

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    void Refresh();
    void ShowTextSize(int step);
};
