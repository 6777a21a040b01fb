#pragma once

#include <string>

#include "engine/core/component.h"

// The player's settings beside the two mute switches: text size, reduced motion, the master,
// music and effects volumes, full screen. Kept in the preference store with the other settings
// and applied to the engine when the main scene starts (this component lives in "_main") and on
// every change.
class PlayerSettings : public engine::Behaviour {
public:
    static inline const std::string PREF_TEXT_SIZE = "TextSize";
    static inline const std::string PREF_REDUCED_MOTION = "ReducedMotion";
    static inline const std::string PREF_VOLUME_MASTER = "VolumeMaster";
    static inline const std::string PREF_VOLUME_MUSIC = "VolumeMusic";
    static inline const std::string PREF_VOLUME_EFFECTS = "VolumeEffects";
    static inline const std::string PREF_FULLSCREEN = "Fullscreen";
    static constexpr int kTextSizes = 3;

    // 0 normal, 1 large, 2 larger.
    static int textSize();
    static void SetTextSize(int step);
    // How much larger text is drawn at a step.
    static float TextScale(int step);
    static bool reducedMotion();
    static void SetReducedMotion(bool on);
    // Volumes from 0 to 1.
    static float masterVolume();
    static float musicVolume();
    static float effectsVolume();
    static void SetMasterVolume(float v);
    static void SetMusicVolume(float v);
    static void SetEffectsVolume(float v);
    static bool fullscreen();
    static void SetFullscreen(bool on);

    // Hands every stored setting to the engine.
    static void ApplyAll();

    void Awake() override;
    // F11 switches full screen too; the choice is kept like the switch's.
    void Update() override;
};
