/*
 * Connects the page's widgets with PlayerSettings in both directions. Listeners attached in Awake
 * pass the user's changes to the setters, and Refresh copies the current values back into the
 * widgets when the page is enabled. Full screen is the exception: its toggle follows the device on
 * each frame instead of a stored value.
 */
#include "game/menus/settings_screen.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/platform/device.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/menus/player_settings.h"

// Nothing in the code below fills these widget references, so each use has to allow for an empty
// one.
STALLORA_REFLECT(SettingsScreen) {
    t.Field("masterSlider", &SettingsScreen::masterSlider);
    t.Field("musicSlider", &SettingsScreen::musicSlider);
    t.Field("effectsSlider", &SettingsScreen::effectsSlider);
    t.Field("masterValue", &SettingsScreen::masterValue);
    t.Field("musicValue", &SettingsScreen::musicValue);
    t.Field("effectsValue", &SettingsScreen::effectsValue);
    t.Field("motionToggle", &SettingsScreen::motionToggle);
    t.Field("fullscreenToggle", &SettingsScreen::fullscreenToggle);
    t.Field("textSizeButtons", &SettingsScreen::textSizeButtons);
    t.Field("chosenFace", &SettingsScreen::chosenFace);
    t.Field("otherFace", &SettingsScreen::otherFace);
    t.Field("chosenLabel", &SettingsScreen::chosenLabel);
    t.Field("otherLabel", &SettingsScreen::otherLabel);
    t.Op("OnTextSize", &SettingsScreen::OnTextSize);
}

namespace {
// Sliders run from 0 to 100 in whole steps; the settings from 0 to 1.
void Wire(engine::Slider* slider, engine::Text* label, void (*set)(float)) {
    if (!slider) return;
    // The listener outlives this call, so it captures its own reference to the label and tests it
    // before each write.
    engine::Ref<engine::Text> shown(label);
    slider->AddListener([set, shown](float v) {
        set(v / 100.0f);
        // A slider at 35 sends 0.35 to the setter and shows "35 %".
        if (shown) shown->text = std::to_string(static_cast<int>(std::lround(v))) + " %";
    });
}

void Show(engine::Slider* slider, engine::Text* label, float value) {
    // Rounding comes before the cast to int, which would cut off the fraction: 0.456 gives 46, not
    // 45. Slider and label share the rounded number, so they agree.
    float percent = std::round(value * 100.0f);
    if (slider) slider->SetValue(percent, false);
    if (label) label->text = std::to_string(static_cast<int>(percent)) + " %";
}
} // namespace

// The listeners are added here and not in OnEnable, which can run again when the page is reopened
// and would then attach duplicates.
void SettingsScreen::Awake() {
    Wire(masterSlider.get(), masterValue.get(), &PlayerSettings::SetMasterVolume);
    Wire(musicSlider.get(), musicValue.get(), &PlayerSettings::SetMusicVolume);
    Wire(effectsSlider.get(), effectsValue.get(), &PlayerSettings::SetEffectsVolume);
    if (motionToggle) motionToggle->AddListener([](bool on) { PlayerSettings::SetReducedMotion(on); });
    if (fullscreenToggle) fullscreenToggle->AddListener([](bool on) { PlayerSettings::SetFullscreen(on); });
}

// Values changed elsewhere while the page was closed are picked up here.
void SettingsScreen::OnEnable() {
    Refresh();
}

void SettingsScreen::LateUpdate() {
    // F11 switches full screen behind the page's back.
    if (fullscreenToggle) fullscreenToggle->SetIsOn(engine::Device::fullscreen(), false);
}

void SettingsScreen::Refresh() {
    Show(masterSlider.get(), masterValue.get(), PlayerSettings::masterVolume());
    Show(musicSlider.get(), musicValue.get(), PlayerSettings::musicVolume());
    Show(effectsSlider.get(), effectsValue.get(), PlayerSettings::effectsVolume());
    if (motionToggle) motionToggle->SetIsOn(PlayerSettings::reducedMotion(), false);
    // The toggle shows the device's real state, unlike reduced motion, which comes from the
    // settings.
    if (fullscreenToggle) fullscreenToggle->SetIsOn(engine::Device::fullscreen(), false);
    ShowTextSize(PlayerSettings::textSize());
}

void SettingsScreen::OnTextSize(const EventInfo& info) {
    PlayerSettings::SetTextSize(info.userData.intData);
    // The step is read back from the settings, so the highlight follows the stored value rather
    // than the number the button sent.
    ShowTextSize(PlayerSettings::textSize());
}

// Recolours the whole row, so the previously chosen button loses its highlight. A step that
// matches no index leaves all buttons in the other colours.
void SettingsScreen::ShowTextSize(int step) {
    for (size_t i = 0; i < textSizeButtons.size(); ++i) {
        engine::Button* b = textSizeButtons[i].get();
        if (!b) continue;
        bool chosen = static_cast<int>(i) == step;
        // The target graphic may be of another kind than an image; the cast then gives null and
        // the face keeps its colour.
        if (auto* face = dynamic_cast<engine::Image*>(b->targetGraphic.get())) face->color = chosen ? chosenFace : otherFace;
        if (auto* label = b->gameObject()->GetComponentInChildren<engine::Text>(true)) label->color = chosen ? chosenLabel : otherLabel;
    }
}
