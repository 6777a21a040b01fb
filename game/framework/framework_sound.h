#pragma once

#include <functional>
#include <string_view>

#include "engine/core/math.h"

// The game's named sound effects and its sound switch belong to the audio subsystem, which sits
// above this framework; it installs these hooks. Without them doors are silent and the sound
// counts as on.
struct FrameworkSound {
    // Plays a named effect ("DoorOpen", "DoorClose") at a position.
    static inline std::function<void(std::string_view effect, engine::Vector3 position)> playEffect;
    static inline std::function<bool()> isSoundMuted;

    static void PlayEffect(std::string_view effect, engine::Vector3 position) {
        if (playEffect) playEffect(effect, position);
    }
    static bool IsSoundMuted() { return isSoundMuted && isSoundMuted(); }
};
