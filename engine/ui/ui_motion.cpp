/*
 * Supplies the capped frame time, spring and easing curves for widget motion; the caller keeps a
 * spring's value and velocity between frames.
 */
#include "engine/ui/ui_motion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

STALLORA_STATIC_RESET({ UiMotion::reducedMotion = false; });

float UiMotion::DeltaTime() {
    // A two-second stall advances motion by only 0.05 s.
    return std::clamp(Time::unscaledDeltaTime, 0.0f, 1.0f / 20.0f);
}

void UiMotion::Spring(float& value, float& velocity, float target, float frequency, float damping, float dt) {
    // Semi-implicit Euler in small steps stays stable for the stiff springs buttons use.
    const int steps = std::max(1, static_cast<int>(std::ceil(dt / (1.0f / 240.0f))));
    // A frame of 1/60 s is split into four steps; a dt of 0 takes one step that changes nothing.
    const float h = dt / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        float accel = -frequency * frequency * (value - target) - 2 * damping * frequency * velocity;
        // Velocity must be updated before value: the reverse order would be explicit Euler, which
        // is less stable.
        velocity += accel * h;
        value += velocity * h;
    }
}

float UiMotion::EaseOutCubic(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float u = 1 - t;
    return 1 - u * u * u;
}

float UiMotion::EaseInCubic(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * t;
}

float UiMotion::EaseOutBack(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float c1 = 1.4f, c3 = c1 + 1;
    float u = t - 1;
    // Starts at 0, peaks near 1.07 around t 0.61 and ends at 1.
    return 1 + c3 * u * u * u + c1 * u * u;
}

} // namespace engine
