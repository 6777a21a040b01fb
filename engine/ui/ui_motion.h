#pragma once

namespace engine {

// How widgets move: the shared clock and curves of button feedback, dialog motion and counters.
// Widget motion runs on unscaled time, so a paused game still animates its dialogs.
struct UiMotion {
    // The player's "reduced motion" setting: flourishes snap to their end instead of moving.
    static inline bool reducedMotion = false;

    // Seconds since the last frame for widget motion: unscaled, and capped so that a long frame
    // (a scene load) finishes a motion rather than skipping through it in one jump.
    static float DeltaTime();
    // One step of a damped spring pulling `value` towards `target`: `frequency` in radians per
    // second, `damping` 1 = no overshoot, below 1 = a little bounce.
    static void Spring(float& value, float& velocity, float target, float frequency, float damping, float dt);

    static float EaseOutCubic(float t);
    static float EaseInCubic(float t);
    // Overshoots a little past 1 before settling: a lively "pop".
    static float EaseOutBack(float t);
};

} // namespace engine
